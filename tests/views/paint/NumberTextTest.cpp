#include "views/paint/NumberText.h"

#include <gtest/gtest.h>

#include <random>

// The readouts must not change by a character when they are formatted the fast way.
TEST (NumberText, WritesWhatTheStringConstructorWrites)
{
    const double fixedCases[] = { 0.0, -0.0, 0.005, -0.005, 0.125, -14.75, -14.749, 99.95, -99.95, 1.0e6, -1.0e-9, 0.9999 };

    for (const double value : fixedCases)
        for (const int decimals : { 1, 2 })
            EXPECT_EQ (fixedText (value, decimals), juce::String (value, decimals)) << value << " " << decimals;

    std::mt19937 random (5);
    std::uniform_real_distribution<float> levels (-120.0f, 20.0f);

    for (int i = 0; i < 2000; ++i)
    {
        const float value = levels (random);
        ASSERT_EQ (fixedText (value, 1), juce::String (value, 1)) << value;
        ASSERT_EQ (fixedText (value / 100.0f, 2), juce::String (value / 100.0f, 2)) << value;
    }
}
