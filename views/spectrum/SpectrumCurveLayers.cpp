/*
 * Paints the spectrum pane's curve layers from a Scene, keeping copies of the reference, corridor,
 * lens and tilt so that cached pictures are redrawn only when those change. paintBackdrop paints
 * the whole backdrop. paintLive and paintToneMatch paint the backdrop only around an area grown
 * past the plot, then hand their painter the curves and a callback that draws the uncached
 * backdrop into its layer. Both first call updateFixedCurves, which invalidates the live painter's
 * overlay and the tone match's backdrop when any copy is out of date.
 */
#include "SpectrumCurveLayers.h"

#include "LensPainter.h"
#include "ReferencePainter.h"

void SpectrumCurveLayers::paintBackdrop (juce::Graphics& g, const Scene& scene)
{
    backdrop.paint (g, scene.plot, scene.bounds, scene.toneMatch);
}

void SpectrumCurveLayers::paintLive (juce::Graphics& g, const Scene& scene)
{
    // The glow reaches 4.5 px past the curve, which may run along the plot's edges.
    const auto& plot = scene.plot;
    // Grown by 6 px, more than the glow's 4.5 px reach, and clipped to the pane so the area never
    // leaves it.
    const auto area = plot.getArea().expanded (6).getIntersection (scene.bounds);
    backdrop.paintAround (g, plot, scene.bounds, scene.toneMatch, area);

    // The reference curves, their corridor and the lens's shading change only with the
    // references and the lens: the raster blends them from a picture drawn once.
    const bool lensShading = ! scene.lensCurve.empty();
    // The overlay lambda below draws from these layer copies, not from the scene, so they must be
    // current before the live painter runs.
    updateFixedCurves (scene);

    // Turning the reference or the lens shading on or off changes what the overlay picture holds
    // without changing any curve, so that alone must also invalidate it.
    if (scene.showReference != overlayHasRef || lensShading != overlayHasLens)
    {
        overlayHasRef = scene.showReference;
        overlayHasLens = lensShading;
        liveCurve.invalidateOverlay();
    }

    // Stays empty when neither the reference nor the lens shading is shown, so the live painter is
    // given no overlay to draw.
    std::function<void (juce::Graphics&)> paintOverlay;

    if (overlayHasRef || overlayHasLens)
        paintOverlay = [this, &plot] (juce::Graphics& layer)
        {
            if (overlayHasRef)
                ReferencePainter::paint (layer, plot, layerRefCurve, layerCorridorMin, layerCorridorMax);

            if (overlayHasLens)
                LensPainter::paintShading (layer, plot, layerLensCurve);
        };

    const bool toneMatchScale = scene.toneMatch;
    // The peak hold is passed as null when it is hidden; the backdrop callback captures the
    // tone-match flag by value.
    liveCurve.paint (g, plot, area, g.getInternalContext().getPhysicalPixelScaleFactor(), scene.curves.getLive(),
                     scene.showPeakHold ? &scene.curves.getPeakHold() : nullptr,
                     [&plot, toneMatchScale] (juce::Graphics& layer) { SpectrumBackdropPainter::paintUncached (layer, plot, toneMatchScale); },
                     paintOverlay);
}

bool SpectrumCurveLayers::paintToneMatch (juce::Graphics& g, const Scene& scene)
{
    const auto& plot = scene.plot;
    const auto& live = scene.curves.getLive();
    const auto& ref = scene.curves.getReference();

    // A missing reference or a grid size that differs from the live curve's leaves nothing to
    // subtract, so the full backdrop and the waiting text are painted and false tells the caller.
    if (live.empty() || live.size() != ref.size())
    {
        backdrop.paint (g, plot, scene.bounds, scene.toneMatch);
        SpectrumBackdropPainter::writeMessage (g, plot, SpectrumBackdropPainter::waitingText);
        return false;
    }

    // The difference's line (1.5 px) may run along the plot's edges.
    const auto area = plot.getArea().expanded (2).getIntersection (scene.bounds);
    backdrop.paintAround (g, plot, scene.bounds, scene.toneMatch, area);

    updateFixedCurves (scene);
    const bool toneMatchScale = scene.toneMatch;
    toneMatch.paint (g, plot, area, g.getInternalContext().getPhysicalPixelScaleFactor(), live, ref,
                     scene.curves.getCorridorMin(), scene.curves.getCorridorMax(),
                     [&plot, toneMatchScale] (juce::Graphics& layer) { SpectrumBackdropPainter::paintUncached (layer, plot, toneMatchScale); });
    return true;
}

void SpectrumCurveLayers::updateFixedCurves (const Scene& scene)
{
    const auto& ref = scene.curves.getReference();
    const auto& lows = scene.curves.getCorridorMin();
    const auto& highs = scene.curves.getCorridorMax();

    // Element-wise vector comparisons: each paint costs a comparison, and the copies are made only
    // on a change.
    if (ref != layerRefCurve || lows != layerCorridorMin || highs != layerCorridorMax || scene.lensCurve != layerLensCurve
        || scene.tiltDbPerOct != layerTiltDbPerOct)
    {
        layerTiltDbPerOct = scene.tiltDbPerOct;
        layerRefCurve = ref;
        layerCorridorMin = lows;
        layerCorridorMax = highs;
        layerLensCurve = scene.lensCurve;
        // Both caches are invalidated whichever view is shown, so switching views later never
        // finds a picture drawn from old curves.
        liveCurve.invalidateOverlay();
        toneMatch.invalidateBackdrop();
    }
}
