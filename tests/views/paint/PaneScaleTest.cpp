#include "views/paint/PaneScale.h"

#include <gtest/gtest.h>

#include <limits>

TEST (PaneScale, APaneThatGrewWithTheWindowTakesTheWholeUiScale)
{
    // The meter's cell at 600 x 500 is 288 x 176; at 1200 x 900 it is 580 x 320.
    EXPECT_FLOAT_EQ (PaneScale::fit (1.0f, 288, 176, 288, 176), 1.0f);
    EXPECT_FLOAT_EQ (PaneScale::fit (2.0f, 580, 320, 288, 176), 2.0f);
}

TEST (PaneScale, APaneTooSmallForTheUiScaleTakesLessButNeverBelowOne)
{
    // Wider but no taller than designed: 1.2 x its growth of 1.
    EXPECT_FLOAT_EQ (PaneScale::fit (2.0f, 600, 176, 288, 176), 1.2f);
    EXPECT_FLOAT_EQ (PaneScale::fit (2.0f, 150, 100, 288, 176), 1.0f);
    EXPECT_FLOAT_EQ (PaneScale::fit (1.5f, 0, 0, 288, 176), 1.0f);
}

TEST (PaneScale, OddInputsGiveOne)
{
    EXPECT_FLOAT_EQ (PaneScale::fit (0.5f, 600, 400, 288, 176), 1.0f);
    EXPECT_FLOAT_EQ (PaneScale::fit (std::numeric_limits<float>::quiet_NaN(), 600, 400, 288, 176), 1.0f);
    EXPECT_FLOAT_EQ (PaneScale::fit (std::numeric_limits<float>::infinity(), 600, 400, 288, 176), 1.0f);
    EXPECT_FLOAT_EQ (PaneScale::fit (2.0f, 600, 400, 0, 176), 1.0f);
}

TEST (PaneScale, PixelsRoundToWholeOnes)
{
    EXPECT_EQ (PaneScale::px (1.0f, 14), 14);
    EXPECT_EQ (PaneScale::px (2.0f, 14), 28);
    EXPECT_EQ (PaneScale::px (1.5f, 5), 8);
    EXPECT_EQ (PaneScale::px (1.33f, 3), 4);
}
