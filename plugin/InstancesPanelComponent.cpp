#include "InstancesPanelComponent.h"

#include "KorvelLookAndFeel.h"

InstancesPanelComponent::InstancesPanelComponent (InstanceRegistry& registryToRead, int ownInstanceId)
    : registry (&registryToRead),
      ownId (ownInstanceId)
{
}

InstancesPanelComponent::~InstancesPanelComponent()
{
    stopTimer();
}

int InstancesPanelComponent::heightFor (int numRows) noexcept
{
    return numRows < 1 ? 70 : std::min (50 * numRows, 336) + 44;
}

juce::Colour InstancesPanelComponent::statusColour (const Row& row) noexcept
{
    if (row.truePeak > -1.0f || row.correlation < -0.2f)
        return juce::Colour (0xFFD23B2E);

    if (std::abs (row.integrated - row.target) > 2.0f)
        return juce::Colour (0xFFE8A33D);

    return juce::Colour (0xFF3DDC84);
}

void InstancesPanelComponent::refresh()
{
    rows.clearQuick();
    rows.minimiseStorageOverheads();

    for (const auto& entry : registry->snapshot())
    {
        Row row;
        row.id = entry.id;
        row.name = entry.name;
        if (entry.getIntegrated) row.integrated = entry.getIntegrated();
        if (entry.getTruePeak) row.truePeak = entry.getTruePeak();
        if (entry.getCorrelation) row.correlation = entry.getCorrelation();
        if (entry.getTarget) row.target = entry.getTarget();
        rows.add (row);
    }
}

void InstancesPanelComponent::timerCallback()
{
    const int before = rows.size();
    refresh();

    if (rows.size() != before)
        setBounds (getX(), getY(), preferredWidth, heightFor (rows.size()));

    repaint();
}

void InstancesPanelComponent::paint (juce::Graphics& g)
{
    const int innerWidth = std::max (getWidth() - 24, 0);
    const int innerHeight = std::max (getHeight() - 24, 0);
    const int titleHeight = std::min (innerHeight, 20);
    const auto oneDecimal = [] (float v) { return juce::String (v, 1); };

    g.fillAll (juce::Colour (KorvelLookAndFeel::paneBackgroundArgb));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (titleText, 12, 12, innerWidth, titleHeight, juce::Justification::centredLeft, true);

    const int top = 12 + titleHeight;
    const int remaining = innerHeight - titleHeight;

    if (rows.isEmpty())
    {
        g.setColour (juce::Colour (0x99D3D3D3));
        g.setFont (juce::Font (12.0f));
        g.drawText (emptyText, 12, top, innerWidth, std::min (remaining, 24), juce::Justification::centredLeft, true);
        return;
    }

    for (int i = 0; i < rows.size() && remaining - 50 * i >= 50; ++i)
    {
        const auto& row = rows.getReference (i);
        const int t = top + 50 * i;
        const int dotWidth = std::min (innerWidth, 16);
        const auto colour = statusColour (row);
        const juce::Point<float> centre ((float) (12 + dotWidth / 2), (float) (t + 12));

        g.setColour (colour.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (centre));
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (centre));

        const int x = 12 + dotWidth;
        const int width = innerWidth - dotWidth;
        const bool own = row.id == ownId;

        g.setColour (own ? KorvelLookAndFeel::accent : juce::Colour (0xE6FFFFFF));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText (row.name + (own ? "  (this)" : ""), x, t + 2, width, 20, juce::Justification::centredLeft, true);

        g.setFont (juce::Font (10.5f));
        const int k = std::min (width, 96);
        const int p = std::min (width - k, 90);
        const bool offTarget = std::abs (row.integrated - row.target) > 2.0f;
        g.setColour (juce::Colour (offTarget ? 0xFFE8A33D : 0xD9D3D3D3));
        g.drawText (oneDecimal (row.integrated) + " LUFS", x, t + 22, k, 16, juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (row.truePeak > -1.0f ? 0xFFD23B2E : 0xD9D3D3D3));
        g.drawText (oneDecimal (row.truePeak) + " dBTP", x + k, t + 22, p, 16, juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0x80D3D3D3));
        g.drawText ("tgt " + juce::String ((double) row.target, 0), x + k + p, t + 22, width - k - p, 16, juce::Justification::centredLeft, true);

        const int barWidth = std::max (width, 4) - 4;
        const float half = (float) barWidth / 2.0f;
        const float centreX = (float) (x + barWidth / 2);
        const float v = juce::jlimit (-1.0f, 1.0f, row.correlation);
        g.setColour (juce::Colour (0xFF1A2026));
        g.fillRoundedRectangle ((float) x, (float) (t + 38), (float) barWidth, 10.0f, 2.0f);

        if (v >= 0.0f)
        {
            g.setColour (juce::Colour (0xFF3DDC84));
            g.fillRoundedRectangle (centreX, (float) (t + 38), half * v, 10.0f, 2.0f);
        }
        else
        {
            g.setColour (juce::Colour (0xFFD23B2E));
            g.fillRoundedRectangle (centreX - half * -v, (float) (t + 38), half * -v, 10.0f, 2.0f);
        }

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
        g.fillRect (juce::Rectangle<float> (centreX, (float) (t + 38), 1.0f, 10.0f));
    }
}
