#pragma once

#include "SpectrumPlot.h"
#include "../paint/CurveColumns.h"
#include "../paint/CurveRaster.h"
#include "../paint/SparseOverlay.h"
#include "../paint/TextStamps.h"

#include <array>
#include <functional>
#include <optional>

/**
    Paints the live spectrum: the smoothed curve's gradient fill, its three-band
    glow and its line, and the peak-hold line, column by column into an image over
    a cached backdrop (CurveRaster), copied onto the pane in one go; and the peak
    tags, each placed clear of the pane's controls.

    The painter keeps the raster, its backdrop and its working buffers between
    frames, so that a repaint allocates nothing of its own. [message thread]
*/
class LiveCurvePainter
{
public:
    /** A tag's peak: where it is (pixels), its frequency and displayed level. */
    struct Peak
    {
        float x = 0.0f;
        float y = 0.0f;
        float freqHz = 0.0f;
        float levelDb = 0.0f;
    };

    /** Peak tags: candidates need this level (displayed dB), this many grid points of
        clearance on either side and this distance (pixels at the design scale) from louder tags. */
    static constexpr float tagFloorDb = -65.0f;
    static constexpr int tagNeighbourhood = 8;
    static constexpr float tagSpacingPx = 50.0f;
    static constexpr int maxTags = 4;
    /** A tagged peak stands this far above the median level within half an octave
        (24 display points) either side. */
    static constexpr int tagProminenceSpan = DisplayGrid::pointsPerOctave / 2;
    static constexpr float tagProminenceDb = 10.0f;

    /** Up to `maxTags` peaks of a display grid to tag, loudest first, as displayed on
        `plot` (tilt and lens added); none for an empty grid. */
    static std::vector<Peak> findPeaks (const SpectrumPlot& plot, const std::vector<float>& grid);

    /** The curve follows the upper envelope of the display points within this many
        pixels: where the points are denser than that (below about 1200 px of plot),
        neighbouring bins that differ by tens of dB draw the louder one, as
        analysers do, instead of a needle per pixel column. */
    static constexpr float envelopeRadiusPx = 3.0f;

    /** Paints the live curve (and the peak hold, when given), display grids as the
        pane shows them (smoothed or not), over `area` (component pixels) at `scale`
        physical pixels per component pixel. `paintBackdrop`
        paints what lies under the curve there (the background and the scales'
        labels); it is called only when the area or the scale changed. `paintOverlay`,
        when given, paints what lies over the curves and changes seldom (reference
        curves, shading); it is called when the area or the scale changed or after
        `invalidateOverlay`, and its picture is blended onto every frame. */
    void paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> area, float scale,
                const std::vector<float>& liveGrid, const std::vector<float>* peakHoldGrid,
                const std::function<void (juce::Graphics&)>& paintBackdrop,
                const std::function<void (juce::Graphics&)>& paintOverlay = {});

    /** The level the live curve's line was last painted at, at `x` (component pixels):
        its points after the envelope, read along the same smoothed path, dB with tilt,
        lens and the plot's clamping as drawn. Empty before the first paint. */
    std::optional<float> drawnLevelAt (const SpectrumPlot& plot, float x) const noexcept;

    /** The next `paint` with an overlay repaints the overlay's picture. */
    void invalidateOverlay() noexcept { overlayStale = true; }
    /** The next `paint` repaints the backdrop and the overlay (the pane's scale changed). */
    void invalidateBackdrop() noexcept { backdropStale = overlayStale = true; }

    /** Where a peak's 48 x 14 tag goes: centred over the peak with its bottom 8 px
        above it, inside the plot horizontally and not above its top; then, while it
        overlaps one of the `numKeepClear` rectangles, moved to 2 px below that
        rectangle. Sizes and gaps are at the design scale, times the pane's `scale`. */
    static juce::Rectangle<float> placeTag (juce::Point<float> peak, juce::Rectangle<float> plot,
                                            const juce::Rectangle<float>* keepClear, int numKeepClear, float scale = 1.0f) noexcept;

    /** At most this many rectangles to keep clear, the tags included. */
    static constexpr int maxKeepClear = 32;

    /** Where each peak's tag goes, in the given order (at most `maxKeepClear`): each
        placed by `placeTag` clear of the rectangles and of the tags before it; a tag
        pushed below the plot is left out (an empty rectangle). */
    static std::array<juce::Rectangle<float>, maxKeepClear> placeTags (const std::vector<Peak>& peaks, juce::Rectangle<float> plot,
                                                                       const juce::Rectangle<float>* keepClear, int numKeepClear,
                                                                       float scale = 1.0f) noexcept;

    /** A tag's label: "440 Hz" below 1 kHz (whole hertz, truncated), "2.5 kHz" from there. */
    static juce::String tagLabel (float freqHz);

    /** Paints a tag ("440 Hz", "2.5 kHz") with its pointer where `placeTags` puts it. */
    static void paintTags (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<Peak>& peaks,
                           const juce::Rectangle<float>* keepClear, int numKeepClear, TextStamps& texts);

private:
    /** Sizes the raster to `area` at `scale`, repainting its backdrop and the fill's
        row colours when either changed. */
    void prepare (const SpectrumPlot& plot, juce::Rectangle<int> area, float scale, const std::function<void (juce::Graphics&)>& paintBackdrop);
    /** `columns`: the extent over the raster's columns of the smoothed curve through a grid, as displayed. */
    void columnsOf (const SpectrumPlot& plot, const std::vector<float>& grid);

    CurveRaster raster;
    CurveColumns columns;
    SparseOverlay overlay;
    bool overlayStale = true, backdropStale = true;

    // Working buffers, kept between frames.
    std::vector<juce::Point<float>> points, envelope, flatPoints;
    std::vector<juce::Point<float>> linePoints;   // the live curve's, as last painted
    juce::Path path;
};
