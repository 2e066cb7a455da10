/*
 * Decides where the header's and the overlays' texts go. placeTexts puts the buttons in a taken
 * list, then places the title, reference and balance line in that order. Each is moved down past
 * everything taken before it, and the lowest bottom is tracked. placeHeader may run it again
 * without the balance line. placeOverlays takes the header's bottom as the top of the overlay area
 * and places each overlay text inside it, clear of the texts placed before it, so the order of
 * calls sets which text wins room. keepClearOfTags gathers all the results for the peak tags.
 */
#include "SpectrumOverlayLayout.h"
#include "CursorPainter.h"
#include "HoverPainter.h"
#include "LensPainter.h"
#include "MaskingPainter.h"
#include "SpectrumHeaderLayout.h"

namespace
{
    SpectrumOverlayLayout::HeaderPlaces placeTexts (const SpectrumOverlayLayout::HeaderTexts& texts,
                                                    const std::vector<juce::Rectangle<float>>& buttons, int paneWidth, bool balanceShown,
                                                    float s)
    {
        std::vector<juce::Rectangle<float>> taken;
        SpectrumOverlayLayout::HeaderPlaces places;

        for (const auto& button : buttons)
        {
            taken.push_back (button);
            // bottom starts at 0 and reaches at least the lowest button's bottom.
            places.bottom = std::max (places.bottom, button.getBottom());
        }

        // Each placed box joins taken, so every later text moves clear of it; changing the order
        // of calls changes which text gets moved.
        const auto place = [&] (juce::Rectangle<float> wanted)
        {
            const auto clear = SpectrumHeaderLayout::placeClear (wanted, taken);
            taken.push_back (clear);
            places.bottom = std::max (places.bottom, clear.getBottom());
            return clear;
        };

        const auto widthOf = [] (const juce::String& text, float fontHeight)
        {
            return std::ceil (juce::Font (fontHeight).getStringWidthFloat (text));
        };

        // The box is the measured width rounded up plus 2 design px; at scale 1 it is 12 px high
        // at (32, 4).
        const juce::Rectangle<float> title { 32.0f * s, 4.0f * s, widthOf (texts.title, 10.0f * s) + 2.0f * s, 12.0f * s };

        // In the compact header the title is kept only if placeClear leaves it where it is;
        // otherwise it stays empty rather than dropping below the buttons.
        if (! texts.titleOnButtonRow)
            places.title = place (title);
        else if (SpectrumHeaderLayout::placeClear (title, taken) == title)
            places.title = place (title);

        if (texts.reference.has_value())
            places.ref = place ({ 32.0f * s, 17.0f * s, widthOf (*texts.reference, 9.0f * s) + 2.0f * s, 11.0f * s });

        if (balanceShown)
        {
            // Placed for the widest figures, so that the line does not hop as they change.
            const float width = std::min (widthOf ("TILT -00.0 dB/oct   SHARP 00.0 (approx)", 9.0f * s), 216.0f * s);
            // The line ends 6 design px in from the pane's right edge, but never left of 24 design
            // px: a 20 px pane at scale 1 gives 24 rather than 14.
            const float right = std::max ((float) paneWidth - 6.0f * s, 24.0f * s);
            places.balance = place ({ right - width, 31.0f * s, width, 11.0f * s });
        }

        return places;
    }
}

SpectrumOverlayLayout::HeaderPlaces SpectrumOverlayLayout::placeHeader (const HeaderTexts& texts, const std::vector<juce::Rectangle<float>>& buttons,
                                                                        int paneWidth, int plotBottom, bool cursorReadoutShown, float scale)
{
    const auto places = placeTexts (texts, buttons, paneWidth, texts.balanceShown, scale);

    // When the balance line pushes the header so low that the readout, 1 px below it, would pass
    // the plot's bottom, the header is placed again without that line.
    if (texts.balanceShown && cursorReadoutShown && places.bottom + 1.0f + CursorPainter::readoutHeight * scale > (float) plotBottom)
        return placeTexts (texts, buttons, paneWidth, false, scale);

    return places;
}

SpectrumOverlayLayout::OverlayPlaces SpectrumOverlayLayout::placeOverlays (const HeaderPlaces& header, const SpectrumPlot& plot,
                                                                           const OverlayTexts& texts)
{
    jassert (texts.cursors != nullptr);
    const auto& cursors = *texts.cursors;
    // Overlay texts start 1 px below the header's lowest edge.
    const float top = header.bottom + 1.0f;
    const float s = plot.getScale();
    const auto area = plot.getArea().toFloat().withTop (top);
    std::vector<juce::Rectangle<float>> taken;

    const auto place = [&] (juce::Rectangle<float> wanted, bool upwards)
    {
        // An empty wanted box stays empty and is still recorded in taken.
        const auto placed = wanted.isEmpty() ? wanted : SpectrumHeaderLayout::placeWithin (wanted, taken, area, upwards);
        taken.push_back (placed);
        return placed;
    };

    OverlayPlaces places;

    if (cursors.bothActive())
        places.readout = place (CursorPainter::readoutBox (plot, top), false);

    if (texts.mouse.has_value())
    {
        // The hover box is placed against the readout only, then recorded so that later texts move
        // clear of it.
        places.hover = placeHover (plot, *texts.mouse, places.readout, top, texts.hoverWidth);
        taken.push_back (places.hover);

        // Where the plot has no room for both, the box under the pointer hides the
        // readout while the pointer is there.
        if (places.hover.intersects (places.readout))
            taken.front() = places.readout = {};
    }

    if (texts.maskNamed != nullptr)
        places.mask = place (MaskingPainter::calloutBox (*texts.maskNamed, 32.0f * s, area.getBottom(), area.getRight() - 34.0f * s, s), true);

    // The labels sit 2 px below the readout, or below where a readout would be when none is shown.
    // They are computed even when cursorLabels is off.
    const auto labels = CursorPainter::labelBoxes (plot, cursors,
                                                   (places.readout.isEmpty() ? top + plot.px (CursorPainter::readoutHeight)
                                                                             : places.readout.getBottom()) + plot.px (2.0f));
    if (texts.cursorLabels)
    {
        places.labelA = place (labels.first, false);
        places.labelB = place (labels.second, false);
    }

    if (texts.lensName.has_value())
        places.lens = place (LensPainter::labelBox (*texts.lensName, 32.0f * s, area.getBottom(), s), true);

    return places;
}

juce::Rectangle<float> SpectrumOverlayLayout::placeHover (const SpectrumPlot& plot, juce::Point<float> mouse, juce::Rectangle<float> readout,
                                                          float headerBottom, float widthPx)
{
    const float top = std::max (headerBottom, readout.isEmpty() ? 0.0f : readout.getBottom() + 1.0f);
    const auto wanted = HoverPainter::boxFor (plot, mouse, top, widthPx);
    const auto area = plot.getArea().toFloat();
    const auto placed = SpectrumHeaderLayout::placeWithin (wanted, { readout }, area.withTop (top), true);
    // With no clear place, the wanted box's y is clamped into the plot, from below the top, so the
    // box covers something rather than vanishing.
    return placed.isEmpty() ? wanted.withY (std::max (area.getY(), std::min (wanted.getY(), area.getBottom() - wanted.getHeight()))) : placed;
}

std::vector<juce::Rectangle<float>> SpectrumOverlayLayout::keepClearOfTags (const std::vector<juce::Rectangle<float>>& buttons,
                                                                            const HeaderPlaces& header, const OverlayPlaces& places)
{
    // The buttons come first, then each shown text in a fixed order.
    auto keepClear = buttons;

    for (const auto& text : { header.title, header.ref, header.balance, places.readout, places.hover, places.labelA, places.labelB,
                              places.mask, places.lens })
        if (! text.isEmpty())
            keepClear.push_back (text);

    return keepClear;
}
