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
