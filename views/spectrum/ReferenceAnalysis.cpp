#include "ReferenceAnalysis.h"

#include "../../analysis/OctaveSmoothing.h"
#include "../../analysis/AudioFileDecoder.h"
#include "../../analysis/MagnitudeSpectrum.h"

#include <cmath>

namespace
{
    /** Accumulates the power spectra of windowed mono frames. */
    struct Accumulator
    {
        Accumulator() : transform (ReferenceAnalysis::fftOrder), window (SpectrumAnalyzer::makeWindow()),
                        magnitudes ((size_t) ReferenceAnalysis::numBins), powers ((size_t) ReferenceAnalysis::numBins, 0.0)
        {
        }

        /** One frame of mono samples. */
        void add (const float* mono)
        {
            juce::FloatVectorOperations::multiply (transform.getInput(), mono, window.data(), ReferenceAnalysis::fftSize);
            transform.perform (magnitudes.data());

            for (size_t k = 0; k < magnitudes.size(); ++k)
            {
                const double m = magnitudes[k] * ReferenceAnalysis::magnitudeScale;
                powers[k] += m * m;
            }

            ++frames;
        }

        MagnitudeSpectrum transform;
        std::vector<float> window, magnitudes;
        std::vector<double> powers;
        int frames = 0;
    };

    ReferenceAnalysis::Result finish (const Accumulator& accumulator, double sampleRate, const juce::String& name)
    {
        ReferenceAnalysis::Result result;
        result.name = name;
        result.frames = accumulator.frames;

        if (accumulator.frames == 0)
        {
            result.error = "shorter than one analysis frame";
            return result;
        }

        // By power, as the tone-match view resamples the live bins it compares with this.
        OctaveSmoothing().resampleBinsByPower (ReferenceAnalysis::levelsFromPowerSums (accumulator.powers, accumulator.frames),
                                               sampleRate, result.grid);
        return result;
    }

    /** Mixes `numFrames` frames of `channels` channels of `source` from `start` on into `mono`. */
    void mixToMono (const juce::AudioBuffer<float>& source, int channels, int start, int numFrames, float* mono)
    {
        juce::FloatVectorOperations::copy (mono, source.getReadPointer (0, start), numFrames);

        for (int ch = 1; ch < channels; ++ch)
            juce::FloatVectorOperations::add (mono, source.getReadPointer (ch, start), numFrames);

        if (channels > 1)
            juce::FloatVectorOperations::multiply (mono, 1.0f / (float) channels, numFrames);
    }
}

namespace ReferenceAnalysis
{
    std::vector<float> levelsFromPowerSums (const std::vector<double>& powerSums, std::int64_t frames)
    {
        std::vector<float> levels (powerSums.size(), -100.0f);

        if (frames <= 0)
            return levels;

        for (size_t k = 0; k < powerSums.size(); ++k)
        {
            const double m = std::sqrt (powerSums[k] / (double) frames);
            const double db = m > 0.0 ? 20.0 * std::log10 (m) : -100.0;
            levels[k] = (float) std::min (db > -100.0 ? db : -100.0, 0.0);
        }

        return levels;
    }

    juce::String referenceName (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().toUpperCase();
    }

    Result analyseSamples (const juce::AudioBuffer<float>& samples, double sampleRate)
    {
        Accumulator accumulator;
        const int channels = std::max (1, samples.getNumChannels());
        const auto limit = (int) std::min<double> ((double) samples.getNumSamples(), std::trunc (sampleRate * maxSeconds));
        std::vector<float> mono ((size_t) fftSize);

        if (samples.getNumChannels() > 0)
            for (int start = 0; start + fftSize <= limit; start += hopSize)
            {
                mixToMono (samples, channels, start, fftSize, mono.data());
                accumulator.add (mono.data());
            }

        return finish (accumulator, sampleRate, {});
    }

    Result analyseFile (const juce::File& file)
    {
        AudioFileDecoder decoder;
        Result failed;
        failed.name = referenceName (file);

        if (! decoder.open (file))
        {
            failed.error = decoder.getError();
            return failed;
        }

        const int channels = decoder.getNumChannels();
        const double rate = decoder.getSampleRate();
        const auto limit = (juce::int64) std::trunc (rate * maxSeconds);

        // A sliding frame of mono samples, refilled by one hop at a time.
        Accumulator accumulator;
        juce::AudioBuffer<float> hop (channels, hopSize);
        std::vector<float> frame ((size_t) fftSize);
        juce::int64 filled = 0;

        while (filled + hopSize <= limit)
        {
            if (decoder.read (hop, 0, hopSize) < hopSize)
                break;

            if (filled >= fftSize)
                std::copy (frame.begin() + hopSize, frame.end(), frame.begin());

            const int at = filled >= fftSize ? fftSize - hopSize : (int) filled;
            mixToMono (hop, channels, 0, hopSize, frame.data() + at);
            filled += hopSize;

            if (filled >= fftSize)
                accumulator.add (frame.data());
        }

        auto result = finish (accumulator, rate, referenceName (file));

        if (result.grid.empty() && decoder.hasError())
            result.error = decoder.getError();

        return result;
    }
}
