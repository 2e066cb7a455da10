#include "views/spectrum/SpectrumHeaderLayout.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<float>;

TEST (SpectrumHeaderLayout, TextsMoveTheLeastToAClearPlace)
{
    const std::vector<R> taken { { 100, 2, 60, 15 }, { 20, 19, 140, 13 } };
    struct Case { R wanted; R placed; };
    const Case cases[] = {
        { { 32, 4, 50, 12 }, { 32, 4, 50, 12 } },        // clear where it is
        { { 32, 4, 80, 12 }, { 32, 33, 80, 12 } },       // past the first row, then past the second
        { { 170, 4, 20, 12 }, { 170, 4, 20, 12 } },      // right of both
        { { 32, 31, 60, 11 }, { 32, 31, 60, 11 } },      // a 1 px edge over a button's does not count
    };

    for (const auto& c : cases)
        EXPECT_EQ (SpectrumHeaderLayout::placeClear (c.wanted, taken), c.placed) << c.wanted.toString();
}

TEST (SpectrumHeaderLayout, OverlaysStayInsideTheirBoundsOrAreLeftOut)
{
    const R bounds { 28, 2, 160, 100 };
    const std::vector<R> taken { { 28, 2, 160, 40 }, { 28, 88, 100, 13 } };

    // Upwards first from the bottom: above the box already there.
    EXPECT_EQ (SpectrumHeaderLayout::placeWithin ({ 32, 88, 80, 12 }, taken, bounds, true), R (32, 75, 80, 12));
    // Downwards first: below the header.
    EXPECT_EQ (SpectrumHeaderLayout::placeWithin ({ 60, 10, 80, 14 }, taken, bounds, false), R (60, 43, 80, 14));
    // Below the bounds: taken back inside them.
    EXPECT_EQ (SpectrumHeaderLayout::placeWithin ({ 140, 120, 40, 12 }, taken, bounds, false), R (140, 90, 40, 12));
    // No room between the header and the bottom box for 50 px.
    EXPECT_TRUE (SpectrumHeaderLayout::placeWithin ({ 32, 50, 80, 50 }, taken, bounds, false).isEmpty());
}
