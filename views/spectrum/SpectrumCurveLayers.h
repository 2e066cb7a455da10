#pragma once

#include "LiveCurvePainter.h"
#include "SpectrumBackdropPainter.h"
#include "SpectrumCurves.h"
#include "ToneMatchPainter.h"

#include <optional>

/**
    The spectrum pane's curve layers with what they cache between frames: the backdrop,
    the live curve with its peak hold and the overlay picture of the reference curves,
    their corridor and the lens's shading, and the tone-match view. The pane tells it
    what to show in a `Scene`; it keeps the last painted lines, which the hover reads.
    [message thread]
*/
class SpectrumCurveLayers
{
public:
    /** What one paint shows. */
    struct Scene
    {
        const SpectrumPlot& plot;
        /** The pane's bounds. */
        juce::Rectangle<int> bounds;
        const SpectrumCurves& curves;
        /** The tone-match view is on (its scale's labels replace the level axis's). */
        bool toneMatch = false;
        bool showPeakHold = true;
        /** The reference overlay is on and there is a reference. */
        bool showReference = false;
        /** The lens's response, dB per grid point; empty without the lens. */
        const std::vector<float>& lensCurve;
        float tiltDbPerOct = 0.0f;
    };

    /** The background, the grid and the scales over the whole pane. */
    void paintBackdrop (juce::Graphics& g, const Scene& scene);

    /** The live curve and its peak hold, with the reference overlay and the lens's
        shading blended from a picture drawn once per change; the backdrop around them. */
    void paintLive (juce::Graphics& g, const Scene& scene);

    /** The tone-match view of the live curve against the reference; false, with the
        backdrop and a message painted, while there is no live curve to compare. */
    bool paintToneMatch (juce::Graphics& g, const Scene& scene);

    /** The levels the live curve and the tone-match difference were last painted at (LiveCurvePainter, ToneMatchPainter). */
    std::optional<float> drawnLevelAt (const SpectrumPlot& plot, float x) const noexcept { return liveCurve.drawnLevelAt (plot, x); }
    std::optional<float> drawnDifferenceAt (const SpectrumPlot& plot, float x) const noexcept { return toneMatch.drawnDifferenceAt (plot, x); }

    /** Everything cached is painted again at the next paint (the pane's scale changed). */
    void invalidate() noexcept
    {
        backdrop.invalidate();
        liveCurve.invalidateBackdrop();
        toneMatch.invalidateBackdrop();
    }

private:
    /** Brings the copies the overlay picture and the tone match's backdrop are drawn from
        up to date, invalidating those when the curves changed. */
    void updateFixedCurves (const Scene& scene);

    SpectrumBackdropPainter backdrop;
    LiveCurvePainter liveCurve;
    ToneMatchPainter toneMatch;

    // What the overlay picture (reference curve, corridor, lens shading) was drawn for.
    std::vector<float> layerRefCurve, layerCorridorMin, layerCorridorMax, layerLensCurve;
    float layerTiltDbPerOct = 0.0f;
    bool overlayHasRef = false, overlayHasLens = false;
};
