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

    /** Stereo material that changes every 200 to 450 ms: coloured noise and a tone at
        new levels and pitch, with a kick every 500 ms and a hi-hat tick every 125 ms,
        peaking a little under full scale. */
    inline juce::AudioBuffer<float> makeChangingProgramme (double seconds)
    {
        const int length = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> programme (2, length);
        juce::Random random (7);
        float lowL = 0.0f, lowR = 0.0f, lastNoise = 0.0f, colour = 0.1f, noiseLevel = 0.1f, toneLevel = 0.1f;
        double phase = 0.0, toneHz = 440.0;
        int segmentEnd = 0;

        for (int i = 0; i < length; ++i)
        {
            if (i >= segmentEnd)
            {
                segmentEnd = i + (int) ((0.2 + 0.25 * random.nextDouble()) * sampleRate);
                toneHz = 80.0 * std::pow (2.0, 6.0 * random.nextDouble());
                toneLevel = 0.02f + 0.2f * random.nextFloat();
                noiseLevel = 0.05f + 0.3f * random.nextFloat();
                colour = 0.02f + 0.4f * random.nextFloat();
            }

            const double t = (double) i / sampleRate;
            lowL += colour * (random.nextFloat() * 2.0f - 1.0f - lowL);
            lowR += colour * (random.nextFloat() * 2.0f - 1.0f - lowR);
            const double sinceKick = std::fmod (t, 0.5), sinceHat = std::fmod (t, 0.125);
            const auto kick = (float) (0.6 * std::exp (-sinceKick * 18.0)
                                       * std::sin (juce::MathConstants<double>::twoPi * (50.0 + 60.0 * std::exp (-sinceKick * 30.0)) * sinceKick));
            const float noise = random.nextFloat() * 2.0f - 1.0f;
            const float hat = (float) (0.15 * std::exp (-sinceHat * 120.0)) * (noise - lastNoise);
            lastNoise = noise;
            phase += juce::MathConstants<double>::twoPi * toneHz / sampleRate;
            const auto tone = toneLevel * (float) std::sin (phase);
            programme.setSample (0, i, 0.5f * (3.0f * noiseLevel * lowL + tone + kick + hat));
            programme.setSample (1, i, 0.5f * (3.0f * noiseLevel * lowR + 0.9f * tone + kick + 0.8f * hat));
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
