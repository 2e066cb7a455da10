#include "views/paint/CurveCoverage.h"

#include <gtest/gtest.h>

TEST (CurveCoverage, ARowUnderAPieceAndBetweenTwoEdges)
{
    const struct { float top, bottom; int row; float under, between; } cases[] = {
        { 10.25f, 10.25f, 9,  0.0f,  0.0f },    // flat at 10.25: nothing above it,
        { 10.25f, 10.25f, 10, 0.75f, 0.0f },    // three quarters of its own row,
        { 10.25f, 10.25f, 11, 1.0f,  0.0f },    // every row below
        { 10.0f,  12.0f,  10, 0.25f, 1.0f },    // crossing two rows: a ramp, a quarter
        { 10.0f,  12.0f,  11, 0.75f, 1.0f },    // then three quarters,
        { 10.0f,  12.0f,  12, 1.0f,  0.0f },    // then whole rows
        { 10.25f, 12.5f,  12, 1.0f - 0.5f * 0.25f / 2.25f, 0.5f },
        { 10.0f,  12.0f,  9,  0.0f,  0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (CurveCoverage::under (c.top, c.bottom, c.row), c.under, 1.0e-5f) << c.top << " " << c.bottom << " " << c.row;
        EXPECT_NEAR (CurveCoverage::between (c.top, c.bottom, c.row), c.between, 1.0e-5f) << c.top << " " << c.bottom << " " << c.row;
    }
}

TEST (CurveCoverage, StrokeAndLevels)
{
    // A flat 2 px stroke along y 10.5 covers row 10 wholly and half of rows 9 and 11.
    const float half = CurveCoverage::strokeHalfThickness (10.5f, 10.5f, 2.0f);
    EXPECT_FLOAT_EQ (half, 1.0f);
    EXPECT_FLOAT_EQ (CurveCoverage::ofStroke (10.5f, 10.5f, half, 10), 1.0f);
    EXPECT_FLOAT_EQ (CurveCoverage::ofStroke (10.5f, 10.5f, half, 9), 0.5f);
    EXPECT_FLOAT_EQ (CurveCoverage::ofStroke (10.5f, 10.5f, half, 11), 0.5f);
    EXPECT_FLOAT_EQ (CurveCoverage::ofStroke (10.5f, 10.5f, half, 12), 0.0f);
    // A steep piece is thicker vertically.
    EXPECT_GT (CurveCoverage::strokeHalfThickness (10.0f, 13.0f, 2.0f), 3.0f);

    EXPECT_EQ (CurveCoverage::levelOf (0.0f), 0u);
    EXPECT_EQ (CurveCoverage::levelOf (0.5f), 128u);
    EXPECT_EQ (CurveCoverage::levelOf (1.0f - 1.0f / 1024.0f), 256u);   // near-full counts as full
    EXPECT_EQ (CurveCoverage::levelOf (-1.0f), 0u);
}
