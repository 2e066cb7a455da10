/*
 * Synthesises test signals into audio buffers: sines, phase-continuous sine sequences and pink
 * noise scaled to a target RMS, plus an in-place fade at both ends. Each generator computes one
 * value per sample and writes that same value to every channel. Levels go through dbToGain, so a
 * level at or below `silence` gives zero gain.
 */
#include "Signals.h"

#include <cmath>

namespace signals
{
    juce::AudioBuffer<float> sineSequence (double sampleRate, const std::vector<Segment>& segments,
                                           int numChannels, double frequencyHz)
    {
        // Lengths are rounded once here and reused by the fill loop, so the buffer holds exactly
        // their sum; 0.5 s and 0.25 s at 44100 Hz give 22050 + 11025 = 33075 samples.
        std::vector<int> lengths;
        int total = 0;

        for (const auto& segment : segments)
        {
            lengths.push_back ((int) std::llround (segment.seconds * sampleRate));
            total += lengths.back();
        }

        juce::AudioBuffer<float> buffer (numChannels, total);
        const double step = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
        // `index` runs across all segments without resetting, so the sine's phase carries over at
        // each boundary and only the gain jumps.
        int index = 0;

        for (size_t s = 0; s < segments.size(); ++s)
        {
            const double gain = dbToGain (segments[s].peakDb);

            for (int i = 0; i < lengths[s]; ++i, ++index)
            {
                const auto value = (float) (gain * std::sin (step * (double) index));

                for (int ch = 0; ch < numChannels; ++ch)
                    buffer.setSample (ch, index, value);
            }
        }

        return buffer;
    }

    juce::AudioBuffer<float> sine (double sampleRate, double seconds, double peakDb, int numChannels,
                                   double frequencyHz, double phaseDegrees)
    {
        const int length = (int) std::llround (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (numChannels, length);
        const double gain = dbToGain (peakDb);
        const double step = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
        // Degrees to radians: 90 degrees gives pi/2, so the first sample sits at the full gain.
        const double phase = phaseDegrees * juce::MathConstants<double>::pi / 180.0;

        for (int i = 0; i < length; ++i)
        {
            const auto value = (float) (gain * std::sin (step * (double) i + phase));

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.setSample (ch, i, value);
        }

        return buffer;
    }

    void fadeInAndOut (juce::AudioBuffer<float>& buffer, double sampleRate, double fadeSeconds)
    {
        // The fade is capped at half the buffer so the two ramps never overlap; a 10-sample buffer
        // asked for a longer fade gets 5-sample ramps.
        const int fadeLength = std::min ((int) std::llround (fadeSeconds * sampleRate), buffer.getNumSamples() / 2);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            buffer.applyGainRamp (ch, 0, fadeLength, 0.0f, 1.0f);
            buffer.applyGainRamp (ch, buffer.getNumSamples() - fadeLength, fadeLength, 1.0f, 0.0f);
        }
    }

    juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds, double rmsDb, int numChannels, int seed)
    {
        const int length = (int) std::llround (seconds * sampleRate);
        std::vector<double> samples ((size_t) length);
        juce::Random random (seed);
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        double sumOfSquares = 0.0;

        // White noise through a sum of first-order lowpasses whose poles are spread so
        // that the sum falls 3 dB per octave across the audio band.
        for (auto& sample : samples)
        {
            const double white = random.nextDouble() * 2.0 - 1.0;
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            sample = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
            // `b6` is set after `sample` uses it, so each sample adds the previous white value, a
            // one-sample delay.
            b6 = white * 0.115926;
            sumOfSquares += sample * sample;
        }

        // Scales the measured RMS to the target. The max with 1 avoids dividing by zero when
        // `length` is 0, and the 1e-30 floor keeps the gain finite. Example: a mean square of 0.04
        // (RMS 0.2) with rmsDb -20 (gain 0.1) gives a scale of 0.5.
        const double gain = dbToGain (rmsDb) / std::sqrt (std::max (sumOfSquares / std::max (length, 1), 1.0e-30));
        juce::AudioBuffer<float> buffer (numChannels, length);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, (float) (samples[(size_t) i] * gain));

        return buffer;
    }
}
