#include "session/StateValues.h"

#include <gtest/gtest.h>

#include <limits>

TEST (StateValues, NumbersFromAnyValueOrTheFallback)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const struct { juce::var value; int asInt; float asFloat; } cases[] = {
        { 12, 12, 12.0f },
        { 12.7, 12, 12.7f },
        { -12.7, -12, -12.7f },
        { " -23.5 ", -23, -23.5f },
        { "1e3", 1000, 1000.0f },
        { 1.0e300, std::numeric_limits<int>::max(), 7.0f },   // beyond float: the fallback
        { -1.0e300, std::numeric_limits<int>::min(), 7.0f },
        { nan, 7, 7.0f },
        { "loud", 7, 7.0f },                                   // text that is not a number
        { "12dB", 7, 7.0f },
        { "", 7, 7.0f },
        { {}, 7, 7.0f },
        { juce::var (juce::Array<juce::var> { 1 }), 7, 7.0f },
        { true, 1, 1.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (StateValues::toInt (c.value, 7), c.asInt) << c.value.toString();
        EXPECT_FLOAT_EQ (StateValues::toFloat (c.value, 7.0f), c.asFloat) << c.value.toString();
    }
}
