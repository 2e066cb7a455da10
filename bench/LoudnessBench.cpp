// Real-time factor of the loudness path (audio seconds per CPU second) for a
// 10-minute stereo 48 kHz programme, against libebur128 doing the same work
// (integrated loudness, loudness range, true peak) in the same run.
//
// Usage: prismet_bench_loudness [minutes] [blockSize]

#include "BenchProgramme.h"
#include "analysis/LoudnessAnalyzer.h"

#include <ebur128.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
    using bench::cpuSeconds;
    using bench::makeProgramme;
    using bench::sampleRate;

    struct Figures
    {
        double cpu;
        double integrated, range, truePeak;
    };

    /** With `withTruePeak` false the analyser is prepared for shorter blocks than it
        is fed, so it skips the true peak: what remains is the loudness path alone. */
    Figures runPrismet (const juce::AudioBuffer<float>& programme, int blockSize, bool withTruePeak = true)
    {
        LoudnessAnalyzer analyzer;
        analyzer.prepare (sampleRate, withTruePeak ? blockSize : 1);
        const double start = cpuSeconds();

        bench::forEachBlock (programme, blockSize, [&] (const auto& block) { analyzer.pushBlock (block); });

        const double integrated = analyzer.getIntegratedLufs();
        const double range = analyzer.getLoudnessRange();
        return { cpuSeconds() - start, integrated, range, analyzer.maxTruePeakDb.load() };
    }

    Figures runLibebur128 (const std::vector<float>& interleaved, int blockSize)
    {
        auto* state = ebur128_init (2, (unsigned long) sampleRate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
        const size_t frames = interleaved.size() / 2;
        const double start = cpuSeconds();

        for (size_t i = 0; i < frames; i += (size_t) blockSize)
            ebur128_add_frames_float (state, interleaved.data() + 2 * i, std::min ((size_t) blockSize, frames - i));

        double integrated = 0.0, range = 0.0, peakLeft = 0.0, peakRight = 0.0;
        ebur128_loudness_global (state, &integrated);
        ebur128_loudness_range (state, &range);
        ebur128_true_peak (state, 0, &peakLeft);
        ebur128_true_peak (state, 1, &peakRight);
        const double cpu = cpuSeconds() - start;
        ebur128_destroy (&state);
        return { cpu, integrated, range, 20.0 * std::log10 (std::max (peakLeft, peakRight)) };
    }
}

int main (int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof (argv[1]) : 10.0;
    const int blockSize = argc > 2 ? std::atoi (argv[2]) : 512;
    const double seconds = minutes * 60.0;

    const auto programme = makeProgramme (seconds);
    std::vector<float> interleaved ((size_t) programme.getNumSamples() * 2);

    for (int i = 0; i < programme.getNumSamples(); ++i)
    {
        interleaved[(size_t) (2 * i)] = programme.getSample (0, i);
        interleaved[(size_t) (2 * i + 1)] = programme.getSample (1, i);
    }

    // Best of three runs each, interleaved so that both see the same machine state.
    Figures prismet { 1.0e9, 0, 0, 0 }, reference { 1.0e9, 0, 0, 0 }, loudnessOnly { 1.0e9, 0, 0, 0 };

    for (int run = 0; run < 3; ++run)
    {
        const auto p = runPrismet (programme, blockSize);
        const auto r = runLibebur128 (interleaved, blockSize);
        const auto k = runPrismet (programme, std::max (2, blockSize), false);
        if (p.cpu < prismet.cpu) prismet = p;
        if (r.cpu < reference.cpu) reference = r;
        if (k.cpu < loudnessOnly.cpu) loudnessOnly = k;
    }

    std::printf ("programme: %.1f min stereo 48 kHz, blocks of %d samples\n", minutes, blockSize);
    std::printf ("%-12s %10s %12s %10s %10s %10s\n", "", "CPU s", "x real time", "I LUFS", "LRA LU", "TP dBTP");
    std::printf ("%-12s %10.3f %12.0f %10.2f %10.2f %10.2f\n", "Prismet", prismet.cpu, seconds / prismet.cpu,
                 prismet.integrated, prismet.range, prismet.truePeak);
    std::printf ("%-12s %10.3f %12.0f %10.2f %10.2f %10.2f\n", "libebur128", reference.cpu, seconds / reference.cpu,
                 reference.integrated, reference.range, reference.truePeak);
    std::printf ("speed ratio Prismet / libebur128: %.2f\n", reference.cpu / prismet.cpu);
    std::printf ("of Prismet's time: K-weighting, windows and gating %.0f %%, true peak %.0f %%\n",
                 100.0 * loudnessOnly.cpu / prismet.cpu, 100.0 * (1.0 - loudnessOnly.cpu / prismet.cpu));
    return 0;
}
