/*
 * Builds the header's strings (title, reference line, balance line, replay title) and paints the
 * title, reference and balance texts in the boxes the overlay layout chose, each over a rounded
 * dark backing. paint draws only the texts whose box is non-empty, and the reference also needs a
 * name. The balance line is composed here from the measured tilt and sharpness, so callers pass
 * the numbers rather than a string. Every text goes through the caller's TextStamps at the pane's
 * scale.
 */
#include "SpectrumHeaderPainter.h"
#include "SpectrumColours.h"
#include "../paint/NumberText.h"

juce::String SpectrumHeaderPainter::title (bool toneMatchShown, SpectrumViewState::Averaging averaging)
{
    return toneMatchShown ? juce::String (toneMatchTitle) : "SPECTRUM  [" + SpectrumViewState::speedName (averaging) + "]";
}

juce::String SpectrumHeaderPainter::referenceText (const juce::String& referenceName)
{
    return "REF: " + referenceName;
}

juce::String SpectrumHeaderPainter::balanceText (std::optional<float> tiltDbPerOct, float sharpness)
{
    // With no tilt figure the line shows the dash in place of the number and its unit; SHARP
    // always has a figure.
    const auto tilt = tiltDbPerOct.has_value() ? fixedText (*tiltDbPerOct, 1) + " dB/oct" : juce::String::fromUTF8 (noTiltText);
    return "TILT " + tilt + "   SHARP " + fixedText (sharpness, 1) + " (approx)";
}

void SpectrumHeaderPainter::paint (juce::Graphics& g, const SpectrumOverlayLayout::HeaderPlaces& places,
                                   const SpectrumOverlayLayout::HeaderTexts& header, std::optional<float> tiltDbPerOct, float sharpness,
                                   TextStamps& texts, float scale)
{
    const juce::Colour text (SpectrumColours::textArgb);


    if (! places.title.isEmpty())
    {
        paintBacking (g, places.title, scale);
        // The drawn box is widened to at least 160 design px. The text is left-justified, so the
        // extra width lies to its right and the text starts where the layout put it.
        texts.draw (g, header.title, places.title.withWidth (std::max (places.title.getWidth(), 160.0f * scale)).toNearestInt(),
                    juce::Font (10.0f * scale), text, juce::Justification::centredLeft);
    }

    // A box alone is not enough: without a reference name nothing is drawn, not even the backing.
    if (! places.ref.isEmpty() && header.reference.has_value())
    {
        paintBacking (g, places.ref, scale);
        texts.draw (g, *header.reference, places.ref.withWidth (std::max (places.ref.getWidth(), 200.0f * scale)).toNearestInt(),
                    juce::Font (9.0f * scale), juce::Colour (SpectrumColours::referenceArgb).withAlpha ((juce::uint8) 0xE6),
                    juce::Justification::centredLeft);
    }

    if (! places.balance.isEmpty())
    {
        paintBacking (g, places.balance, scale);
        // The text is drawn in a fixed 216 design px box ending at the placed box's right edge,
        // right-justified, so the figures stay aligned on that edge whatever width the layout
        // reserved.
        const auto right = places.balance.getRight();
        const float width = 216.0f * scale;
        texts.draw (g, balanceText (tiltDbPerOct, sharpness),
                    juce::Rectangle<float> (right - width, places.balance.getY(), width, 11.0f * scale).toNearestInt(), juce::Font (9.0f * scale),
                    text.withAlpha ((juce::uint8) 0xB3), juce::Justification::centredRight);
    }
}

void SpectrumHeaderPainter::paintBacking (juce::Graphics& g, juce::Rectangle<float> textBox, float scale)
{
    // The text boxes are 1 px taller than the ink; the backing reaches past them sideways.
    g.setColour (juce::Colour (SpectrumColours::textBackingArgb));
    // Grown 2 design px left and right but not vertically, with a corner radius of the same size.
    g.fillRoundedRectangle (textBox.expanded (2.0f * scale, 0.0f), 2.0f * scale);
}

juce::String SpectrumHeaderPainter::replayTitle (double seconds)
{
    // Negative times read as 0 and fractions are dropped: 83.4 s gives 83, so 0 hours, 1 minute,
    // 23 s; 3723 s gives 1, 2 and 3.
    const auto whole = (juce::int64) std::max (0.0, std::floor (seconds));
    const auto hours = whole / 3600, minutes = (whole / 60) % 60, secs = whole % 60;
    const auto twoDigits = [] (juce::int64 n) { return juce::String (n).paddedLeft ('0', 2); };

    // Minutes are zero-padded only after an hour figure, giving "REPLAY 1:23" but "REPLAY
    // 1:02:03".
    return "REPLAY " + (hours > 0 ? juce::String (hours) + ":" + twoDigits (minutes) : juce::String (minutes)) + ":" + twoDigits (secs);
}
