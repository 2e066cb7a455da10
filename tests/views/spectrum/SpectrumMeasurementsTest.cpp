#include "analysis/DisplayGrid.h"
#include "views/spectrum/SpectrumHeaderPainter.h"
#include "views/spectrum/SpectrumMeasurements.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

TEST (SpectrumMeasurements, CriticalBandsSumTheirBins)
{
    // 48 kHz: the first band 20 ... 100 Hz takes bins 2 ... 8.
    const auto bands = SpectrumMeasurements::criticalBands (std::vector<float> (2048, -30.0f), 48000.0);
    ASSERT_EQ (bands.size(), 24u);
    EXPECT_NEAR (bands[0].power, 7.0e-3, 1.0e-9);
    EXPECT_NEAR (bands[0].level, -30.0f + 10.0f * std::log10 (7.0f), 1.0e-4f);
    EXPECT_EQ (bands[23].lo, 12000.0f);
    EXPECT_EQ (bands[23].hi, 15500.0f);
    EXPECT_NEAR (bands[23].power, 299.0e-3, 1.0e-9);   // bins 1024 ... 1322

    // 920 ... 1080 Hz centres just below 1 kHz; Zwicker's rate there is 8.490 Bark.
    EXPECT_NEAR (bands[8].centre, 996.79f, 0.01f);
    EXPECT_NEAR (bands[8].bark, 8.490, 0.001);

    // At 768 kHz bins are 187.5 Hz apart: 200 ... 300 Hz has no bin of its own and takes bin 2.
    std::vector<float> ramp (2048);
    for (size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = -(float) k;
    const auto wide = SpectrumMeasurements::criticalBands (ramp, 768000.0);
    EXPECT_NEAR (wide[2].power, std::pow (10.0, -0.2), 1.0e-12);

    // At 8 kHz the bands above Nyquist fall back on the last bin; silence gives -100.
    const auto silent = SpectrumMeasurements::criticalBands (std::vector<float> (2048, -200.0f), 8000.0);
    EXPECT_EQ (silent[23].level, -100.0f);
    EXPECT_TRUE (SpectrumMeasurements::criticalBands ({}, 48000.0).empty());
}

TEST (SpectrumMeasurements, TiltAndSharpnessFigures)
{
    // A spectrum that reads flat on the 4.5 dB/oct display measures -4.5 dB/oct.
    std::vector<float> flatOnScreen (2048), flat (2048, -40.0f);
    for (size_t k = 0; k < flatOnScreen.size(); ++k)
        flatOnScreen[k] = -40.0f - 4.5f * (float) std::log2 ((double) std::max (k, (size_t) 1) * 48000.0 / 4096.0 / 1000.0);

    EXPECT_NEAR (SpectrumMeasurements::tiltDbPerOct (flatOnScreen, 48000.0).value_or (99.0f), -4.5f, 0.05f);
    EXPECT_NEAR (SpectrumMeasurements::tiltDbPerOct (flat, 48000.0).value_or (99.0f), 0.0f, 1.0e-3f);
    EXPECT_FALSE (SpectrumMeasurements::tiltDbPerOct (std::vector<float> (2048, -80.0f), 48000.0).has_value());
    EXPECT_FALSE (SpectrumMeasurements::tiltDbPerOct (flat, 0.0).has_value());

    // Only one band above -70 dB: SHARP = 0.11 x its rate (8.490 Bark for 920 ... 1080 Hz);
    // above 15 Bark the weight grows, so a band at 9.5 ... 12 kHz reads far brighter.
    const auto onlyBand = [] (double loHz, double hiHz)
    {
        std::vector<float> bins (2048, -100.0f);
        for (int k = (int) std::ceil (loHz / (48000.0 / 4096.0)); k <= (int) (hiHz / (48000.0 / 4096.0)); ++k)
            bins[(size_t) k] = -20.0f;
        return bins;
    };

    EXPECT_NEAR (SpectrumMeasurements::sharpness (onlyBand (920.0, 1080.0), 48000.0), 0.11 * 8.490, 0.001);
    EXPECT_GT (SpectrumMeasurements::sharpness (onlyBand (9500.0, 12000.0), 48000.0), 5.0f);
    EXPECT_EQ (SpectrumMeasurements::sharpness (std::vector<float> (2048, -100.0f), 48000.0), 0.0f);
}

// A slope needs energy spread over frequency: a lone sine (as the analyser shows it,
// with its window's skirts), two sines or a narrow band give no TILT figure; noise
// over the audio band does.
TEST (SpectrumMeasurements, TiltIsNoSlopeForALoneToneOrANarrowBand)
{
    struct Case { const char* what; std::vector<std::pair<double, double>> tones; double bandLoHz, bandHiHz; bool hasTilt; };
    const Case cases[] = {
        { "sine 1 kHz", { { 1000.0, -12.0 } }, 0, 0, false },
        { "sine 60 Hz", { { 60.0, -6.0 } }, 0, 0, false },
        { "sine 8 kHz", { { 8000.0, -6.0 } }, 0, 0, false },
        { "two sines", { { 100.0, -10.0 }, { 5000.0, -10.0 } }, 0, 0, false },
        { "an octave of noise", {}, 500.0, 1000.0, false },
        { "noise from 50 Hz to 16 kHz", {}, 50.0, 16000.0, true },
        { "noise from 200 Hz to 4 kHz", {}, 200.0, 4000.0, true },
    };

    constexpr double rate = 48000.0, spacingHz = rate / 4096.0;

    for (const auto& c : cases)
    {
        // The bins as the analyser draws a sine: the Hann window's main lobe, 6 dB
        // down one bin off, and its first sidelobes 31 dB down, over a -100 dB floor.
        std::vector<float> bins (2048, -100.0f);

        for (const auto& [hz, levelDb] : c.tones)
        {
            const int k = (int) std::lround (hz / spacingHz);
            const std::pair<int, float> shape[] = { { 0, 0.0f }, { 1, -6.0f }, { 2, -31.5f }, { 3, -39.0f }, { 4, -45.0f } };

            for (const auto& [offset, downDb] : shape)
                for (const int bin : { k - offset, k + offset })
                    if (bin > 0 && bin < 2048)
                        bins[(size_t) bin] = std::max (bins[(size_t) bin], (float) levelDb + downDb);
        }

        for (int k = (int) std::ceil (c.bandLoHz / spacingHz); c.bandHiHz > 0 && k * spacingHz <= c.bandHiHz; ++k)
            bins[(size_t) k] = -40.0f;

        EXPECT_EQ (SpectrumMeasurements::tiltDbPerOct (bins, rate).has_value(), c.hasTilt) << c.what;
    }

    // The header says so with a dash.
    EXPECT_EQ (SpectrumHeaderPainter::balanceText (std::nullopt, 1.04f), juce::String::fromUTF8 ("TILT \u2013   SHARP 1.0 (approx)"));
    EXPECT_EQ (SpectrumHeaderPainter::balanceText (-2.96f, 1.04f), "TILT -3.0 dB/oct   SHARP 1.0 (approx)");
}

TEST (SpectrumMeasurements, CriticalBandLayoutsAtCommonRates)
{
    // First and last bins of the lowest band, a middle band and the top band: kLo = ceil(lo / b), kHi = floor(hi / b).
    struct Case { double rate; int band; int firstBin; int lastBin; };
    const Case cases[] = {
        { 44100.0, 0, 2, 9 },     { 44100.0, 9, 101, 117 },  { 44100.0, 23, 1115, 1439 },
        { 48000.0, 0, 2, 8 },     { 48000.0, 9, 93, 108 },   { 48000.0, 23, 1024, 1322 },
        { 96000.0, 0, 1, 4 },     { 96000.0, 9, 47, 54 },    { 96000.0, 23, 512, 661 },
    };

    for (const auto& c : cases)
    {
        // One bin at 0 dB at a time: the band that holds it reads 0 dB, its neighbours -100.
        for (const int bin : { c.firstBin, c.lastBin })
        {
            std::vector<float> bins (2048, -200.0f);
            bins[(size_t) bin] = 0.0f;
            const auto result = SpectrumMeasurements::criticalBands (bins, c.rate);
            ASSERT_EQ (result.size(), 24u);
            EXPECT_NEAR (result[(size_t) c.band].level, 0.0f, 0.001f) << c.rate << " band " << c.band << " bin " << bin;
        }

        std::vector<float> outside (2048, -200.0f);
        outside[(size_t) c.lastBin + 1] = 0.0f;
        EXPECT_EQ (SpectrumMeasurements::criticalBands (outside, c.rate)[(size_t) c.band].level, -100.0f) << c.rate;
    }
}

TEST (SpectrumMeasurements, PeaksStandAloneInTheirNeighbourhoodLoudestFirstAndApart)
{
    //                     0      1      2      3      4      5      6      7      8      9     10
    const std::vector<float> levels { -90.0f, -20.0f, -60.0f, -60.0f, -10.0f, -60.0f, -15.0f, -60.0f, -70.0f, -5.0f, -80.0f };
    std::vector<float> xs;
    for (size_t i = 0; i < levels.size(); ++i)
        xs.push_back (10.0f * (float) i);

    // Neighbourhood 1: 1, 4, 6 and 9 are local maxima; loudest first.
    EXPECT_EQ (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 1, 0.0f, 4), (std::vector<int> { 9, 4, 6, 1 }));
    // 6 is only 20 px from the louder 4: a 25 px spacing drops it; at most two kept.
    EXPECT_EQ (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 1, 25.0f, 2), (std::vector<int> { 9, 4 }));
    // Neighbourhood 2: 6 now sees the louder 4, and 1 and 9 are too near the ends.
    EXPECT_EQ (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 2, 0.0f, 4), (std::vector<int> { 4 }));
    // Below the floor, nothing; too few points for the neighbourhood, nothing.
    EXPECT_TRUE (SpectrumMeasurements::pickPeaks (levels, xs, 0.0f, 1, 0.0f, 4).empty());
    EXPECT_TRUE (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 6, 0.0f, 4).empty());

    // Prominence over the median of 2 either side: 4 (-10) stands 50 dB above its
    // median -60; 6 (-15) stands 45 dB above; 1 and 9 are too near the edge to
    // have both sides but still measured on the points there are.
    EXPECT_EQ (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 1, 0.0f, 4, 2, 10.0f), (std::vector<int> { 9, 4, 6, 1 }));
    EXPECT_TRUE (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 1, 0.0f, 4, 2, 60.0f).empty());
}

TEST (SpectrumMeasurements, TheRipplesOfAFlatFloorGetNoTag)
{
    // A noise floor near -60 dB with ripples of a few dB, and one tone 30 dB above it.
    std::vector<float> levels, xs;
    juce::Random random (7);

    for (int i = 0; i < 480; ++i)
    {
        levels.push_back (-60.0f + 6.0f * random.nextFloat());
        xs.push_back (1.25f * (float) i);
    }

    levels[300] = -30.0f;
    EXPECT_GT (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 8, 50.0f, 4).size(), 1u);
    EXPECT_EQ (SpectrumMeasurements::pickPeaks (levels, xs, -65.0f, 8, 50.0f, 4, 24, 10.0f), (std::vector<int> { 300 }));
}
