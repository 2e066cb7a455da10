/*
 * Paints what lies over the spectrum curves from one Scene. It first places the overlay texts with
 * SpectrumOverlayLayout, then draws the reference, peak tags, lens, masking, cursors, header,
 * notice and hover box in that order, each later one over the earlier ones. scene.overlays gates
 * the reference, tags, lens and masking. The compact view leaves out the tags, the lens name, the
 * masking callout and the cursor labels.
 */
#include "SpectrumOverlayPainter.h"

#include "CursorPainter.h"
#include "HoverPainter.h"
#include "LensPainter.h"
#include "MaskingPainter.h"
#include "ReferencePainter.h"
#include "SpectrumHeaderPainter.h"

void SpectrumOverlayPainter::paint (juce::Graphics& g, const Scene& scene, TextStamps& texts)
{
    const auto& plot = scene.plot;
    const float scale = plot.getScale();
    // The lens and the masking radar need both overlays on and their data present.
    const bool lensShown = scene.overlays && scene.lensCurve != nullptr;
    const bool maskShown = scene.overlays && scene.maskRegions != nullptr;

    SpectrumOverlayLayout::OverlayTexts overlayTexts;
    overlayTexts.cursors = scene.cursors;
    overlayTexts.mouse = scene.mouse;

    // The hover box's width is measured only while the pointer is over the plot.
    if (scene.mouse.has_value())
        overlayTexts.hoverWidth = HoverPainter::boxWidthFor (scene.hoverCurve, scale);
    // In compact view no callout box is reserved; the radar itself is still painted, with an empty
    // callout place.
    overlayTexts.maskNamed = maskShown && ! scene.compact ? &scene.maskNamed : nullptr;
    overlayTexts.cursorLabels = ! scene.compact;

    if (lensShown && ! scene.compact)
        overlayTexts.lensName = scene.lensName;

    // Places are computed before any drawing, so the peak tags can avoid every text box.
    const auto places = SpectrumOverlayLayout::placeOverlays (scene.headerPlaces, plot, overlayTexts);

    if (scene.overlays)
    {
        // Skipped when the curve raster has already drawn the reference; the lens shading below is
        // handled the same way.
        if (scene.reference != nullptr && ! scene.curveRasterDrewThem)
            ReferencePainter::paint (g, plot, scene.reference->getReference(), scene.reference->getCorridorMin(),
                                     scene.reference->getCorridorMax());

        if (! scene.compact)
        {
            // Tags keep clear of the buttons and of every shown text, both header and overlay.
            const auto keepClear = SpectrumOverlayLayout::keepClearOfTags (scene.buttons, scene.headerPlaces, places);
            LiveCurvePainter::paintTags (g, plot, scene.peaks, keepClear.data(), (int) keepClear.size(), texts);
        }

        if (lensShown && ! scene.curveRasterDrewThem)
            LensPainter::paintShading (g, plot, *scene.lensCurve);

        if (overlayTexts.lensName.has_value())
            LensPainter::paintLabel (g, *overlayTexts.lensName, places.lens, texts, scale);

        if (maskShown)
            MaskingPainter::paint (g, plot, *scene.maskRegions, scene.maskNamed, places.mask, texts);
    }

    // Drawn when either cursor is active and a shown grid exists, even with overlays off.
    if (scene.cursors != nullptr && scene.shownGrid != nullptr && (scene.cursors->a.active || scene.cursors->b.active))
        CursorPainter::paint (g, plot, *scene.cursors, *scene.shownGrid, places.readout, places.labelA, places.labelB, texts);

    // The header is drawn after the overlays, so it lies over tags and cursor lines.
    SpectrumHeaderPainter::paint (g, scene.headerPlaces, scene.header, scene.tiltDbPerOct, scene.sharpness, texts, scale);

    if (scene.notice != nullptr)
        scene.notice->paint (g, plot, scene.nowMs);

    // The hover box is drawn last, over everything else.
    if (scene.mouse.has_value())
        HoverPainter::paint (g, plot, *scene.mouse, scene.hoverText, scene.paneHeight, places.hover);
}
