#include "HealthFeedComponent.h"

#include "KorvelLookAndFeel.h"

HealthFeedComponent::HealthFeedComponent (std::vector<HealthMonitor::Finding> newestFirst, juce::int64 openedAt)
    : findings (std::move (newestFirst)),
      openedAtMs (openedAt)
{
}

namespace
{
    constexpr int margin = 12, dotColumn = 16, ageColumn = 52;
    constexpr int textColumn = HealthFeedComponent::preferredWidth - 2 * margin - dotColumn - ageColumn;

    juce::Font rowFont() { return juce::Font (11.0f); }

    /** The panel around a list this high: at most 226 of it shown, 34 for the title and margins, 70 at least. */
    int panelHeightFor (juce::int64 listHeight) noexcept
    {
        return (int) std::max<juce::int64> (70, std::min<juce::int64> (listHeight, 226) + 34);
    }
}

int HealthFeedComponent::heightFor (int numFindings) noexcept
{
    return panelHeightFor (26 * (juce::int64) numFindings);
}

int HealthFeedComponent::linesFor (const juce::String& text)
{
    if (rowFont().getStringWidthFloat (text) <= (float) textColumn)
        return 1;

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (rowFont(), text, 0.0f, 0.0f, (float) textColumn, juce::Justification::left);
    int lines = 0;
    float lastBaseline = -1.0e9f;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (const float baseline = glyphs.getGlyph (i).getBaselineY(); baseline > lastBaseline + 0.5f)
        {
            ++lines;
            lastBaseline = baseline;
        }

    return juce::jlimit (1, maxLines, lines);
}

int HealthFeedComponent::heightFor (const std::vector<HealthMonitor::Finding>& findings)
{
    int extraLines = 0;

    for (const auto& finding : findings)
        extraLines += linesFor (finding.text) - 1;

    return panelHeightFor (26 * (juce::int64) findings.size() + lineHeight * extraLines);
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
        g.setColour (KorvelLookAndFeel::severityColour (Severity::none));
        g.setFont (juce::Font (12.0f));
        g.drawText (juce::String (juce::CharPointer_UTF8 (allClearText)), margin, y, listWidth, std::min (remaining, 24),
                    juce::Justification::centredLeft, false);
        return;
    }

    g.setFont (rowFont());

    for (const auto& finding : findings)
    {
        if (remaining < minRowHeight)
            break;

        // A wrapped row keeps its dot and age on its first line.
        const int lines = linesFor (finding.text);
        const int rowHeight = std::min (remaining, 24 + lineHeight * (lines - 1));
        const int firstLine = std::min (rowHeight, 24);
        const int dotWidth = std::min (listWidth, dotColumn);
        const int ageWidth = std::min (listWidth - dotWidth, ageColumn);

        g.setColour (KorvelLookAndFeel::severityColour (finding.severity));
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ (float) (margin + dotWidth / 2),
                                                                         (float) (y + firstLine / 2) }));

        g.setColour (juce::Colour (0x80D3D3D3));
        g.drawText (ageText (openedAtMs, finding.timeMs), margin + listWidth - ageWidth, y, ageWidth, firstLine,
                    juce::Justification::centredRight, false);

        g.setColour (juce::Colour (0xE6FFFFFF));
        const juce::Rectangle<int> textArea (margin + dotWidth, y, listWidth - dotWidth - ageWidth, rowHeight);

        if (lines == 1)
            g.drawText (finding.text, textArea, juce::Justification::centredLeft, true);
        else
            g.drawFittedText (finding.text, textArea.reduced (0, 5), juce::Justification::topLeft, lines, 1.0f);

        y += rowHeight;
        remaining -= rowHeight;
    }
}
