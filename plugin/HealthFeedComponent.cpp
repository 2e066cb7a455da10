#include "HealthFeedComponent.h"

#include "KorvelLookAndFeel.h"

HealthFeedComponent::HealthFeedComponent (std::vector<HealthMonitor::Finding> newestFirst, juce::int64 openedAt)
    : findings (std::move (newestFirst)),
      openedAtMs (openedAt)
{
}

int HealthFeedComponent::heightFor (int numFindings) noexcept
{
    if (numFindings < 2)
        return 70;

    return (int) std::min<juce::int64> (26 * (juce::int64) numFindings, 226) + 34;
}

juce::String HealthFeedComponent::ageText (juce::int64 openedAt, juce::int64 timeMs)
{
    const juce::int64 seconds = (openedAt - timeMs) / 1000;

    if (seconds < 1)
        return "now";

    if (seconds <= 59)
        return juce::String (seconds) + "s ago";

    return juce::String (seconds / 60) + "m ago";
}

void HealthFeedComponent::paint (juce::Graphics& g)
{
    constexpr int margin = 12;
    constexpr int minRowHeight = 22;

    const int width = getWidth();
    const int height = getHeight();

    g.fillAll (juce::Colour (KorvelLookAndFeel::paneBackgroundArgb));

    const int titleHeight = std::min (std::max (height - 2 * margin, 0), 20);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (titleText, margin, margin, std::max (width - 2 * margin, 0), titleHeight, juce::Justification::centredLeft, true);

    const int listWidth = std::max (width - 2 * margin, 0);
    int y = margin + titleHeight;
    int remaining = std::max (height - 2 * margin, 0) - titleHeight;

    if (findings.empty())
    {
        g.setColour (KorvelLookAndFeel::severityColour (0));
        g.setFont (juce::Font (12.0f));
        g.drawText (juce::String (juce::CharPointer_UTF8 (allClearText)), margin, y, listWidth, std::min (remaining, 24),
                    juce::Justification::centredLeft, false);
        return;
    }

    g.setFont (juce::Font (11.0f));

    for (const auto& finding : findings)
    {
        if (remaining < minRowHeight)
            break;

        const int rowHeight = std::min (remaining, 24);
        const int dotWidth = std::min (listWidth, 16);
        const int ageWidth = std::min (listWidth - dotWidth, 52);

        g.setColour (KorvelLookAndFeel::severityColour (finding.severity));
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ (float) (margin + dotWidth / 2),
                                                                         (float) (y + rowHeight / 2) }));

        g.setColour (juce::Colour (0x80D3D3D3));
        g.drawText (ageText (openedAtMs, finding.timeMs), margin + listWidth - ageWidth, y, ageWidth, rowHeight,
                    juce::Justification::centredRight, false);

        g.setColour (juce::Colour (0xE6FFFFFF));
        g.drawText (finding.text, margin + dotWidth, y, listWidth - dotWidth - ageWidth, rowHeight,
                    juce::Justification::centredLeft, true);

        y += rowHeight;
        remaining -= rowHeight;
    }
}
