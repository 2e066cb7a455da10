#include "Signals.h"

#include <cmath>

namespace signals
{
    juce::AudioBuffer<float> sineSequence (double sampleRate, const std::vector<Segment>& segments,
                                           int numChannels, double frequencyHz)
    {
        std::vector<int> lengths;
        int total = 0;

        for (const auto& segment : segments)
        {
            lengths.push_back ((int) std::llround (segment.seconds * sampleRate));
            total += lengths.back();
        }

        juce::AudioBuffer<float> buffer (numChannels, total);
        const double step = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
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
        const int fadeLength = std::min ((int) std::llround (fadeSeconds * sampleRate), buffer.getNumSamples() / 2);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            buffer.applyGainRamp (ch, 0, fadeLength, 0.0f, 1.0f);
            buffer.applyGainRamp (ch, buffer.getNumSamples() - fadeLength, fadeLength, 1.0f, 0.0f);
        }
    }
}
