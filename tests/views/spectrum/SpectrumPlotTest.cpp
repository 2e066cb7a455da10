#include "views/spectrum/SpectrumPlot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** The path through a grid as the plot draws it. */
    juce::Rectangle<float> pathBounds (const SpectrumPlot& plot, const std::vector<float>& grid, bool closed)
    {
        std::vector<juce::Point<float>> points;
        juce::Path path;
        plot.screenPointsOf (grid, points);
        plot.pathThrough (points, closed, path);
        return path.getBounds();
    }
}

// A plot in a 288 x 176 pane: (28, 2, 258, 158), -50 dB at y 81, -100 dB at y 160.
TEST (SpectrumPlot, PathsFollowTheGridAndCloseAlongTheBottom)
{
    const std::vector<float> noLens, lens (480, -10.0f);
    SpectrumPlot plot;
    plot.update (288, 176, 4.5f, noLens);

    EXPECT_TRUE (pathBounds (plot, {}, true).isEmpty());

    std::vector<float> untilted (480);
    for (int i = 0; i < 480; ++i)
        untilted[(size_t) i] = -50.0f - 4.5f * (float) std::log2 (std::min (DisplayGrid::frequencyHz (i), 20000.0) / 1000.0);

    // Flat on screen at -50 dB: y 81 from 20 Hz to 20 kHz.
    const auto open = pathBounds (plot, untilted, false);
    EXPECT_NEAR (open.getX(), 28.0f, 0.01f);
    EXPECT_NEAR (open.getRight(), 286.0f, 0.01f);
    EXPECT_NEAR (open.getY(), 81.0f, 0.01f);
    EXPECT_NEAR (open.getBottom(), 81.0f, 0.01f);

    const auto closed = pathBounds (plot, untilted, true);
    EXPECT_NEAR (closed.getBottom(), 160.0f, 0.01f);
    EXPECT_NEAR (closed.getY(), 81.0f, 0.01f);

    // The lens adds to what is drawn.
    plot.update (288, 176, 4.5f, lens);
    EXPECT_NEAR (pathBounds (plot, untilted, false).getY(), 81.0f + 15.8f, 0.01f);
}

// The y the curve through a set of points has at any x is where JUCE's own flattening of
// the same path lies, for a jagged curve and for a smooth one; and y maps back to the level.
TEST (SpectrumPlot, TheCurveIsReadAtAnyXAsItIsDrawn)
{
    const std::vector<float> noLens;
    SpectrumPlot plot;
    plot.update (600, 500, 4.5f, noLens);

    juce::Random random (3);
    std::vector<juce::Point<float>> jagged, gentle;
    for (int i = 0; i < 60; ++i)
    {
        jagged.emplace_back (30.0f + 9.0f * (float) i + 6.0f * random.nextFloat(), 100.0f + 200.0f * random.nextFloat());
        gentle.emplace_back (30.0f + 9.0f * (float) i, 250.0f + 80.0f * std::sin ((float) i * 0.3f));
    }

    for (const auto* points : { &jagged, &gentle })
    {
        juce::Path path;
        plot.pathThrough (*points, false, path);
        int checked = 0;

        for (juce::PathFlatteningIterator it (path, {}, 0.01f); it.next();)
        {
            if (it.x2 - it.x1 < 0.05f)
                continue;

            // A chord lies within 0.01 px of the curve: vertically more where it is steep.
            const float x = (it.x1 + it.x2) * 0.5f;
            const float steepness = std::abs ((it.y2 - it.y1) / (it.x2 - it.x1));
            EXPECT_NEAR (SpectrumPlot::yOnCurveThrough (*points, x), (it.y1 + it.y2) * 0.5f, 0.03f * (1.0f + steepness)) << x;
            ++checked;
        }

        EXPECT_GT (checked, 100);
        EXPECT_EQ (SpectrumPlot::yOnCurveThrough (*points, 0.0f), points->front().y);
        EXPECT_EQ (SpectrumPlot::yOnCurveThrough (*points, 10000.0f), points->back().y);
    }

    for (const float level : { 0.0f, -14.0f, -55.5f, -100.0f })
        EXPECT_NEAR (plot.yToLevel (plot.levelToY (level)), level, 1.0e-4f);
}
