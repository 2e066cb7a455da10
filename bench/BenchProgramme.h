#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <ctime>

/** What the benchmarks share: the CPU clock and a test programme. */
namespace bench
{
    constexpr double sampleRate = 48000.0;

    /** CPU time of this process, in seconds. */
    inline double cpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    /** A stereo programme with some life in it: low-passed noise and tones whose
        level moves between 7 s passages, slightly different on the two channels. */
    inline juce::AudioBuffer<float> makeProgramme (double seconds)
    {
        const int length = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> programme (2, length);
        juce::Random random (42);
        float lowL = 0.0f, lowR = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / sampleRate;
            const double passage = std::floor (t / 7.0);
            const float level = (float) std::pow (10.0, (-30.0 + 15.0 * std::sin (passage * 1.3)) / 20.0);
            lowL += 0.05f * (random.nextFloat() * 2.0f - 1.0f - lowL);
            lowR += 0.05f * (random.nextFloat() * 2.0f - 1.0f - lowR);
            const float tone = (float) std::sin (juce::MathConstants<double>::twoPi * (220.0 + 20.0 * passage) * t);
            programme.setSample (0, i, level * (4.0f * lowL + 0.5f * tone));
            programme.setSample (1, i, level * (4.0f * lowR + 0.45f * tone));
        }

        return programme;
    }

    /** Feeds `programme` to `consume` in blocks that refer into it (no copies). */
    template <typename Consumer>
    void forEachBlock (const juce::AudioBuffer<float>& programme, int blockSize, Consumer&& consume)
    {
        for (int i = 0; i < programme.getNumSamples(); i += blockSize)
        {
            juce::AudioBuffer<float> block (const_cast<float* const*> (programme.getArrayOfReadPointers()), 2, i,
                                            std::min (blockSize, programme.getNumSamples() - i));
            consume (block);
        }
    }
}
