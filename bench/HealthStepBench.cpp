// Cost of one Mix Health step (the snapshot and the rules, every 96 ms on the message
// thread, with or without an open window) as the loudness history grows, against the
// audio thread's processBlock for the same 96 ms of audio, measured in the same run.
//
// Usage: prismet_bench_health_step [minutes...]   (default 1 10 60)

#include "BenchProgramme.h"
#include "plugin/PluginProcessor.h"

#include <cstdio>

int main (int argc, char** argv)
{
    std::vector<double> minutes;

    for (int i = 1; i < argc; ++i)
        minutes.push_back (juce::String (argv[i]).getDoubleValue());

    if (minutes.empty())
        minutes = { 1.0, 10.0, 60.0 };

    constexpr int blockSize = 512;
    constexpr int steps = 200;
    const auto minute = bench::makeProgramme (60.0);

    std::printf ("history   health step   processBlock per 96 ms   ratio   share of the 96 ms period\n");

    for (const double m : minutes)
    {
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (bench::sampleRate, blockSize);
        juce::MidiBuffer midi;
        double audioCpu = 0.0;

        for (int fed = 0; fed < (int) m; ++fed)
        {
            const double start = bench::cpuSeconds();
            bench::forEachBlock (minute, blockSize, [&] (auto& block) { processor.processBlock (block, midi); });
            audioCpu += bench::cpuSeconds() - start;
        }

        const double audioMsPerStep = audioCpu * 1000.0 / (std::max (1.0, std::floor (m)) * 60.0 * 1000.0 / HealthCadence::stepMs);

        const double start = bench::cpuSeconds();
        float sink = 0.0f;

        for (int i = 0; i < steps; ++i)
            sink += processor.runHealthStep (i * HealthCadence::stepMs).integratedLufs;

        const double stepMs = (bench::cpuSeconds() - start) * 1000.0 / steps;

        std::printf ("%5.0f min  %8.3f ms  %16.3f ms  %10.2f  %10.2f %%   (%g)\n", m, stepMs, audioMsPerStep,
                     stepMs / audioMsPerStep, 100.0 * stepMs / HealthCadence::stepMs, (double) sink);
    }

    return 0;
}
