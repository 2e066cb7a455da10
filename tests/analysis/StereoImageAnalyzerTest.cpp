#include "analysis/StereoImageAnalyzer.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
    constexpr double rate = 44100.0;

    struct Stereo : ::testing::Test
    {
        Stereo() { analyzer.prepare (rate); }

        /** Pushes `seconds` of frames made by `frame (index, left, right)` in 512-frame blocks. */
        void push (double seconds, const std::function<void (int, float&, float&)>& frame, int blockSize = 512)
        {
            const int total = (int) (seconds * rate);
            std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

            for (int start = 0; start < total; start += blockSize)
            {
                const int n = std::min (blockSize, total - start);
                for (int i = 0; i < n; ++i)
                    frame (sample + i, left[(size_t) i], right[(size_t) i]);
                analyzer.pushBlock (left.data(), right.data(), n);
                sample += n;
            }
        }

        static float noise (int index)
        {
            // Reproducible white noise without state.
            auto x = (juce::uint32) index * 2654435761u;
            x ^= x >> 15; x *= 2246822519u; x ^= x >> 13;
            return (float) (x & 0xffff) / 32768.0f - 1.0f;
        }

        StereoImageAnalyzer analyzer;
        int sample = 0;
    };
}

TEST_F (Stereo, IdenticalChannels)
{
    push (1.0, [] (int i, float& l, float& r) { l = r = 0.5f * noise (i); });

    EXPECT_NEAR (analyzer.correlation.load(), 1.0f, 1.0e-4f);
    EXPECT_NEAR (analyzer.width.load(), 0.0f, 1.0e-4f);
    EXPECT_NEAR (analyzer.balance.load(), 0.0f, 1.0e-6f);

    for (int k = 0; k < StereoImageAnalyzer::numBands; ++k)
    {
        EXPECT_NEAR (analyzer.bandCorrelation[(size_t) k].load(), 1.0f, 1.0e-4f) << k;
        EXPECT_GT (analyzer.bandLevelDb[(size_t) k].load(), -60.0f) << k;
    }
}

TEST_F (Stereo, InvertedChannels)
{
    push (1.0, [] (int i, float& l, float& r) { l = 0.5f * noise (i); r = -l; });

    EXPECT_NEAR (analyzer.correlation.load(), -1.0f, 1.0e-4f);
    EXPECT_NEAR (analyzer.width.load(), 2.0f, 1.0e-4f);
    EXPECT_NEAR (analyzer.bandCorrelation[3].load(), -1.0f, 1.0e-4f);
}

TEST_F (Stereo, LeftOnly)
{
    push (1.0, [] (int i, float& l, float& r) { l = 0.5f * noise (i); r = 0.0f; });

    EXPECT_EQ (analyzer.balance.load(), -1.0f);
    EXPECT_EQ (analyzer.correlation.load(), 0.0f);   // never computable: still the reset value

    for (int k = 0; k < StereoImageAnalyzer::numBands; ++k)
        EXPECT_EQ (analyzer.bandCorrelation[(size_t) k].load(), 1.0f) << k;
}

TEST_F (Stereo, RightFallingSilentKeepsTheLastCorrelation)
{
    push (0.5, [] (int i, float& l, float& r) { l = 0.5f * noise (i); r = 0.3f * l + 0.25f * noise (i + 7); });
    ASSERT_GT (analyzer.correlation.load(), 0.3f);

    // Once the 1024-frame ring holds no right channel, the correlation stops moving.
    push (0.1, [] (int i, float& l, float& r) { l = 0.5f * noise (i); r = 0.0f; });
    const float settled = analyzer.correlation.load();
    push (1.0, [] (int i, float& l, float& r) { l = 0.5f * noise (i); r = 0.0f; });

    EXPECT_EQ (analyzer.correlation.load(), settled);
    EXPECT_EQ (analyzer.balance.load(), -1.0f);
}

TEST_F (Stereo, OneKilohertzLandsInTheMidBand)
{
    push (1.0, [] (int i, float& l, float& r) { l = r = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate); });

    // Mean square of a 0.5 sine, through the fourth-order high-pass at 500 Hz and
    // low-pass at 2 kHz, each 1 / (1 + 2^-4) in amplitude at 1 kHz.
    const float mid = analyzer.bandLevelDb[3].load();
    EXPECT_NEAR (mid, 10.0f * std::log10 (0.125f) + 40.0f * std::log10 (16.0f / 17.0f), 0.1f);
    EXPECT_STREQ (StereoImageAnalyzer::getBandName (3), "MID");

    for (int k : { 0, 1, 5 })
        EXPECT_LT (analyzer.bandLevelDb[(size_t) k].load(), mid - 30.0f) << k;
}

TEST_F (Stereo, PointsDecayAwayAfter228Blocks)
{
    // One frame per block: the point made by frame 32 decays once per block.
    push (32.0 / rate, [] (int, float& l, float& r) { l = 0.9f; r = 0.1f; }, 1);
    const auto hasTracer = [this]
    {
        std::vector<StereoImageAnalyzer::VectorPoint> points;
        analyzer.copyPoints (points);
        return std::any_of (points.begin(), points.end(), [] (const auto& p) { return p.left == 0.9f; });
    };
    ASSERT_TRUE (hasTracer());

    push (226.0 / rate, [] (int, float& l, float& r) { l = r = 0.0f; }, 1);
    EXPECT_TRUE (hasTracer());     // 0.98^227 >= 0.01

    push (1.0 / rate, [] (int, float& l, float& r) { l = r = 0.0f; }, 1);
    EXPECT_FALSE (hasTracer());    // 0.98^228 < 0.01
}

TEST_F (Stereo, PointsRotateOnceFull)
{
    push (2.0, [] (int i, float& l, float& r) { l = noise (i); r = noise (i + 1); });

    std::vector<StereoImageAnalyzer::VectorPoint> points;
    analyzer.copyPoints (points);
    ASSERT_EQ (points.size(), 512u);

    for (const auto& p : points)
    {
        EXPECT_NEAR (p.magnitude, std::sqrt (p.left * p.left + p.right * p.right), 1.0e-6f);
        EXPECT_GT (p.intensity, 0.5f);
    }
}

TEST_F (Stereo, ResetPublishesTheStartingValues)
{
    push (1.0, [] (int i, float& l, float& r) { l = noise (i); r = -0.5f * l; });
    analyzer.reset();

    EXPECT_EQ (analyzer.correlation.load(), 0.0f);
    EXPECT_EQ (analyzer.balance.load(), 0.0f);
    EXPECT_EQ (analyzer.width.load(), 0.0f);

    for (int k = 0; k < StereoImageAnalyzer::numBands; ++k)
    {
        EXPECT_EQ (analyzer.bandCorrelation[(size_t) k].load(), 1.0f);
        EXPECT_EQ (analyzer.bandLevelDb[(size_t) k].load(), -100.0f);
    }

    std::vector<StereoImageAnalyzer::VectorPoint> points { {} };
    analyzer.copyPoints (points);
    EXPECT_TRUE (points.empty());

    const char* expected[] = { "SUB", "LOW", "LMD", "MID", "HMD", "HI" };
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ (StereoImageAnalyzer::getBandName (k), expected[k]);
}

// The vectorised crossover must give exactly what the framework's Linkwitz-Riley
// filters give.
TEST (LinkwitzRileyCrossover, MatchesTheFrameworkFiltersToTheBit)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (float cutoff : StereoImageAnalyzer::crossoverHz)
        {
            juce::dsp::LinkwitzRileyFilter<float> frameworkLow, frameworkHigh;
            const juce::dsp::ProcessSpec spec { sampleRate, 1, 2 };

            for (auto* f : { &frameworkLow, &frameworkHigh })
            {
                f->prepare (spec);
                f->setCutoffFrequency (cutoff);
            }

            frameworkLow.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
            frameworkHigh.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

            LinkwitzRileyCrossover crossover;
            crossover.setup (sampleRate, cutoff);
            juce::Random random (11);

            for (int i = 0; i < 20000; ++i)
            {
                const float left = random.nextFloat() * 2.0f - 1.0f;
                const float right = random.nextFloat() * 2.0f - 1.0f;
                const auto lanes = crossover.process (left, right);

                ASSERT_EQ (lanes[0], frameworkLow.processSample (0, left)) << sampleRate << " " << cutoff << " " << i;
                ASSERT_EQ (lanes[1], frameworkLow.processSample (1, right)) << sampleRate << " " << cutoff << " " << i;
                ASSERT_EQ (lanes[2], frameworkHigh.processSample (0, left)) << sampleRate << " " << cutoff << " " << i;
                ASSERT_EQ (lanes[3], frameworkHigh.processSample (1, right)) << sampleRate << " " << cutoff << " " << i;
            }
        }
    }
}

// The band split, whatever the block size, gives the bands of a cascade of the
// framework's filters: the first published figures (after the 0.4 s window) match a
// reference that sums that cascade's outputs frame by frame, to the bit.
TEST (StereoImageAnalyzer, BandsEqualAFrameworkCascadeForAnyBlockSize)
{
    constexpr double sampleRate = 48000.0;
    const int window = (int) std::round (0.4 * sampleRate);
    juce::Random random (5);
    std::vector<float> left ((size_t) window), right ((size_t) window);

    for (int i = 0; i < window; ++i)
    {
        const float common = random.nextFloat() * 2.0f - 1.0f;
        left[(size_t) i] = 0.5f * common + 0.3f * (random.nextFloat() * 2.0f - 1.0f);
        right[(size_t) i] = 0.5f * common - 0.2f * (random.nextFloat() * 2.0f - 1.0f);
    }

    std::array<float, 6> expectedCorrelation {}, expectedLevel {};
    {
        constexpr int crossovers = 5;
        std::array<juce::dsp::LinkwitzRileyFilter<float>, crossovers> lows, highs;
        const juce::dsp::ProcessSpec spec { sampleRate, 1, 2 };

        for (int k = 0; k < crossovers; ++k)
        {
            for (auto* f : { &lows[(size_t) k], &highs[(size_t) k] })
            {
                f->prepare (spec);
                f->setCutoffFrequency (StereoImageAnalyzer::crossoverHz[(size_t) k]);
            }

            lows[(size_t) k].setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
            highs[(size_t) k].setType (juce::dsp::LinkwitzRileyFilterType::highpass);
        }

        std::array<double, 6> sumLR {}, sumLL {}, sumRR {};

        for (int i = 0; i < window; ++i)
        {
            float l = left[(size_t) i], r = right[(size_t) i];

            for (size_t band = 0; band < 6; ++band)
            {
                float bl = l, br = r;

                if (band < crossovers)
                {
                    bl = lows[band].processSample (0, l);
                    br = lows[band].processSample (1, r);
                    l = highs[band].processSample (0, l);
                    r = highs[band].processSample (1, r);
                }

                sumLR[band] += (double) bl * br;
                sumLL[band] += (double) bl * bl;
                sumRR[band] += (double) br * br;
            }
        }

        for (size_t band = 0; band < 6; ++band)
        {
            expectedCorrelation[band] = (float) juce::jlimit (-1.0, 1.0, sumLR[band] / std::sqrt (sumLL[band] * sumRR[band]));
            expectedLevel[band] = (float) (10.0 * std::log10 ((sumLL[band] + sumRR[band]) / (2.0 * window)));
        }
    }

    for (int blockSize : { 1, 5, 255, 256, 257, 1000, 4096 })
    {
        SCOPED_TRACE (blockSize);
        StereoImageAnalyzer analyzer;
        analyzer.prepare (sampleRate);

        for (int start = 0; start < window; start += blockSize)
            analyzer.pushBlock (left.data() + start, right.data() + start, std::min (blockSize, window - start));

        for (size_t band = 0; band < 6; ++band)
        {
            EXPECT_EQ (analyzer.bandCorrelation[band].load(), expectedCorrelation[band]) << band;
            EXPECT_EQ (analyzer.bandLevelDb[band].load(), expectedLevel[band]) << band;
        }
    }
}

// The vectorscope's points, block by block, against a plain model of them: a point
// every 32 frames at intensity 1, appended until 512 exist and then written over in
// rotation, every intensity multiplied by 0.98 once per block, and the points under
// 0.01 removed in order. Short blocks let points expire; long ones fill and rotate.
TEST_F (Stereo, PointsAgeAndExpireAsAPerBlockPassWould)
{
    std::vector<StereoImageAnalyzer::VectorPoint> model, points;
    int writeIndex = 0, sinceLast = 0;
    const int blockSizes[] = { 1, 7, 32, 5, 64, 3, 512, 2, 40 };
    juce::Random random (5);

    for (int block = 0; block < 3000; ++block)
    {
        // Mixed lengths (now and then 4096 frames), and from block 1000 to 1999 only
        // 1 to 3 frames, so that points outlive their 227 blocks and expire.
        const bool tiny = block >= 1000 && block < 2000;
        const int n = tiny ? 1 + random.nextInt (3) : (block % 97 == 0 ? 4096 : blockSizes[(size_t) random.nextInt (9)]);
        std::vector<float> left ((size_t) n), right ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = noise (sample + i);
            right[(size_t) i] = noise (sample + i + 7);

            if (++sinceLast == 32)
            {
                sinceLast = 0;
                const StereoImageAnalyzer::VectorPoint p { left[(size_t) i], right[(size_t) i],
                                                           std::sqrt (left[(size_t) i] * left[(size_t) i] + right[(size_t) i] * right[(size_t) i]), 1.0f };
                if (model.size() < 512)
                {
                    model.push_back (p);
                }
                else
                {
                    model[(size_t) writeIndex] = p;
                    writeIndex = (writeIndex + 1) % 512;
                }
            }
        }

        analyzer.pushBlock (left.data(), right.data(), n);
        sample += n;

        for (auto& p : model)
            p.intensity *= 0.98f;

        model.erase (std::remove_if (model.begin(), model.end(), [] (const auto& p) { return p.intensity < 0.01f; }), model.end());

        analyzer.copyPoints (points);
        ASSERT_EQ (points.size(), model.size()) << "block " << block;

        for (size_t k = 0; k < model.size(); ++k)
        {
            ASSERT_EQ (points[k].left, model[k].left) << "block " << block << ", point " << k;
            ASSERT_EQ (points[k].right, model[k].right);
            ASSERT_EQ (points[k].magnitude, model[k].magnitude);
            ASSERT_EQ (points[k].intensity, model[k].intensity) << "block " << block << ", point " << k;
        }
    }
}

// The balance, kept per stretch of the ring, against the RMS of the last 1024 frames
// summed directly, over blocks of every length from 1 to 1500 frames.
TEST_F (Stereo, BalanceFollowsTheLast1024Frames)
{
    std::vector<float> allLeft, allRight;
    juce::Random random (9);

    for (int block = 0; block < 400; ++block)
    {
        const int n = 1 + random.nextInt (block % 3 == 0 ? 1500 : 200);
        const float gainL = 0.2f + random.nextFloat(), gainR = 0.2f + random.nextFloat();
        std::vector<float> left ((size_t) n), right ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = gainL * noise (sample + i);
            right[(size_t) i] = gainR * noise (sample + i + 3);
        }

        analyzer.pushBlock (left.data(), right.data(), n);
        sample += n;
        allLeft.insert (allLeft.end(), left.begin(), left.end());
        allRight.insert (allRight.end(), right.begin(), right.end());

        double sumLL = 0.0, sumRR = 0.0;

        for (size_t i = allLeft.size() - std::min<size_t> (allLeft.size(), 1024); i < allLeft.size(); ++i)
        {
            sumLL += (double) allLeft[i] * allLeft[i];
            sumRR += (double) allRight[i] * allRight[i];
        }

        const double rmsL = std::sqrt (sumLL / 1024.0), rmsR = std::sqrt (sumRR / 1024.0);
        ASSERT_NEAR (analyzer.balance.load(), (rmsR - rmsL) / (rmsL + rmsR), 1.0e-6) << "block " << block << " of " << n;
    }
}
