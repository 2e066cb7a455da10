#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

/**
    A number with a fixed count of decimals, as juce::String (value, decimals) writes
    it ("-14.7", "0.50", "-0.00"), through snprintf instead of a stream: the panes
    format a dozen readouts on every repaint, and building a stream for each costs
    more than drawing the text. [any thread]
*/
inline juce::String fixedText (double value, int decimals)
{
    char text[64];
    const int length = std::snprintf (text, sizeof (text), "%.*f", juce::jlimit (0, 20, decimals), value);
    return length > 0 && length < (int) sizeof (text) ? juce::String (text, (size_t) length) : juce::String (value, decimals);
}
