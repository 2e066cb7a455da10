#pragma once

#include "../../analysis/DisplayGrid.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    The spectrum pane's plot geometry, for the pane and its painters: the plot
    area inside a pane of a given size, the logarithmic frequency axis from 20 Hz
    (1000:1 across the plot's width), the level axis from 0 dB at the top to
    -100 dB at the bottom, and each display-grid point's x and displayed level
    (plus the display tilt about 1 kHz and the translation lens, at most 0 dB).

    Each grid point's x and tilt are worked out once per plot width and tilt, when
    `update` sees them change. [message thread]
*/
class SpectrumPlot
{
public:
    /** Plot insets at the design scale, pixels: 26 left of the plot for level labels,
        14 below it for frequency labels, 2 on every side. At another scale each inset
        is that many times as wide; `getArea` has the plot's place. */
    static constexpr int left = 28;
    static constexpr int top = 2;
    static constexpr float maxDisplayHz = 20000.0f;
    static constexpr float tiltPivotHz = 1000.0f;

    SpectrumPlot();

    /** Takes the pane's size, the display tilt (dB per octave), the lens response
        (dB per grid point; points beyond its end get 0; it must outlive the plot) and
        the pane's scale (PaneScale::fit: 1 at the design size; non-finite or below 1
        is taken as 1). */
    void update (int paneWidth, int paneHeight, float tiltDbPerOct, const std::vector<float>& lensCurve, float paneScale = 1.0f) noexcept;

    /** The plot area inside a pane of that size at that scale: the insets times the
        scale, rounded to whole pixels; never negative. */
    static juce::Rectangle<int> areaFor (int paneWidth, int paneHeight, float paneScale = 1.0f) noexcept;
    juce::Rectangle<int> getArea() const noexcept { return area; }

    /** The pane's scale, by which its painters grow texts, boxes and margins. */
    float getScale() const noexcept { return scale; }
    /** `designPx` pixels of the design size at the pane's scale. */
    float px (float designPx) const noexcept { return designPx * scale; }

    float frequencyToX (float freqHz) const noexcept;
    /** The frequency at x: 20 Hz left of the plot, 20 kHz right of it. */
    float xToFrequency (float x) const noexcept;
    /** The y of a level, within the plot. */
    float levelToY (float levelDb) const noexcept;
    /** The level drawn at y: levelToY's inverse within the plot, dB (0 at the top,
        -100 at the bottom); -100 for a plot with no height. */
    float yToLevel (float y) const noexcept;

    /** The display tilt at a frequency, dB. */
    float tiltAt (double freqHz) const noexcept;

    /** Grid point i's x, pixels (frequencies capped at 20 kHz). */
    float gridPointX (int index) const noexcept;
    /** The displayed level of grid value `gridDb` at point i: plus tilt and lens, at most 0. */
    float displayedLevel (float gridDb, int index) const noexcept;
    /** Grid point i at a displayed level. */
    juce::Point<float> gridPoint (int index, float levelDb) const noexcept { return { gridPointX (index), levelToY (levelDb) }; }

    /** The displayed level at a frequency of a grid, interpolated, plus the tilt, at
        most 0 dB; -100 for an empty grid. No lens. */
    float levelAt (const std::vector<float>& grid, float freqHz) const noexcept;

    /** Each grid point on the screen, as displayed. */
    void screenPointsOf (const std::vector<float>& grid, std::vector<juce::Point<float>>& points) const;

    /** The smoothed curve through points (quadratic pieces through the midpoints);
        closed adds the area under it down to the plot's bottom. */
    void pathThrough (const std::vector<juce::Point<float>>& points, bool closed, juce::Path& path) const;

    /** The y at `x` of the curve `pathThrough` draws through `points` (x ascending):
        the quadratic piece over x solved exactly; the first or last point's y outside
        the points' span; 0 for no points. */
    static float yOnCurveThrough (const std::vector<juce::Point<float>>& points, float x) noexcept;

private:
    juce::Rectangle<int> area;
    float tilt = 0.0f, scale = 1.0f;
    const std::vector<float>* lens = nullptr;
    std::vector<float> gridX, gridTiltDb;
    int geometryWidth = -1, geometryLeft = -1;
    float geometryTilt = 0.0f;
};
