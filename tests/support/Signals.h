#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Test signals, synthesised so that the suites need no audio files. */
namespace signals
{
    /** Marks a silent segment. */
    constexpr double silence = -1000.0;

    /** One stretch of a sine sequence: its length and per-channel peak level. */
    struct Segment
    {
        double seconds;
        double peakDb;
    };

    /** A sine of `frequencyHz` through consecutive segments (phase continuous),
        the same on every channel. Segment lengths are rounded to whole samples. */
    juce::AudioBuffer<float> sineSequence (double sampleRate, const std::vector<Segment>& segments,
                                           int numChannels = 2, double frequencyHz = 1000.0);

    /** One steady sine; `phaseDegrees` is the phase of the first sample. */
    juce::AudioBuffer<float> sine (double sampleRate, double seconds, double peakDb, int numChannels = 2,
                                   double frequencyHz = 1000.0, double phaseDegrees = 0.0);

    /** Pink noise (power falling 3 dB per octave, within about 0.1 dB from 10 Hz up),
        `rmsDb` RMS per channel, the same on every channel; `seed` picks the sequence. */
    juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds, double rmsDb, int numChannels = 2, int seed = 1);

    /** Applies linear fades of `fadeSeconds` at both ends, in place. */
    void fadeInAndOut (juce::AudioBuffer<float>& buffer, double sampleRate, double fadeSeconds);

    /** Calls `afterBlock (startSample, blockLength)` after pushing each block of `blockSize`
        samples of `signal` (the last one may be shorter) into `consume`. */
    template <typename Consumer, typename AfterBlock>
    void feed (const juce::AudioBuffer<float>& signal, int blockSize, Consumer&& consume, AfterBlock&& afterBlock)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int length = std::min (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block (const_cast<float* const*> (signal.getArrayOfReadPointers()),
                                            signal.getNumChannels(), start, length);
            consume (block);
            afterBlock (start, length);
        }
    }

    inline double dbToGain (double db) { return db <= silence ? 0.0 : std::pow (10.0, db / 20.0); }
}
