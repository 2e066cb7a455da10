#pragma once

#include "../../session/SessionRecorder.h"

#include <juce_graphics/juce_graphics.h>

/**
    The arithmetic of the timeline pane for a W x H pane: where the plot is, where a
    frame and a loudness land in it, which frame a pointer position scrubs to, where
    the three buttons go and what the readout says. Pure functions. [any thread]

    The plot: x 6, width PW = max(W - 12, 64) - 64, y 4, height PH = max(H - 8, 0), all
    these design pixels times the pane's paint scale (PaneScale), as are the buttons'
    column, rows and gaps.
*/
struct TimelineGeometry
{
    /** The pane's size at the window's 600 x 500 design size, px. */
    static constexpr int designWidth = 588, designHeight = 42;

    explicit TimelineGeometry (int paneWidth, int paneHeight, float paintScale = 1.0f) noexcept;

    int width, height;
    /** The paint scale the geometry was made for (1 at the design size). */
    float scale;

    /** `k` design pixels at the paint scale. */
    int px (int k) const noexcept;
    /** The plot area. */
    juce::Rectangle<int> plot;

    /** x of frame `index` of `count`: 6 + index / (count - 1) x PW, 6 with fewer than two. */
    float xOfFrame (int index, int count) const noexcept;

    /** y of a short-term loudness: 0 LUFS (and above) at the plot's top, -40 LUFS and
        below at its bottom. */
    float yOfLoudness (float lufs) const noexcept;

    /** y of the -14 LUFS reference line. */
    float referenceY() const noexcept { return yOfLoudness (-14.0f); }

    /** The reference line is drawn only when the plot is at least a pixel wide (W - 12 at least 65 at a scale of 1). */
    bool showsReference() const noexcept { return width - 2 * px (6) >= px (64) + 1; }

    /** The frame a pointer at `x` scrubs to: 0 with fewer than two frames; otherwise
        the nearest frame to the clamped position (halves away from zero). */
    static int frameAt (float x, int count, const juce::Rectangle<int>& plotArea) noexcept;
    int frameAt (float x, int count) const noexcept { return frameAt (x, count, plot); }

    /** The REPORT, CLR and LIVE buttons' bounds, in the right-hand column. */
    juce::Rectangle<int> reportButton, clearButton, liveButton;

    /** The readout of frame `index` at `msPerFrame`: "3:05.2  S -13.8  TP -4.1 (max -0.9)  φ 0.42",
        the moment's true peak beside the held maximum; a level at -99 or below reads "-inf". */
    static juce::String readout (const SessionRecorder::Frame& frame, int index, int msPerFrame);
};
