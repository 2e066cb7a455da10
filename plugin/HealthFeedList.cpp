#include "HealthFeedList.h"

#include "HealthFeedComponent.h"
#include "KorvelLookAndFeel.h"

namespace
{
    juce::Font rowFont() { return juce::Font (11.0f); }
}

HealthFeedList::HealthFeedList (std::vector<HealthMonitor::Finding> activeNow, std::vector<HealthMonitor::Finding> newestFirst)
    : active (std::move (activeNow)),
      logged (std::move (newestFirst))
{
    setInterceptsMouseClicks (false, false);
}

void HealthFeedList::setNowMs (juce::int64 now)
{
    if (now == nowMs)
        return;

    nowMs = now;
    repaint();
}

int HealthFeedList::linesFor (const juce::String& text, int width)
{
    const int textColumn = width - dotColumn - ageColumn;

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

int HealthFeedList::heightFor (int width) const
{
    int height = 0;

    for (const auto* list : { &active, &logged })
        for (const auto& finding : *list)
            height += rowHeight + lineHeight * (linesFor (finding.text, width) - 1);

    return height;
}

void HealthFeedList::resized()
{
    rowLines.clear();

    for (const auto* list : { &active, &logged })
        for (const auto& finding : *list)
            rowLines.push_back (linesFor (finding.text, getWidth()));
}

void HealthFeedList::paint (juce::Graphics& g)
{
    g.setFont (rowFont());
    const auto visible = g.getClipBounds();
    int y = 0;
    size_t row = 0;

    const auto paintAll = [&] (const std::vector<HealthMonitor::Finding>& findings, bool areActive)
    {
        for (const auto& finding : findings)
        {
            const int lines = row < rowLines.size() ? rowLines[row] : 1;
            ++row;
            const int height = rowHeight + lineHeight * (lines - 1);

            if (y < visible.getBottom() && y + height > visible.getY())
                paintRow (g, finding, y, height, areActive ? juce::String (activeTag) : HealthFeedComponent::ageText (nowMs, finding.timeMs));

            y += height;
        }
    };

    paintAll (active, true);

    // A line between what is wrong now and what was logged.
    if (! active.empty() && ! logged.empty())
    {
        g.setColour (juce::Colour (0x40D3D3D3));
        g.fillRect (0, y, getWidth(), 1);
    }

    paintAll (logged, false);
}

void HealthFeedList::paintRow (juce::Graphics& g, const HealthMonitor::Finding& finding, int y, int height, const juce::String& right) const
{
    // A wrapped row keeps its dot and age on its first line.
    const int width = getWidth();
    const int lines = (height - rowHeight) / lineHeight + 1;
    const int firstLine = std::min (height, rowHeight);
    const int dotWidth = std::min (width, (int) dotColumn);
    const int ageWidth = std::min (width - dotWidth, (int) ageColumn);

    g.setColour (KorvelLookAndFeel::severityColour (finding.severity));
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ (float) (dotWidth / 2), (float) (y + firstLine / 2) }));

    g.setColour (right == activeTag ? KorvelLookAndFeel::severityColour (finding.severity) : juce::Colour (0x80D3D3D3));
    g.drawText (right, width - ageWidth, y, ageWidth, firstLine, juce::Justification::centredRight, false);

    g.setColour (juce::Colour (0xE6FFFFFF));
    const juce::Rectangle<int> textArea (dotWidth, y, width - dotWidth - ageWidth, height);

    if (lines == 1)
        g.drawText (finding.text, textArea, juce::Justification::centredLeft, true);
    else
        g.drawFittedText (finding.text, textArea.reduced (0, 5), juce::Justification::topLeft, lines, 1.0f);
}
