#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

/**
    Numbers read from a state or preset tree, which may come from anywhere: a
    property may hold any type and any value. These conversions never overflow.
    [any thread]
*/
namespace StateValues
{
    /** An int: a number truncated toward zero and clamped to the int range; NaN, a
        missing value and anything that is not a number or numeric text give `fallback`. */
    inline int toInt (const juce::var& value, int fallback) noexcept
    {
        if (value.isVoid() || value.isUndefined() || value.isObject() || value.isArray() || value.isBinaryData() || value.isMethod())
            return fallback;

        if (value.isInt() || value.isBool())
            return (int) value;

        const double number = value.isString() ? value.toString().getDoubleValue() : (double) value;

        if (std::isnan (number))
            return fallback;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), number);
    }

    /** A finite float from a number or numeric text; NaN, infinities, numbers beyond
        the float range and anything else give `fallback`. */
    inline float toFloat (const juce::var& value, float fallback) noexcept
    {
        if (value.isVoid() || value.isUndefined() || value.isObject() || value.isArray() || value.isBinaryData() || value.isMethod())
            return fallback;

        const double number = value.isString() ? value.toString().getDoubleValue() : (double) value;

        if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
            return fallback;

        return (float) number;
    }
}
