#include "SpectrumOverlayLayout.h"
#include "CursorPainter.h"
#include "HoverPainter.h"
#include "LensPainter.h"
#include "MaskingPainter.h"
#include "SpectrumHeaderLayout.h"

namespace
{
    SpectrumOverlayLayout::HeaderPlaces placeTexts (const SpectrumOverlayLayout::HeaderTexts& texts,
                                                    const std::vector<juce::Rectangle<float>>& buttons, int paneWidth, bool balanceShown)
    {
        std::vector<juce::Rectangle<float>> taken;
        SpectrumOverlayLayout::HeaderPlaces places;

        for (const auto& button : buttons)
        {
            taken.push_back (button);
            places.bottom = std::max (places.bottom, button.getBottom());
        }

        const auto place = [&] (juce::Rectangle<float> wanted)
        {
            const auto clear = SpectrumHeaderLayout::placeClear (wanted, taken);
            taken.push_back (clear);
            places.bottom = std::max (places.bottom, clear.getBottom());
            return clear;
        };

        places.title = place ({ 32.0f, 4.0f, std::ceil (juce::Font (10.0f).getStringWidthFloat (texts.title)) + 2.0f, 12.0f });

        if (texts.reference.has_value())
            places.ref = place ({ 32.0f, 17.0f, std::ceil (juce::Font (9.0f).getStringWidthFloat (*texts.reference)) + 2.0f, 11.0f });

        if (balanceShown)
        {
            // Placed for the widest figures, so that the line does not hop as they change.
            const float width = std::min (std::ceil (juce::Font (9.0f).getStringWidthFloat ("TILT -00.0 dB/oct   SHARP 00.0 (approx)")), 216.0f);
            const float right = (float) std::max (paneWidth - 4, 26) - 2.0f;
            places.balance = place ({ right - width, 31.0f, width, 11.0f });
        }

        return places;
    }
}

SpectrumOverlayLayout::HeaderPlaces SpectrumOverlayLayout::placeHeader (const HeaderTexts& texts, const std::vector<juce::Rectangle<float>>& buttons,
                                                                        int paneWidth, int plotBottom, bool cursorReadoutShown)
{
    const auto places = placeTexts (texts, buttons, paneWidth, texts.balanceShown);

    if (texts.balanceShown && cursorReadoutShown && places.bottom + 1.0f + CursorPainter::readoutHeight > (float) plotBottom)
        return placeTexts (texts, buttons, paneWidth, false);

    return places;
}

SpectrumOverlayLayout::OverlayPlaces SpectrumOverlayLayout::placeOverlays (const HeaderPlaces& header, const SpectrumPlot& plot,
                                                                           const OverlayTexts& texts)
{
    jassert (texts.cursors != nullptr);
    const auto& cursors = *texts.cursors;
    const float top = header.bottom + 1.0f;
    const auto area = plot.getArea().toFloat().withTop (top);
    std::vector<juce::Rectangle<float>> taken;

    const auto place = [&] (juce::Rectangle<float> wanted, bool upwards)
    {
        const auto placed = wanted.isEmpty() ? wanted : SpectrumHeaderLayout::placeWithin (wanted, taken, area, upwards);
        taken.push_back (placed);
        return placed;
    };

    OverlayPlaces places;

    if (cursors.bothActive())
        places.readout = place (CursorPainter::readoutBox (plot, top), false);

    if (texts.mouse.has_value())
    {
        places.hover = placeHover (plot, *texts.mouse, places.readout, top, texts.hoverWidth);
        taken.push_back (places.hover);

        // Where the plot has no room for both, the box under the pointer hides the
        // readout while the pointer is there.
        if (places.hover.intersects (places.readout))
            taken.front() = places.readout = {};
    }

    if (texts.maskNamed != nullptr)
        places.mask = place (MaskingPainter::calloutBox (*texts.maskNamed, 32.0f, area.getBottom(), area.getRight() - 34.0f), true);

    const auto labels = CursorPainter::labelBoxes (plot, cursors,
                                                   (places.readout.isEmpty() ? top + CursorPainter::readoutHeight : places.readout.getBottom()) + 2.0f);
    places.labelA = place (labels.first, false);
    places.labelB = place (labels.second, false);

    if (texts.lensName.has_value())
        places.lens = place (LensPainter::labelBox (*texts.lensName, 32.0f, area.getBottom()), true);

    return places;
}

juce::Rectangle<float> SpectrumOverlayLayout::placeHover (const SpectrumPlot& plot, juce::Point<float> mouse, juce::Rectangle<float> readout,
                                                          float headerBottom, float widthPx)
{
    const float top = std::max (headerBottom, readout.isEmpty() ? 0.0f : readout.getBottom() + 1.0f);
    const auto wanted = HoverPainter::boxFor (plot, mouse, top, widthPx);
    const auto area = plot.getArea().toFloat();
    const auto placed = SpectrumHeaderLayout::placeWithin (wanted, { readout }, area.withTop (top), true);
    return placed.isEmpty() ? wanted.withY (std::max (area.getY(), std::min (wanted.getY(), area.getBottom() - wanted.getHeight()))) : placed;
}

std::vector<juce::Rectangle<float>> SpectrumOverlayLayout::keepClearOfTags (const std::vector<juce::Rectangle<float>>& buttons,
                                                                            const HeaderPlaces& header, const OverlayPlaces& places)
{
    auto keepClear = buttons;

    for (const auto& text : { header.title, header.ref, header.balance, places.readout, places.hover, places.labelA, places.labelB,
                              places.mask, places.lens })
        if (! text.isEmpty())
            keepClear.push_back (text);

    return keepClear;
}
