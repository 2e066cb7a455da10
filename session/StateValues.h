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
    /** The number `text` spells (surrounding spaces allowed), or NaN when it spells
        none: "12.5" and " -23 " read, "loud", "12dB" and "" do not. */
    inline double parseNumber (const juce::String& text) noexcept
    {
        // The framework's reader, unlike the C library's, ignores the process's locale:
        // a host running with a decimal comma still reads "12.5".
        const auto trimmed = text.trim();

        if (! trimmed.containsAnyOf ("0123456789") || ! trimmed.containsOnly ("0123456789+-.eE"))
            return std::numeric_limits<double>::quiet_NaN();

        return trimmed.getDoubleValue();
    }

    /** An int: a number truncated toward zero and clamped to the int range; NaN, a
        missing value and anything that is not a number or numeric text give `fallback`. */
    inline int toInt (const juce::var& value, int fallback) noexcept
    {
        if (value.isVoid() || value.isUndefined() || value.isObject() || value.isArray() || value.isBinaryData() || value.isMethod())
            return fallback;

        if (value.isInt() || value.isBool())
            return (int) value;

        const double number = value.isString() ? parseNumber (value.toString()) : (double) value;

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

        const double number = value.isString() ? parseNumber (value.toString()) : (double) value;

        if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
            return fallback;

        return (float) number;
    }
}
