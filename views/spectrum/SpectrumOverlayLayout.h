#pragma once

#include "HoverPainter.h"
#include "MaskingRadar.h"
#include "MeasurementCursors.h"
#include "SpectrumPlot.h"

#include <optional>
#include <vector>

/**
    Where the spectrum pane's texts go, so that none covers another at any pane size:
    the header's texts among the buttons, the overlays' texts below the header (the
    cursors' readout and labels, the hover box, the masking callout and the lens
    label), and what the peak tags must keep clear of. Boxes are in the pane's
    coordinates; an empty box is a text not shown. [message thread]
*/
struct SpectrumOverlayLayout
{
    /** What the header shows. */
    struct HeaderTexts
    {
        juce::String title;
        /** "REF: " and the active reference's name; none when no reference is shown. */
        std::optional<juce::String> reference;
        /** The TILT / SHARP line. */
        bool balanceShown = false;
        /** The compact header: the title only where it fits beside the buttons on their
            row, else left out. */
        bool titleOnButtonRow = false;
    };

    /** Where the header's texts went (their text boxes) and the lowest edge of them
        and of the buttons. */
    struct HeaderPlaces
    {
        juce::Rectangle<float> title, ref, balance;
        float bottom = 0.0f;
    };

    /** What is drawn over the plot. */
    struct OverlayTexts
    {
        const MeasurementCursors* cursors = nullptr;
        /** The pointer, while it is over the plot, and the hover box's width there. */
        std::optional<juce::Point<float>> mouse;
        float hoverWidth = HoverPainter::minBoxWidthPx;
        /** The region the masking callout names, while the radar is shown. */
        const std::optional<MaskingRadar::Region>* maskNamed = nullptr;
        /** The lens's system name, while the lens is shown. */
        std::optional<juce::String> lensName;
        /** The cursors' letter labels (left out in the compact header). */
        bool cursorLabels = true;
    };

    struct OverlayPlaces
    {
        juce::Rectangle<float> readout, hover, labelA, labelB, mask, lens;
    };

    /** The header's texts among `buttons` (the visible buttons' bounds): the title at
        (32, 4), the reference's name below it, the TILT / SHARP line right-aligned at
        y 31, each moved down clear of the buttons and of the texts before it. Where
        the plot is too short for the cursors' readout (`cursorReadoutShown`) below the
        whole header, the readout takes the TILT / SHARP line's place. Places and sizes
        are at the design scale, times the pane's `scale`. */
    static HeaderPlaces placeHeader (const HeaderTexts& texts, const std::vector<juce::Rectangle<float>>& buttons, int paneWidth,
                                     int plotBottom, bool cursorReadoutShown, float scale = 1.0f);

    /** The overlays' texts below `header`, in order of what matters most where the
        plot is too small for all of them: the cursors' readout, the hover box, the
        masking callout, the cursors' labels, the lens label. One with no room left is
        empty. */
    static OverlayPlaces placeOverlays (const HeaderPlaces& header, const SpectrumPlot& plot, const OverlayTexts& texts);

    /** Where the hover box goes for a pointer position: right of the pointer, or left of
        it near the plot's right edge; below `headerBottom` (the header's first free row)
        and `readout` (the cursors' readout, empty if none), over the plot's bottom
        rather than nowhere. */
    static juce::Rectangle<float> placeHover (const SpectrumPlot& plot, juce::Point<float> mouse, juce::Rectangle<float> readout,
                                              float headerBottom, float widthPx = HoverPainter::minBoxWidthPx);

    /** What the peak tags keep clear of: `buttons`, then every text of `header` and
        `places` that is shown. */
    static std::vector<juce::Rectangle<float>> keepClearOfTags (const std::vector<juce::Rectangle<float>>& buttons,
                                                                const HeaderPlaces& header, const OverlayPlaces& places);
};
