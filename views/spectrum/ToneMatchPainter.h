#pragma once

#include "SpectrumPlot.h"
#include "../paint/CurveColumns.h"
#include "../paint/CurveRaster.h"

#include <functional>
#include <optional>

/**
    Paints the tone-match view (DELTA): the live spectrum minus the reference on a
    +/-24 dB scale about the plot's middle, with its 0, +/-6 and +/-12 dB lines and
    labels, the corridor relative to the reference, and the difference's area and
    line.

    The difference changes with every frame; the lines, the labels and the corridor
    change only with the size and the references. So the painter keeps those in the
    backdrop of a raster (CurveRaster) and paints only the difference's area and line
    into it, column by column, copied onto the pane in one go. It keeps the raster
    and its working buffers between frames. [message thread]
*/
class ToneMatchPainter
{
public:
    /** Paints the view over `area` (component pixels) at `scale` physical pixels per
        component pixel. `live` and `refCurve` are display grids of the same length, and
        the corridor's edges are that long or empty (the caller checks). `paintBackdrop`
        paints what lies under the view there (the background and the scales' labels);
        it and the lines and corridor are painted again only when the area or the scale
        changed, or after `invalidateBackdrop`. */
    void paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> area, float scale,
                const std::vector<float>& live, const std::vector<float>& refCurve,
                const std::vector<float>& corridorMin, const std::vector<float>& corridorMax,
                const std::function<void (juce::Graphics&)>& paintBackdrop);

    /** The difference the line was last painted at, at `x` (component pixels), read
        along the same smoothed path, dB (within the +/-24 dB the scale shows). Empty
        before the first paint. */
    std::optional<float> drawnDifferenceAt (const SpectrumPlot& plot, float x) const noexcept;

    /** The next `paint` repaints the backdrop: for a change of reference or corridor. */
    void invalidateBackdrop() noexcept { backdropStale = true; }

    /** The 0, +/-6 and +/-12 dB lines and the corridor relative to the reference:
        what lies under the difference and changes only with the references. */
    static void paintFixedParts (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& refCurve,
                                 const std::vector<float>& corridorMin, const std::vector<float>& corridorMax);

    /** The difference scale's labels, in the level axis's place left of the plot:
        +12, 0 and -12 dB, and +/-6 where the plot is tall enough to keep them apart. */
    static void paintScale (juce::Graphics& g, const SpectrumPlot& plot);

private:
    CurveRaster raster;
    bool backdropStale = true;
    CurveColumns columns;

    // Working buffers, kept between frames.
    std::vector<juce::Point<float>> points, flatPoints;
    juce::Path path;
};
