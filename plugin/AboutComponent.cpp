#include "AboutComponent.h"

#include "KorvelLookAndFeel.h"

AboutComponent::AboutComponent (juce::Image logoToShow)
    : logo (std::move (logoToShow))
{
    setSize (preferredWidth, preferredHeight);
}

juce::String AboutComponent::getBuildDate()
{
    // __DATE__ is "Mmm dd yyyy" with the day padded by a space.
    return __DATE__;
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (KorvelLookAndFeel::paneBackgroundArgb));

    constexpr int margin = 16;
    const int contentWidth = std::max (0, getWidth() - 2 * margin);
    int y = margin;
    int remaining = std::max (0, getHeight() - 2 * margin);

    const auto takeRow = [&] (int height)
    {
        const int rowHeight = std::min (remaining, height);
        const juce::Rectangle<int> row (margin, y, contentWidth, rowHeight);
        y += rowHeight;
        remaining -= rowHeight;
        return row;
    };

    if (logo.isValid() && logo.getWidth() >= 1 && logo.getHeight() >= 1)
    {
        const auto row = takeRow (64);
        const auto logoWidth = (float) row.getHeight() * (float) logo.getWidth() / (float) logo.getHeight();
        const juce::Rectangle<float> target ((float) row.getCentreX() - logoWidth / 2.0f, (float) row.getY(),
                                             logoWidth, (float) row.getHeight());
        g.drawImage (logo, target, juce::RectanglePlacement::centred);
        takeRow (8);
    }

    struct TextRow { int height; juce::Colour colour; float fontHeight; bool bold; juce::String text; };
    const juce::Colour body = juce::Colours::lightgrey.withAlpha ((juce::uint8) 0xCC);
    const TextRow rows[] = {
        { 20, juce::Colours::white, 15.0f, true, juce::String (juce::CharPointer_UTF8 (titleText)) },
        { 16, KorvelLookAndFeel::accent, 12.0f, false, versionText },
        { 16, body, 11.0f, false, taglineText },
        { 16, body, 11.0f, false, juce::String (juce::CharPointer_UTF8 (featuresText)) },
        { 14, juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x80), 10.0f, false, "Build: " + getBuildDate() },
    };

    for (const auto& row : rows)
    {
        const auto area = takeRow (row.height);
        g.setColour (row.colour);
        g.setFont (juce::Font (row.fontHeight, row.bold ? juce::Font::bold : juce::Font::plain));
        g.drawText (row.text, area, juce::Justification::centred, true);
    }
}
