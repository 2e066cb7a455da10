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
        painter.paint (g, plot, { 0, 0, paneWidth, paneHeight }, 1.0f, grid, nullptr,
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

TEST (SpectrumTags, Labels)
{
    EXPECT_EQ (LiveCurvePainter::tagLabel (440.7f), "440 Hz");
    EXPECT_EQ (LiveCurvePainter::tagLabel (999.9f), "999 Hz");
    EXPECT_EQ (LiveCurvePainter::tagLabel (1001.4f), "1.0 kHz");
    EXPECT_EQ (LiveCurvePainter::tagLabel (2500.0f), "2.5 kHz");
}

TEST (SpectrumTags, TagsMoveBelowTheRectanglesTheyWouldCover)
{
    const juce::Rectangle<float> plot (28, 2, 258, 158);
    const juce::Rectangle<float> rows[] = { { 130, 2, 154, 15 }, { 100, 19, 184, 13 } };
    struct Case { juce::Point<float> peak; int numKeepClear; juce::Rectangle<float> box; };
    const Case cases[] = {
        { { 60, 2 }, 2, { 36, 2, 48, 14 } },       // clear of the buttons: as ever, at the plot's top
        { { 200, 2 }, 1, { 176, 19, 48, 14 } },    // under the first row: just below it
        { { 200, 2 }, 2, { 176, 34, 48, 14 } },    // below the first row lies the second: below both
        { { 110, 30 }, 2, { 86, 34, 48, 14 } },    // overlapping the second row's left end
        { { 200, 90 }, 2, { 176, 68, 48, 14 } },   // far below the buttons: 22 px above the peak
        { { 284, 50 }, 2, { 238, 34, 48, 14 } },   // kept inside the plot at the right edge
    };

    for (const auto& c : cases)
        EXPECT_EQ (LiveCurvePainter::placeTag (c.peak, plot, rows, c.numKeepClear), c.box) << c.peak.toString();
}

TEST (SpectrumTags, TagsNeverOverlapEachOtherAndOnesWithoutRoomAreLeftOut)
{
    const juce::Rectangle<float> plot (28, 2, 258, 158);
    const juce::Rectangle<float> rows[] = { { 130, 2, 154, 15 }, { 100, 19, 184, 13 } };
    // Loudest first: two peaks 30 px apart under the buttons, a third beside them, and
    // a fourth at the plot's foot whose tag would have to go below it.
    const std::vector<LiveCurvePainter::Peak> peaks { { 200, 2, 1000, -1 }, { 230, 3, 1500, -2 },
                                                      { 170, 4, 700, -3 }, { 120, 158, 300, -60 } };
    const auto boxes = LiveCurvePainter::placeTags (peaks, plot, rows, 2);

    EXPECT_EQ (boxes[0], juce::Rectangle<float> (176, 34, 48, 14));
    EXPECT_EQ (boxes[1], juce::Rectangle<float> (206, 50, 48, 14));
    EXPECT_EQ (boxes[2], juce::Rectangle<float> (146, 50, 48, 14));
    EXPECT_FALSE (boxes[3].isEmpty());

    for (size_t i = 0; i < peaks.size(); ++i)
    {
        EXPECT_TRUE (plot.contains (boxes[i])) << i;

        for (size_t j = i + 1; j < peaks.size(); ++j)
            EXPECT_FALSE (boxes[i].intersects (boxes[j])) << i << " " << j;
    }

    // A plot too short for anything below the buttons: the tags are left out.
    const auto none = LiveCurvePainter::placeTags (peaks, plot.withHeight (40), rows, 2);
    EXPECT_TRUE (none[0].isEmpty());
    EXPECT_TRUE (none[1].isEmpty());
}
