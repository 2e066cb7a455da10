// Real-time factor (audio seconds per CPU second) of the whole analysis chain,
// processBlock of a stereo 48 kHz programme, at several block sizes, and of each
// analyser alone; then the 4096-point magnitude spectrum of the framework's FFT
// engine against FFTW as the spectrum analyser runs it, with the largest
// difference of their magnitudes.
//
// Usage: prismet_bench_chain [minutes]

#include "BenchProgramme.h"
#include "plugin/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <functional>

namespace
{
    using bench::cpuSeconds;

    /** Best CPU time of three runs of `work`. */
    double bestOfThree (const std::function<void()>& work)
    {
        double best = 1.0e9;

        for (int run = 0; run < 3; ++run)
        {
            const double start = cpuSeconds();
            work();
            best = std::min (best, cpuSeconds() - start);
        }

        return best;
    }

    void reportChain (const juce::AudioBuffer<float>& programme, double seconds)
    {
        std::printf ("%-28s %8s %8s %8s %8s\n", "x real time, block size", "64", "128", "512", "2048");
        const int blockSizes[] = { 64, 128, 512, 2048 };

        const auto row = [&] (const char* name, const std::function<double (int)>& timeFor)
        {
            std::printf ("%-28s", name);
            for (int blockSize : blockSizes)
                std::printf (" %8.0f", seconds / timeFor (blockSize));
            std::printf ("\n");
        };

        row ("processBlock (whole chain)", [&] (int blockSize)
        {
            NimbrelAudioProcessor processor;
            processor.prepareToPlay (bench::sampleRate, blockSize);
            juce::MidiBuffer midi;
            return bestOfThree ([&] { bench::forEachBlock (programme, blockSize, [&] (auto& b) { processor.processBlock (b, midi); }); });
        });

        row ("  waveform ring", [&] (int blockSize)
        {
            WaveformBuffer ring;
            ring.prepare (bench::sampleRate);
            return bestOfThree ([&] { bench::forEachBlock (programme, blockSize, [&] (auto& b) { ring.pushBlock (b); }); });
        });

        row ("  stereo image", [&] (int blockSize)
        {
            StereoImageAnalyzer stereo;
            stereo.prepare (bench::sampleRate);
            return bestOfThree ([&] { bench::forEachBlock (programme, blockSize, [&] (auto& b)
                                      { stereo.pushBlock (b.getReadPointer (0), b.getReadPointer (1), b.getNumSamples()); }); });
        });

        row ("  spectrum", [&] (int blockSize)
        {
            SpectrumAnalyzer spectrum;
            spectrum.prepare (bench::sampleRate);
            return bestOfThree ([&] { bench::forEachBlock (programme, blockSize, [&] (auto& b) { spectrum.pushBlock (b); }); });
        });

        row ("  loudness and true peak", [&] (int blockSize)
        {
            LoudnessAnalyzer loudness;
            loudness.prepare (bench::sampleRate, blockSize);
            return bestOfThree ([&] { bench::forEachBlock (programme, blockSize, [&] (auto& b) { loudness.pushBlock (b); }); });
        });
    }

    void reportFft()
    {
        constexpr int size = SpectrumAnalyzer::fftSize;
        constexpr int transforms = 20000;
        juce::Random random (3);
        std::vector<float> input ((size_t) size);

        for (auto& x : input)
            x = random.nextFloat() * 2.0f - 1.0f;

        // The framework's engine, as the spectrum analyser uses it.
        juce::dsp::FFT fft (SpectrumAnalyzer::fftOrder);
        std::vector<float> work ((size_t) (2 * size));
        const double frameworkSeconds = bestOfThree ([&]
        {
            for (int t = 0; t < transforms; ++t)
            {
                std::copy (input.begin(), input.end(), work.begin());
                fft.performFrequencyOnlyForwardTransform (work.data(), false);
            }
        });

        // FFTW, as the spectrum analyser runs it.
        MagnitudeSpectrum transform (SpectrumAnalyzer::fftOrder);
        std::vector<float> magnitudes ((size_t) (size / 2));
        const double fftwSeconds = bestOfThree ([&]
        {
            for (int t = 0; t < transforms; ++t)
            {
                std::copy (input.begin(), input.end(), transform.getInput());
                transform.perform (magnitudes.data());
            }
        });

        std::copy (input.begin(), input.end(), work.begin());
        fft.performFrequencyOnlyForwardTransform (work.data(), false);
        float largest = 0.0f, difference = 0.0f;

        for (int k = 0; k < size / 2; ++k)
        {
            largest = std::max (largest, magnitudes[(size_t) k]);
            difference = std::max (difference, std::abs (magnitudes[(size_t) k] - work[(size_t) k]));
        }

        std::printf ("\n4096-point magnitude spectrum, microseconds per transform:\n");
        std::printf ("  framework engine (fallback)     %8.2f\n", 1.0e6 * frameworkSeconds / transforms);
        std::printf ("  FFTW, as the analyser runs it   %8.2f\n", 1.0e6 * fftwSeconds / transforms);
        std::printf ("  speed ratio FFTW / framework    %8.2f\n", frameworkSeconds / fftwSeconds);
        std::printf ("  largest magnitude difference    %8.2g (relative to the largest bin %.3g)\n",
                     (double) difference, (double) (difference / largest));
    }
}

int main (int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof (argv[1]) : 2.0;
    const double seconds = minutes * 60.0;
    const auto programme = bench::makeProgramme (seconds);

    std::printf ("programme: %.1f min stereo 48 kHz; best of three runs\n", minutes);
    reportChain (programme, seconds);
    reportFft();
    return 0;
}
