#include "views/spectrum/LiveCurvePainter.h"
#include "analysis/DisplayGrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** 40 960 Hz puts the 2048 bins 10 Hz apart. */
    constexpr double sampleRate = 40960.0;
    constexpr float loudDb = -20.0f, quietDb = -50.0f;

    /** Bins whose display points alternate between loud and quiet above about 700 Hz,
        where every point of the grid takes the bins nearest to it: a noisy mix's
        spectrum at its worst. */
    std::vector<float> alternatingBins()
    {
        std::vector<float> bins (2048, quietDb);

        for (size_t k = 1; k < bins.size(); ++k)
        {
            const double freqHz = (double) k * sampleRate / 4096.0;
            const auto point = (long) std::lround (DisplayGrid::pointsPerOctave * std::log2 (freqHz / DisplayGrid::startHz));
            bins[k] = point % 2 == 0 ? loudDb : quietDb;
        }

        return bins;
    }
}

TEST (LiveCurve, ADenseNoisySpectrumDrawsItsUpperEnvelopeNotNeedles)
{
    const auto bins = alternatingBins();

    // The display points really alternate by 30 dB between neighbours.
    const auto grid = DisplayGrid::resampleBins (bins, sampleRate);
    const int at2k = (int) std::lround (DisplayGrid::pointsPerOctave * std::log2 (2000.0 / DisplayGrid::startHz));
    ASSERT_FLOAT_EQ (std::abs (grid[(size_t) at2k] - grid[(size_t) at2k + 1]), loudDb - quietDb);

    for (const int plotWidth : { 600, 1200 })
    {
        SCOPED_TRACE (plotWidth);
        const int paneWidth = plotWidth + 30, paneHeight = 300;
        std::vector<float> noLens;
        SpectrumPlot plot;
        plot.update (paneWidth, paneHeight, 0.0f, noLens);

        juce::Image image (juce::Image::ARGB, paneWidth, paneHeight, true);
        juce::Graphics g (image);
        LiveCurvePainter painter;
        painter.paint (g, plot, { 0, 0, paneWidth, paneHeight }, 1.0f, bins, nullptr, sampleRate,
                       [] (juce::Graphics& backdrop) { backdrop.fillAll (juce::Colours::black); });

        // The white line's pixels in each column from 1 kHz to 5 kHz stay within a
        // couple of pixels of the loud level: none reaches down towards the quiet one.
        const float loudY = plot.levelToY (loudDb), quietY = plot.levelToY (quietDb);
        int columnsWithLine = 0;

        for (int x = (int) plot.frequencyToX (1000.0f); x < (int) plot.frequencyToX (5000.0f); ++x)
        {
            int lowestLineY = -1;

            for (int y = 0; y < paneHeight; ++y)
                if (image.getPixelAt (x, y).getGreen() > 200)
                    lowestLineY = y;

            if (lowestLineY < 0)
                continue;

            ++columnsWithLine;
            ASSERT_LT ((float) lowestLineY, loudY + 3.0f) << "a needle towards " << quietY << " at x " << x;
        }

        EXPECT_GT (columnsWithLine, (int) (0.9f * (plot.frequencyToX (5000.0f) - plot.frequencyToX (1000.0f))));
    }
}
