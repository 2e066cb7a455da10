#pragma once

#include "StereoReadings.h"
#include "../paint/TextStamps.h"

#include <juce_graphics/juce_graphics.h>

/**
    The stereo-image pane's meters and readouts: the vertical correlation bar with
    "CORR" and its value, the balance track with its marker, "L", "R" and value, the
    row of correlation chips ("MB" and one per band), and the M/S picture's "Width"
    and "Corr" readouts. Each paints into the area the pane laid out for it; texts
    come from `texts`. `scale` is the pane's paint scale (PaneScale): the fonts, bar
    widths, margins and marks below are given at 1. [message thread]
*/
struct StereoMetersPainter
{
    /** Half the correlation bar's height in `strip`, pixels: 10 px above it stay for
        the title and 10 below for the value (negative in a strip under 20 px). */
    static float correlationBarHalfHeight (juce::Rectangle<int> strip, float scale = 1.0f) noexcept;

    /** The width of the balance track in `row`, pixels: 20 px either side stay for L and R. */
    static float balanceTrackWidth (juce::Rectangle<int> row, float scale = 1.0f) noexcept;

    static void paintCorrelationStrip (juce::Graphics& g, juce::Rectangle<int> strip, const StereoReadings& readings, TextStamps& texts,
                                       float scale = 1.0f);
    static void paintBalanceRow (juce::Graphics& g, juce::Rectangle<int> row, const StereoReadings& readings, TextStamps& texts,
                                 float scale = 1.0f);
    /** The band chips' names need a font this tall, px; narrower chips show only their colours. */
    static constexpr float minChipFontPx = 8.0f;

    static void paintBandRow (juce::Graphics& g, juce::Rectangle<int> row, const StereoReadings& readings, TextStamps& texts,
                              float scale = 1.0f);

    /** "Width: 1.2" at the bottom left of the scope area while the width is above 0.1,
        "Corr: 0.85" at its bottom right while the correlation's magnitude is. */
    static void paintReadouts (juce::Graphics& g, juce::Rectangle<int> scopeArea, const StereoReadings& readings, TextStamps& texts,
                               float scale = 1.0f);
};
