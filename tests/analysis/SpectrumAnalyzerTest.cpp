#include "analysis/SpectrumAnalyzer.h"
#include "analysis/FastLog.h"

#include <juce_dsp/juce_dsp.h>
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{
    constexpr double rate = 44100.0;
    /** A frequency exactly at bin 93's centre (about 1001 Hz at 44.1 kHz). */
    constexpr int toneBin = 93;
    constexpr double binHz = rate / SpectrumAnalyzer::fftSize;

    struct Spectrum : ::testing::Test
    {
        Spectrum() { analyzer.prepare (rate); }

        void push (const juce::AudioBuffer<float>& signal)
        {
            signals::feed (signal, 512, [this] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});
        }

        std::vector<float> levels() const { std::vector<float> v; analyzer.getMagnitudesDb (v); return v; }
        std::vector<float> peaks() const  { std::vector<float> v; analyzer.getPeakHoldDb (v); return v; }

        SpectrumAnalyzer analyzer;
    };
}

TEST_F (Spectrum, SilenceReadsTheFloorAndAddsNoPower)
{
    push (signals::sine (rate, 1.0, signals::silence));

    for (float level : levels())  ASSERT_EQ (level, -100.0f);
    for (float level : peaks())   ASSERT_EQ (level, -100.0f);

    std::vector<double> power;
    EXPECT_EQ (analyzer.copyPowerSum (power), 43);
    for (double p : power) ASSERT_EQ (p, 0.0);
    EXPECT_TRUE (analyzer.newFrame.load());
}

TEST_F (Spectrum, BinCentredSineSettlesWithHannNeighbours)
{
    push (signals::sine (rate, 2.0, -20.0, 2, toneBin * binHz));
    const auto v = levels();

    EXPECT_NEAR (v[toneBin], 20.0f * std::log10 (0.2f), 0.1f);            // about -14 dB
    EXPECT_NEAR (v[toneBin - 1], v[toneBin] - 6.02f, 0.3f);
    EXPECT_NEAR (v[toneBin + 1], v[toneBin] - 6.02f, 0.3f);
    EXPECT_LT (v[toneBin + 10], -80.0f);
    const auto held = peaks();
    EXPECT_EQ (held[toneBin], *std::max_element (held.begin(), held.end()));
}

TEST_F (Spectrum, MonoIsAnalysedAtFullLevel)
{
    push (signals::sine (rate, 2.0, -20.0, 1, toneBin * binHz));
    EXPECT_NEAR (levels()[toneBin], -13.98f, 0.1f);
}

TEST_F (Spectrum, FirstFrameComesAfterOneHop)
{
    push (signals::sine (rate, 1023.0 / rate, -20.0));
    EXPECT_FALSE (analyzer.newFrame.load());
    EXPECT_EQ (analyzer.getFrameCount(), 0);

    push (signals::sine (rate, 1.0 / rate, -20.0));
    EXPECT_TRUE (analyzer.newFrame.load());
    EXPECT_EQ (analyzer.getFrameCount(), 1);
}

TEST (SpectrumFrames, NothingIsAnalysedBeforePrepare)
{
    // An offline processor never prepares its spectrum, so never plans a transform.
    SpectrumAnalyzer analyzer;
    signals::feed (signals::sine (rate, 1.0, -20.0), 512, [&] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});
    EXPECT_EQ (analyzer.getFrameCount(), 0);
    EXPECT_FALSE (analyzer.newFrame.load());

    analyzer.prepare (rate);
    signals::feed (signals::sine (rate, 1.0, -20.0), 512, [&] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});
    EXPECT_EQ (analyzer.getFrameCount(), 43);
}

TEST (SpectrumFrames, TenSecondsAt48kHzAre468Frames)
{
    SpectrumAnalyzer analyzer;
    analyzer.prepare (48000.0);
    signals::feed (signals::sine (48000.0, 10.0, -30.0), 480, [&] (const auto& b) { analyzer.pushBlock (b); }, [] (int, int) {});
    EXPECT_EQ (analyzer.getFrameCount(), 468);
}

TEST (SpectrumHold, FramesForHoldTimes)
{
    EXPECT_EQ (SpectrumAnalyzer::holdFramesFor (44100.0, 3.0f), 129);
    EXPECT_EQ (SpectrumAnalyzer::holdFramesFor (44100.0, 0.1f), 4);
    EXPECT_EQ (SpectrumAnalyzer::holdFramesFor (44100.0, 0.01f), 1);
    EXPECT_EQ (SpectrumAnalyzer::holdFramesFor (48000.0, 10.0f), 469);
}

TEST_F (Spectrum, HeldPeakStaysThenFallsOnePointFiveDecibelsPerFrame)
{
    analyzer.peakHoldSeconds.store (0.1f); // 4 frames at 44.1 kHz
    push (signals::sine (rate, 1.0, -20.0, 2, toneBin * binHz));

    // Through silence the tone leaves the window over four frames, each quieter than
    // the last. After a reset, the first of them sets the peak, which then holds for
    // the four frames of the hold and falls 1.5 dB a frame from the sixth on.
    analyzer.resetPeakHold();
    std::vector<float> held;
    float previousLevel = levels()[toneBin];

    for (int frame = 0; frame < 12; ++frame)
    {
        push (signals::sine (rate, 1024.0 / rate, signals::silence));
        held.push_back (peaks()[toneBin]);
        EXPECT_LT (levels()[toneBin], previousLevel);
        previousLevel = levels()[toneBin];
    }

    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ (held[i], held[0]) << i;

    for (size_t i = 5; i < held.size(); ++i)
        EXPECT_NEAR (held[i - 1] - held[i], 1.5f, 1.0e-4f) << i;

    analyzer.resetPeakHold();
    for (float level : peaks()) ASSERT_EQ (level, -100.0f);
}

TEST_F (Spectrum, PowerSumTakesTheUnclippedMagnitude)
{
    push (signals::sine (rate, 1.0, 0.0, 2, toneBin * binHz));
    std::vector<double> power;
    const auto frames = analyzer.copyPowerSum (power);

    EXPECT_LE (levels()[toneBin], 0.0f);   // +6 dB clipped to 0 for display
    EXPECT_GT (levels()[toneBin], -0.01f);
    EXPECT_EQ (peaks()[toneBin], 0.0f);
    EXPECT_NEAR (power[toneBin] / (double) frames, 4.0, 0.5);  // m = 2 once the window is full

    analyzer.resetAverage();
    EXPECT_EQ (analyzer.copyPowerSum (power), 0);
    EXPECT_EQ (power[toneBin], 0.0);
}

TEST (SpectrumSettings, AveragingPresets)
{
    SpectrumAnalyzer analyzer;
    const struct { int mode; float rise, fall; } cases[] = { { 0, 0.2f, 0.6f }, { 2, 0.8f, 0.95f }, { 1, 0.5f, 0.85f } };

    for (const auto& c : cases)
    {
        analyzer.setAveragingMode (c.mode);
        EXPECT_EQ (analyzer.averagingMode.load(), c.mode);
        EXPECT_EQ (analyzer.riseCoeff.load(), c.rise);
        EXPECT_EQ (analyzer.fallCoeff.load(), c.fall);
    }

    analyzer.setAveragingMode (3);
    analyzer.setAveragingMode (-1);
    EXPECT_EQ (analyzer.averagingMode.load(), 1);
}

// The analyser's FFTW transform against the framework's own FFT: equal to rounding.
TEST (MagnitudeSpectrum, AgreesWithTheFrameworkTransform)
{
    MagnitudeSpectrum transform (SpectrumAnalyzer::fftOrder);
    juce::dsp::FFT reference (SpectrumAnalyzer::fftOrder);
    std::vector<float> work ((size_t) (2 * SpectrumAnalyzer::fftSize));
    std::vector<float> magnitudes ((size_t) SpectrumAnalyzer::numBins);
    juce::Random random (5);

    for (int i = 0; i < SpectrumAnalyzer::fftSize; ++i)
        work[(size_t) i] = transform.getInput()[i] = random.nextFloat() * 2.0f - 1.0f;

    transform.perform (magnitudes.data());
    reference.performFrequencyOnlyForwardTransform (work.data(), true);

    for (int k = 0; k < SpectrumAnalyzer::numBins; ++k)
        ASSERT_NEAR (magnitudes[(size_t) k], work[(size_t) k], 1.0e-6f * 4096.0f) << k;
}

// The analyser's branch-free logarithm agrees with the library's to rounding: over
// magnitudes from -120 to +60 dB the levels differ by less than 2e-5 dB.
TEST (FastLog, AgreesWithTheLibraryToRounding)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> exponent (-6.0f, 3.0f);
    double largestErrorDb = 0.0;

    for (int i = 0; i < 1000000; ++i)
    {
        const float m = std::pow (10.0f, exponent (random));
        const double fast = 8.68588963806503655 * fastLog (m);
        largestErrorDb = std::max (largestErrorDb, std::abs (fast - 20.0 * std::log10 ((double) m)));
    }

    EXPECT_LT (largestErrorDb, 2.0e-5);
    EXPECT_EQ (fastLog (1.0f), 0.0f);
    EXPECT_NEAR (fastLog (2.0f), 0.69314718f, 1.0e-7f);
    EXPECT_NEAR (fastLog (std::numeric_limits<float>::max()), 88.7228391f, 1.0e-5f);
    EXPECT_NEAR (fastLog (std::numeric_limits<float>::min()), -87.3365448f, 1.0e-5f);
}
