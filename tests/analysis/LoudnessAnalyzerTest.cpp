#include "analysis/LoudnessAnalyzer.h"
#include "support/AllocationGuard.h"
#include "ExactGating.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 4800;

    struct Loudness : ::testing::Test
    {
        Loudness() { analyzer.prepare (rate, subBlock); }

        void push (const juce::AudioBuffer<float>& signal, int blockSize = subBlock)
        {
            signals::feed (signal, blockSize, [this] (const auto& block) { analyzer.pushBlock (block); }, [] (int, int) {});
        }

        LoudnessAnalyzer analyzer;
    };
}

TEST (LoudnessFilters, MatchTheStandardCoefficientsAt48kHz)
{
    // BS.1770-4 Annex 1, tables 1 and 2.
    const auto pre = LoudnessAnalyzer::makePreFilter (48000.0);
    EXPECT_NEAR (pre.b0, 1.53512485958697, 1.0e-6);
    EXPECT_NEAR (pre.b1, -2.69169618940638, 1.0e-6);
    EXPECT_NEAR (pre.b2, 1.19839281085285, 1.0e-6);
    EXPECT_NEAR (pre.a1, -1.69065929318241, 1.0e-6);
    EXPECT_NEAR (pre.a2, 0.73248077421585, 1.0e-6);

    const auto rlb = LoudnessAnalyzer::makeRlbFilter (48000.0);
    EXPECT_EQ (rlb.b0, 1.0f);
    EXPECT_EQ (rlb.b1, -2.0f);
    EXPECT_EQ (rlb.b2, 1.0f);
    EXPECT_NEAR (rlb.a1, -1.99004745483398, 1.0e-6);
    EXPECT_NEAR (rlb.a2, 0.99007225036621, 1.0e-6);
}

TEST (LoudnessFilters, FullScaleSineReadsZeroAtEveryRate)
{
    for (double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        LoudnessAnalyzer analyzer;
        analyzer.prepare (sampleRate, 1024);
        signals::feed (signals::sine (sampleRate, 4.0, 0.0), 1024, [&] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});

        EXPECT_NEAR (analyzer.momentaryLufs.load(), 0.0f, 0.1f);
        EXPECT_NEAR (analyzer.shortTermLufs.load(), 0.0f, 0.1f);
    }
}

TEST_F (Loudness, OneChannelReadsThreeDecibelsLower)
{
    push (signals::sine (rate, 4.0, 0.0, 1));

    EXPECT_NEAR (analyzer.momentaryLufs.load(), -3.0f, 0.1f);
    EXPECT_NEAR (analyzer.shortTermLufs.load(), -3.0f, 0.1f);
}

TEST_F (Loudness, WindowsWarmUpBeforePublishing)
{
    const auto tone = signals::sine (rate, 3.1, -20.0);
    int subBlocks = 0;

    signals::feed (tone, subBlock, [this] (const auto& b) { analyzer.pushBlock (b); }, [&] (int, int)
    {
        ++subBlocks;
        EXPECT_EQ (analyzer.momentaryLufs.load() > -100.0f, subBlocks >= 4) << subBlocks;
        EXPECT_EQ (analyzer.shortTermLufs.load() > -100.0f, subBlocks >= 30) << subBlocks;
    });

    EXPECT_EQ (subBlocks, 31);
}

TEST_F (Loudness, SilenceHasNoValues)
{
    push (signals::sine (rate, 5.0, signals::silence));

    EXPECT_EQ (analyzer.momentaryLufs.load(), -100.0f);
    EXPECT_EQ (analyzer.shortTermLufs.load(), -100.0f);
    EXPECT_EQ (analyzer.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (analyzer.getLoudnessRange(), 0.0f);
    EXPECT_EQ (analyzer.truePeakDb.load(), -100.0f);
    EXPECT_EQ (analyzer.maxTruePeakDb.load(), -100.0f);
    EXPECT_EQ (analyzer.getMaxMomentaryLufs(), -100.0f);
}

TEST_F (Loudness, RelativeGateDropsTheQuietPassages)
{
    std::vector<signals::Segment> segments;

    for (int i = 0; i < 4; ++i)
    {
        segments.push_back ({ 10.0, -20.0 });
        segments.push_back ({ 10.0, -40.0 });
    }

    push (signals::sineSequence (rate, segments));

    // Ungated, the mean power would read about -23 LUFS.
    EXPECT_NEAR (analyzer.getIntegratedLufs(), -20.0f, 0.2f);
}

TEST_F (Loudness, ResetIntegrationKeepsTheWindowsRunning)
{
    push (signals::sine (rate, 5.0, -20.0));
    const float momentaryBefore = analyzer.momentaryLufs.load();
    ASSERT_NEAR (analyzer.getIntegratedLufs(), -20.0f, 0.1f);
    ASSERT_GT (analyzer.maxTruePeakDb.load(), -21.0f);

    analyzer.resetIntegration();

    EXPECT_EQ (analyzer.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (analyzer.getLoudnessRange(), 0.0f);
    EXPECT_EQ (analyzer.maxTruePeakDb.load(), -100.0f);
    EXPECT_EQ (analyzer.momentaryLufs.load(), momentaryBefore);

    // The next sub-block publishes at once: no warm-up after a user reset.
    push (signals::sine (rate, 0.1, -20.0));
    EXPECT_NEAR (analyzer.momentaryLufs.load(), -20.0f, 0.1f);
    EXPECT_NEAR (analyzer.shortTermLufs.load(), -20.0f, 0.1f);
    EXPECT_NEAR (analyzer.getIntegratedLufs(), -20.0f, 0.1f);
    EXPECT_NEAR (analyzer.maxTruePeakDb.load(), -20.0f, 0.1f);
}

TEST_F (Loudness, AResetUndoneReadsAsIfItHadNotHappened)
{
    // A loud passage, a reset, a quieter one, the reset undone: the figures are those
    // of an analyser that measured both without a reset.
    LoudnessAnalyzer unbroken;
    unbroken.prepare (rate, subBlock);
    const auto loud = signals::sine (rate, 12.0, -12.0), quiet = signals::sine (rate, 8.0, -30.0);

    for (auto* target : { &analyzer, &unbroken })
        signals::feed (loud, subBlock, [target] (const auto& block) { target->pushBlock (block); }, [] (int, int) {});

    const auto earlier = analyzer.copyIntegration();
    analyzer.resetIntegration();

    for (auto* target : { &analyzer, &unbroken })
        signals::feed (quiet, subBlock, [target] (const auto& block) { target->pushBlock (block); }, [] (int, int) {});

    ASSERT_LT (analyzer.getIntegratedLufs(), -25.0f);
    analyzer.restoreIntegration (earlier);

    EXPECT_FLOAT_EQ (analyzer.getIntegratedLufs(), unbroken.getIntegratedLufs());
    EXPECT_FLOAT_EQ (analyzer.getLoudnessRange(), unbroken.getLoudnessRange());
    EXPECT_EQ (analyzer.getGatedSeconds(), unbroken.getGatedSeconds());
    EXPECT_EQ (analyzer.maxTruePeakDb.load(), unbroken.maxTruePeakDb.load());
    EXPECT_EQ (analyzer.getMaxMomentaryLufs(), unbroken.getMaxMomentaryLufs());
}

TEST_F (Loudness, MomentaryTruePeakHoldsTheLast400ms)
{
    // 1 s at -6 dB, then -20 dB: the moment's true peak keeps -6 for the four sub-blocks
    // that still hold it, then falls to -20; the held maximum stays at -6.
    analyzer.prepare (rate, 480);
    EXPECT_EQ (analyzer.momentaryTruePeakDb.load(), LoudnessAnalyzer::noValue);
    push (signals::sine (rate, 1.0, -6.0), 480);
    EXPECT_NEAR (analyzer.momentaryTruePeakDb.load(), -6.0f, 0.2f);

    const auto quieter = signals::sine (rate, 0.6, -20.0);
    std::vector<float> afterEachSubBlock;
    signals::feed (quieter, 480, [this] (const auto& block) { analyzer.pushBlock (block); },
                   [&] (int start, int length)
                   {
                       if ((start + length) % subBlock == 0)
                           afterEachSubBlock.push_back (analyzer.momentaryTruePeakDb.load());
                   });

    ASSERT_EQ (afterEachSubBlock.size(), 6u);

    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (afterEachSubBlock[i], -6.0f, 0.2f) << i;

    for (size_t i = 4; i < 6; ++i)
        EXPECT_NEAR (afterEachSubBlock[i], -20.0f, 0.2f) << i;

    EXPECT_NEAR (analyzer.maxTruePeakDb.load(), -6.0f, 0.2f);

    // A reset of the integration keeps the moment's value; a prepare clears it.
    analyzer.resetIntegration();
    EXPECT_NEAR (analyzer.momentaryTruePeakDb.load(), -20.0f, 0.2f);
    analyzer.prepare (rate, 480);
    EXPECT_EQ (analyzer.momentaryTruePeakDb.load(), LoudnessAnalyzer::noValue);
}

TEST_F (Loudness, OversizedBlockSkipsOnlyTheTruePeak)
{
    analyzer.prepare (rate, 512);
    push (signals::sine (rate, 1.0, -30.0), 512);
    const float peakBefore = analyzer.truePeakDb.load();
    ASSERT_NEAR (peakBefore, -30.0f, 0.1f);

    push (signals::sine (rate, 1.0, -10.0), 1024);

    EXPECT_EQ (analyzer.truePeakDb.load(), peakBefore);
    EXPECT_LT (analyzer.maxTruePeakDb.load(), -29.0f);
    EXPECT_NEAR (analyzer.momentaryLufs.load(), -10.0f, 0.1f);
}

TEST_F (Loudness, MonoBlockTruePeakMatchesStereo)
{
    LoudnessAnalyzer stereo;
    stereo.prepare (rate, subBlock);
    const auto twoChannels = signals::sine (rate, 0.5, -6.0, 2, 12000.0, 45.0);
    const auto oneChannel = signals::sine (rate, 0.5, -6.0, 1, 12000.0, 45.0);

    push (oneChannel);
    signals::feed (twoChannels, subBlock, [&] (const auto& b) { stereo.pushBlock (b); }, [] (int, int) {});

    EXPECT_EQ (analyzer.maxTruePeakDb.load(), stereo.maxTruePeakDb.load());
    EXPECT_NEAR (analyzer.maxTruePeakDb.load(), -6.0f, 0.2f);
}

// Channel weights as BS.1770 gives them for 5.1 (L R C LFE Ls Rs): the LFE is left out,
// the surrounds count +1.5 dB, the true peak covers every channel; measuring
// allocates nothing.
TEST_F (Loudness, WeightedChannelsSumAsTheStandardSaysWithoutAllocating)
{
    const auto tone = signals::sine (rate, 4.0, -20.0, 1);
    juce::AudioBuffer<float> fiveOne (6, tone.getNumSamples());
    for (int ch = 0; ch < 6; ++ch)
        fiveOne.copyFrom (ch, 0, tone, 0, 0, tone.getNumSamples());

    // A louder tone on the right surround only: the true peak must see it.
    const auto loud = signals::sine (rate, 4.0, -3.0, 1, 997.0);
    fiveOne.copyFrom (5, 0, loud, 0, 0, loud.getNumSamples());

    analyzer.setChannelWeights ({ 1.0f, 1.0f, 1.0f, 0.0f, 1.41f, 1.41f });
    auto withoutLfe = fiveOne;
    withoutLfe.clear (3, 0, withoutLfe.getNumSamples());

    {
        AllocationGuard guard;
        push (fiveOne);
        EXPECT_EQ (guard.getAllocationCount(), 0);
    }

    // L, R, C at -20 dBFS and Ls at -20 dBFS + 1.5 dB, Rs at -3 dBFS + 1.5 dB, against a
    // stereo pair at -20 dBFS reading -20 LUFS.
    const double tonePower = std::pow (10.0, -2.0), loudPower = std::pow (10.0, -0.3);
    const double expected = -20.0 + 10.0 * std::log10 ((3.0 * tonePower + 1.41 * tonePower + 1.41 * loudPower) / (2.0 * tonePower));
    EXPECT_NEAR (analyzer.getIntegratedLufs(), expected, 0.05);
    EXPECT_NEAR (analyzer.maxTruePeakDb.load(), -3.0f, 0.2f);

    LoudnessAnalyzer noLfe;
    noLfe.prepare (rate, subBlock);
    noLfe.setChannelWeights (analyzer.getChannelWeights());
    signals::feed (withoutLfe, subBlock, [&] (const auto& b) { noLfe.pushBlock (b); }, [] (int, int) {});
    EXPECT_EQ (noLfe.getIntegratedLufs(), analyzer.getIntegratedLufs());

    // Out-of-range weights are clamped, an empty list restores the stereo default.
    analyzer.setChannelWeights ({ std::nanf (""), 100.0f, -1.0f });
    EXPECT_EQ (analyzer.getChannelWeights(), (std::vector<float> { 0.0f, 10.0f, 0.0f }));
    analyzer.setChannelWeights ({});
    EXPECT_EQ (analyzer.getChannelWeights(), (std::vector<float> { 1.0f, 1.0f }));
}

TEST_F (Loudness, ClearedBufferMeasuresAsSilence)
{
    juce::AudioBuffer<float> block (2, subBlock);
    block.clear();

    analyzer.pushBlock (block);
    EXPECT_EQ (analyzer.truePeakDb.load(), -100.0f);
}

TEST_F (Loudness, PrepareDiscardsEverything)
{
    push (signals::sine (rate, 4.0, -10.0));
    analyzer.prepare (44100.0, 256);

    EXPECT_EQ (analyzer.getSubBlockLength(), 4410);
    EXPECT_EQ (analyzer.momentaryLufs.load(), -100.0f);
    EXPECT_EQ (analyzer.shortTermLufs.load(), -100.0f);
    EXPECT_EQ (analyzer.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (analyzer.maxTruePeakDb.load(), -100.0f);
}

namespace
{
    /** Runs `signal` through the analyser one 100 ms sub-block at a time and collects
        every momentary and short-term value it publishes above -70 LUFS, as the exact
        gating of the tests needs them. */
    struct Collected
    {
        std::vector<float> momentary, shortTerm;
    };

    void pushCollecting (LoudnessAnalyzer& analyzer, const juce::AudioBuffer<float>& signal, Collected& collected)
    {
        const int length = analyzer.getSubBlockLength();
        signals::feed (signal, length, [&] (const auto& block) { analyzer.pushBlock (block); },
                       [&] (int, int samples)
                       {
                           if (samples != length)
                               return;
                           if (const float m = analyzer.momentaryLufs.load(); m > -70.0f)
                               collected.momentary.push_back (m);
                           if (const float s = analyzer.shortTermLufs.load(); s > -70.0f)
                               collected.shortTerm.push_back (s);
                       });
    }

    /** Pink-ish noise whose level jumps every few seconds, at a low rate so that long
        programmes stay quick to compute. */
    juce::AudioBuffer<float> programme (double sampleRate, double seconds, int seed, double minDb = -45.0, double maxDb = -8.0)
    {
        juce::Random random (seed);
        const int length = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (2, length);
        double level = 0.1;
        float low = 0.0f;
        int untilChange = 0;

        for (int i = 0; i < length; ++i)
        {
            if (untilChange-- <= 0)
            {
                level = std::pow (10.0, (minDb + (maxDb - minDb) * random.nextDouble()) / 20.0);
                untilChange = (int) (sampleRate * (1.0 + 9.0 * random.nextDouble()));
            }

            low += 0.1f * (random.nextFloat() * 2.0f - 1.0f - low);
            buffer.setSample (0, i, (float) level * (3.0f * low + 0.3f * (random.nextFloat() - 0.5f)));
            buffer.setSample (1, i, (float) level * (3.0f * low));
        }

        return buffer;
    }
}

// Random programmes of 1 to 50 minutes: the analyser agrees with the exact gating over
// every value it published within 0.01 LU.
TEST (LoudnessHistory, AgreesWithTheExactGatingWithinAHundredthOfAnLU)
{
    constexpr double lowRate = 8000.0;
    int seed = 1;

    for (const double minutes : { 1.0, 4.0, 13.0, 50.0 })
    {
        SCOPED_TRACE (minutes);
        LoudnessAnalyzer analyzer;
        analyzer.prepare (lowRate, 800);
        Collected collected;
        pushCollecting (analyzer, programme (lowRate, minutes * 60.0, seed++), collected);

        EXPECT_NEAR (analyzer.getIntegratedLufs(), exactgating::integrated (collected.momentary), 0.01f);
        EXPECT_NEAR (analyzer.getLoudnessRange(), exactgating::range (collected.shortTerm), 0.01f);
        EXPECT_GT (analyzer.getLoudnessRange(), 3.0f);
    }
}

// Everything since the last reset counts, however long: a programme whose loud part
// comes after the first hour reads as the whole programme, not as its first hour.
TEST (LoudnessHistory, CountsAProgrammeLongerThanAnHour)
{
    constexpr double lowRate = 8000.0;
    LoudnessAnalyzer analyzer;
    analyzer.prepare (lowRate, 800);
    Collected collected;
    collected.momentary.reserve (50000);
    collected.shortTerm.reserve (50000);

    pushCollecting (analyzer, programme (lowRate, 3600.0, 11, -34.0, -30.0), collected);
    const float firstHour = analyzer.getIntegratedLufs();
    pushCollecting (analyzer, programme (lowRate, 600.0, 12, -14.0, -10.0), collected);

    const float whole = analyzer.getIntegratedLufs();
    EXPECT_NEAR (whole, exactgating::integrated (collected.momentary), 0.01f);
    EXPECT_NEAR (analyzer.getLoudnessRange(), exactgating::range (collected.shortTerm), 0.01f);
    EXPECT_GT (whole, firstHour + 10.0f);
    EXPECT_GT (collected.momentary.size(), 36000u);

    // A reset starts over.
    analyzer.resetIntegration();
    EXPECT_EQ (analyzer.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (analyzer.getLoudnessRange(), 0.0f);
}

// Ten hours through the analyser: no allocation after prepare, and reading costs no
// more than after a minute (the histograms are fixed in size).
TEST (LoudnessHistory, TenHoursWithoutAllocating)
{
    constexpr double lowRate = 8000.0;
    LoudnessAnalyzer analyzer;
    analyzer.prepare (lowRate, 8000);
    const auto minute = programme (lowRate, 60.0, 5);

    AllocationGuard guard;

    for (int m = 0; m < 600; ++m)
        signals::feed (minute, 8000, [&] (const auto& block) { analyzer.pushBlock (block); }, [] (int, int) {});

    EXPECT_EQ (guard.getAllocationCount(), 0);
    EXPECT_GT (analyzer.getIntegratedLufs(), -40.0f);
    EXPECT_GT (analyzer.getLoudnessRange(), 3.0f);
}

TEST (LoudnessRange, FollowsTheShortTermDistribution)
{
    LoudnessAnalyzer analyzer;
    analyzer.prepare (rate, subBlock);

    // Two steady levels 10 dB apart, 20 s each.
    signals::feed (signals::sineSequence (rate, { { 20.0, -20.0 }, { 20.0, -30.0 } }), subBlock,
                   [&] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});
    EXPECT_NEAR (analyzer.getLoudnessRange(), 10.0f, 1.0f);

    // A single value or none is no range.
    analyzer.reset();
    signals::feed (signals::sine (rate, 3.0, -20.0), subBlock, [&] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});
    EXPECT_EQ (analyzer.getLoudnessRange(), 0.0f);
}
