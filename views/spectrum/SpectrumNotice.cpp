/*
 * Holds one timed notice text and the time it started. show replaces it. current returns it only
 * during its showMs window. expire clears it after that window, reporting true just once so the
 * pane repaints once. paint draws what current returns. All times come from the caller's clock.
 */
#include "SpectrumNotice.h"

void SpectrumNotice::show (const juce::String& newText, juce::int64 nowMs)
{
    text = newText;
    shownAtMs = nowMs;
}

juce::String SpectrumNotice::current (juce::int64 nowMs) const
{
    // The window runs from shownAtMs up to but not including shownAtMs + 2500. A time before
    // shownAtMs shows nothing.
    return text.isNotEmpty() && nowMs >= shownAtMs && nowMs - shownAtMs < showMs ? text : juce::String();
}

bool SpectrumNotice::expire (juce::int64 nowMs) noexcept
{
    // Clearing the text makes later calls return false, so the true result comes only once.
    if (text.isEmpty() || current (nowMs).isNotEmpty())
        return false;

    text.clear();
    return true;
}

void SpectrumNotice::paint (juce::Graphics& g, const SpectrumPlot& plot, juce::int64 nowMs) const
{
    const auto shown = current (nowMs);

    if (shown.isEmpty())
        return;

    const juce::Font font (plot.px (12.0f), juce::Font::bold);
    const auto area = plot.getArea().toFloat();
    // The width is the text plus 16 design px, capped at the plot's width. The box is centred 35%
    // of the way down the plot.
    const float width = std::min (font.getStringWidthFloat (shown) + plot.px (16.0f), area.getWidth());
    const auto box = juce::Rectangle<float> (width, plot.px (20.0f)).withCentre ({ area.getCentreX(), area.getY() + area.getHeight() * 0.35f });

    g.setColour (juce::Colour (0xE0101014));
    g.fillRoundedRectangle (box, plot.px (4.0f));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (shown, box, juce::Justification::centred, true);
}
