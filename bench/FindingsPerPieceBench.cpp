// Mix Health findings per piece on mastered-like programme, with the programme rules
// judging from the first values on (as they did before they waited for enough
// programme) and as they judge now (10 s of gated programme for the level rules,
// 60 s of short-term values for the range rule, the file's summary on its final
// figures), in the same run on the same pieces.
//
// Usage: prismet_bench_findings [pieces] [minutes]   (default 12 pieces of 3.5 minutes)
//
// The pieces are synthesised (no catalogue ships with the sources): a quieter intro,
// then verses and choruses whose levels differ by a few dB, kick, hats, noise and
// tones, through a soft limiter, each brought to its own integrated level between
// about -7 and -16 LUFS. Prints, for each rule, how many pieces its summary line
// reports and how many switch-ons the feed logged, before and after.

#include "BenchProgramme.h"
#include "cli/FindingsSummary.h"
#include "plugin/PluginProcessor.h"

#include <cstdio>

namespace
{
    constexpr int stepSamples = 4608;   // 96 ms at 48 kHz

    juce::AudioBuffer<float> makePiece (double minutes, int seed)
    {
        auto piece = bench::makeChangingProgramme (minutes * 60.0);
        juce::Random random (seed);
        const double introSeconds = 6.0 + 14.0 * random.nextDouble();
        const float drive = 1.5f + 3.0f * random.nextFloat();
        const float level = std::pow (10.0f, (-2.0f - 8.0f * random.nextFloat()) / 20.0f);

        for (int i = 0; i < piece.getNumSamples(); ++i)
        {
            const double t = (double) i / bench::sampleRate;
            const bool chorus = std::fmod (t - introSeconds, 40.0) > 24.0;
            const float sectionGain = t < introSeconds ? 0.25f : (chorus ? 1.0f : 0.7f);

            for (int ch = 0; ch < 2; ++ch)
                piece.setSample (ch, i, level * std::tanh (drive * sectionGain * piece.getSample (ch, i)));
        }

        return piece;
    }

    struct Counts
    {
        std::vector<int> piecesReported = std::vector<int> (HealthMonitor::numRules, 0);
        std::vector<int> switchOns = std::vector<int> (HealthMonitor::numRules, 0);
    };

    /** Runs one piece through a processor stepping the health monitor every 96 ms. */
    void measure (const juce::AudioBuffer<float>& piece, bool judgeOnEnoughProgramme, Counts& counts)
    {
        NimbrelAudioProcessor processor;
        processor.setDisplayAnalysersEnabled (false);
        processor.prepareToPlay (bench::sampleRate, stepSamples);
        auto& monitor = processor.healthMonitor;

        if (! judgeOnEnoughProgramme)
            for (auto& rule : monitor.rules)
                rule.basis = HealthMonitor::Basis::anyMoment;

        FindingsSummary summary;
        juce::MidiBuffer midi;
        juce::int64 stepMs = 0;

        bench::forEachBlock (piece, stepSamples, [&] (juce::AudioBuffer<float>& block)
        {
            juce::AudioBuffer<float> copy (block);
            processor.processBlock (copy, midi);
            const auto metrics = processor.takeHealthSnapshot();
            const auto judged = monitor.evaluate (metrics, stepMs += HealthCadence::stepMs);
            summary.addStep (monitor, judged, stepMs);
        });

        if (judgeOnEnoughProgramme)
            summary.judgeWholeFile (monitor, processor.takeHealthSnapshot());

        for (const auto& rule : summary.getRulesThatFired())
        {
            ++counts.piecesReported[(size_t) rule.rule];
            counts.switchOns[(size_t) rule.rule] += rule.wholeFile ? 0 : rule.switchOns;
        }
    }
}

int main (int argc, char** argv)
{
    const int pieces = argc > 1 ? juce::String (argv[1]).getIntValue() : 12;
    const double minutes = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 3.5;
    const char* const names[] = { "True peak", "Bass not mono", "Negative correlation", "Loud master",
                                  "Stereo balance", "Low dynamic range", "Quiet master", "Essentially mono" };
    Counts before, after;

    for (int p = 0; p < pieces; ++p)
    {
        const auto piece = makePiece (minutes, 100 + p);
        measure (piece, false, before);
        measure (piece, true, after);
    }

    std::printf ("%d synthesised pieces of %.1f minutes\n", pieces, minutes);
    std::printf ("rule                   pieces reported before  after   running switch-ons before  after\n");

    for (int r = 0; r < HealthMonitor::numRules; ++r)
        std::printf ("%-22s %16d %6d %26d %6d\n", names[r], before.piecesReported[(size_t) r], after.piecesReported[(size_t) r],
                     before.switchOns[(size_t) r], after.switchOns[(size_t) r]);

    int totalBefore = 0, totalAfter = 0;

    for (int r = 0; r < HealthMonitor::numRules; ++r)
    {
        totalBefore += before.piecesReported[(size_t) r];
        totalAfter += after.piecesReported[(size_t) r];
    }

    std::printf ("findings per piece: %.2f before, %.2f after\n", (double) totalBefore / pieces, (double) totalAfter / pieces);
    return 0;
}
