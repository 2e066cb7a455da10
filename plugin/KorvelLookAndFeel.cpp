#include "KorvelLookAndFeel.h"

const juce::Colour KorvelLookAndFeel::accent { 0xFF4DD0C4 };

juce::Colour KorvelLookAndFeel::severityColour (Severity severity) noexcept
{
    switch (severity)
    {
        case Severity::information: return accent;
        case Severity::warning:     return juce::Colour (0xFFE8A33D);
        case Severity::critical:    return juce::Colour (0xFFD23B2E);
        case Severity::none:        break;
    }

    return juce::Colour (0xFF3DDC84);
}

KorvelLookAndFeel::KorvelLookAndFeel()
    : LookAndFeel_V4 (LookAndFeel_V4::getDarkColourScheme())
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (buttonFillArgb));
    setColour (juce::TextButton::buttonOnColourId, accent);
    setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
    setColour (juce::TextButton::textColourOnId, juce::Colour (windowBackgroundArgb));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xF51C1C22));
    setColour (juce::TooltipWindow::textColourId, juce::Colours::lightgrey);
    setColour (juce::TooltipWindow::outlineColourId, accent.withAlpha ((juce::uint8) 0x80));
}

void KorvelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const juce::Rectangle<float> r (0.5f, 0.5f,
                                    (float) std::max (button.getWidth() - 1, 0),
                                    (float) std::max (button.getHeight() - 1, 0));
    constexpr float cornerSize = 4.0f;

    // brighter (a) maps each channel c to 255 - (255 - c) / (1 + a).
    auto fill = backgroundColour;

    if (shouldDrawButtonAsDown)
        fill = fill.brighter (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.1f);

    g.setColour (fill);
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (button.getToggleState() ? accent : accent.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (r, cornerSize, 1.0f);
}

juce::Rectangle<int> KorvelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    const auto placed = LookAndFeel_V4::getTooltipBounds (tipText, screenPos, parentArea);
    const int below = screenPos.y + 6;

    if (below + placed.getHeight() <= parentArea.getBottom())
        return placed.withY (below).constrainedWithin (parentArea);

    return placed;
}

void KorvelLookAndFeel::setUiScale (float newUiScale) noexcept
{
    uiScale = std::isfinite (newUiScale) ? std::max (1.0f, newUiScale) : 1.0f;
}

juce::Font KorvelLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // 11 px on the header's 24 px buttons at the design size, growing with the window's
    // texts (and with the buttons) in a larger window.
    const float capPx = 11.0f * std::max (uiScale, (float) buttonHeight / 24.0f);
    const float readable = std::min (minButtonFontPx, (float) buttonHeight - 3.0f);
    return juce::Font (std::max (std::min (0.55f * (float) buttonHeight, capPx), readable), juce::Font::bold);
}

void KorvelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto area = button.getLocalBounds().reduced (std::min (3, button.getWidth() / 4), 0);

    if (! area.isEmpty())
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.6f);
}
