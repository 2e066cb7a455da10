#pragma once

#include "MeasurementCursors.h"
#include "SpectrumPlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The measurement cursors and what the mouse and keys do to them in the spectrum
    pane: Shift+click places one, a press on a cursor's line takes hold of it until
    the button is released and a drag moves it along the plot, a double-click on a
    line removes that cursor, Delete, Backspace or Escape removes both. Positions are
    the pane's pixels; `plot` maps them to frequencies. [message thread]
*/
class CursorGestures
{
public:
    /** How far from a cursor's line a press still takes hold of it, pixels. */
    static constexpr float grabTolerancePx = 4.0f;

    const MeasurementCursors& getCursors() const noexcept { return cursors; }

    /** Replaces the cursors; a cursor held by a press is let go. */
    void setCursors (const MeasurementCursors& newCursors) noexcept;

    /** The cursor whose line is under `x`, if any. */
    MeasurementCursors::Which at (const SpectrumPlot& plot, float x) const noexcept;

    /** A mouse press at `x`: with Shift it places a cursor there; else it takes hold of
        the cursor under `x`. False when it did neither (a press for something else). */
    bool press (const SpectrumPlot& plot, float x, bool shiftDown) noexcept;

    /** Moves the held cursor to `x`, limited to the plot; false when none is held. */
    bool drag (const SpectrumPlot& plot, float x) noexcept;

    void release() noexcept { held = MeasurementCursors::Which::none; }

    /** Removes the cursor under `x`; false when there is none. */
    bool doubleClick (const SpectrumPlot& plot, float x) noexcept;

    /** Delete, Backspace or Escape with any cursor placed removes both: true. Any other
        key, or no cursor, is not the cursors': false. */
    bool keyPressed (const juce::KeyPress& key) noexcept;

private:
    MeasurementCursors cursors;
    MeasurementCursors::Which held = MeasurementCursors::Which::none;
};
