#include "views/stereo/LissajousPainter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (LissajousPainter, CircleDiametersAreLimitedToTwoCells)
{
    struct Case { float value, cellSize, diameter; };
    const float onePoint = 3.0f * std::sqrt (2.0f);
    const Case cases[] = {
        { 0.06f, 1.6f, 1.0f },           // at least a pixel
        { 1.0f, 1.6f, 3.0f },            // 3 x the value
        { std::sqrt (2.0f), 1.6f, onePoint },  // one fresh full-scale point: never limited
        { 40.0f, 1.6f, onePoint },       // small cells: the one-point circle is the limit
        { 40.0f, 4.0f, 8.0f },           // larger cells: two of them
        { 2.0f, 4.0f, 6.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LissajousPainter::densityDiameter (c.value, c.cellSize), c.diameter, 1.0e-4f)
            << c.value << " on " << c.cellSize << " px cells";
}
