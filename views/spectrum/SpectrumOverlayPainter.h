#pragma once

#include "LiveCurvePainter.h"
#include "MaskingRadar.h"
#include "MeasurementCursors.h"
#include "SpectrumCurves.h"
#include "SpectrumNotice.h"
#include "SpectrumOverlayLayout.h"
#include "../paint/TextStamps.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/**
    What the spectrum pane draws over its curves, in this order: the reference and the
    lens's shading where the curve's raster did not bring them, the peak tags, the lens
    label, the masking radar, the measurement cursors, the header texts, a notice and
    the hover readout. Every text goes where SpectrumOverlayLayout places it, clear of
    the others and of the buttons. [message thread]
*/
struct SpectrumOverlayPainter
{
    /** What one paint shows over the curves. */
    struct Scene
    {
        explicit Scene (const SpectrumPlot& plotToPaint) : plot (plotToPaint) {}

        const SpectrumPlot& plot;
        /** The visible buttons' bounds. */
        std::vector<juce::Rectangle<float>> buttons;
        SpectrumOverlayLayout::HeaderTexts header;
        SpectrumOverlayLayout::HeaderPlaces headerPlaces;
        std::optional<float> tiltDbPerOct;
        float sharpness = 0.0f;

        /** The live curve's overlays are shown: tags, lens, radar (and the reference and
            lens shading unless `curveRasterDrewThem`). */
        bool overlays = false;
        bool curveRasterDrewThem = false;
        /** The compact header: no tags, callout or labels over the plot. */
        bool compact = false;

        /** The curves with the reference and its corridor, when the reference is shown. */
        const SpectrumCurves* reference = nullptr;
        std::vector<LiveCurvePainter::Peak> peaks;
        /** The lens's response and name, when the lens is shown. */
        const std::vector<float>* lensCurve = nullptr;
        juce::String lensName;
        /** The masking radar's regions and the one its callout names, when the radar is shown. */
        const std::vector<MaskingRadar::Region>* maskRegions = nullptr;
        std::optional<MaskingRadar::Region> maskNamed;

        const MeasurementCursors* cursors = nullptr;
        /** The grid the cursors' dots sit on. */
        const std::vector<float>* shownGrid = nullptr;
        /** The pointer over the plot, with the hover readout's text and curve name. */
        std::optional<juce::Point<float>> mouse;
        juce::String hoverText;
        const char* hoverCurve = "display";
        int paneHeight = 0;

        const SpectrumNotice* notice = nullptr;
        juce::int64 nowMs = 0;
    };

    static void paint (juce::Graphics& g, const Scene& scene, TextStamps& texts);
};
