#include "WaveformComponent.h"

WaveformComponent::WaveformComponent (WaveformBuffer& source)
    : buffer (source)
{
    setOpaque (true);
    setTooltip (tooltipText);
}

void WaveformComponent::refresh()
{
    const int width = getWidth();

    if (width < 1)
        return;

    // The newest 2 x width samples; the ring length matters only when shorter.
    buffer.copyNewest (2 * width, leftSamples, rightSamples);
    repaint();
}

void WaveformComponent::resized()
{
}

void WaveformComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (backgroundColour);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));

    if (w > 0)
        g.fillRect (0, h / 2, w, 1);

    if (h >= 1)
        for (int k = 1; k <= 9; ++k)
            g.fillRect ((k * w) / 10, 0, 1, h);

    g.setColour (juce::Colour (0xB2D3D3D3));
    g.setFont (10.0f);
    g.drawText ("WAVEFORM", juce::Rectangle<int> (4, 2, 100, 12), juce::Justification::centredLeft, true);

    if (buffer.hasData.load())
    {
        const int laneHeight = h / 2;
        const juce::Rectangle<int> upper (0, 0, w, laneHeight);
        const juce::Rectangle<int> lower (0, laneHeight, w, h - laneHeight);
        const auto labelColour = juce::Colour (0xB2FFFFFF);

        if (! leftSamples.empty())
        {
            drawWaveform (g, leftSamples, upper, leftColour);
            g.setColour (labelColour);
            g.setFont (10.0f);
            g.drawText ("L", juce::Rectangle<int> (0, 0, std::min (w, 20), laneHeight), juce::Justification::centredLeft, true);
        }

        if (! rightSamples.empty())
        {
            drawWaveform (g, rightSamples, lower, rightColour);
            g.setColour (labelColour);
            g.setFont (10.0f);
            g.drawText ("R", juce::Rectangle<int> (0, laneHeight, std::min (w, 20), h - laneHeight), juce::Justification::centredLeft, true);
        }
    }
    else
    {
        g.setColour (juce::Colour (0xFF808080));
        g.setFont (14.0f);
        g.drawText (noAudioText, getLocalBounds(), juce::Justification::centred, true);
    }
}

void WaveformComponent::drawWaveform (juce::Graphics& g, const std::vector<float>& samples, juce::Rectangle<int> area,
                                      juce::Colour colour) const
{
    const int n = (int) samples.size();
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (n == 0 || w < 1)
        return;

    const int centreY = y + h / 2;
    juce::Path stroke;

    for (int i = 0; i < w; ++i)
    {
        const float t = ((float) i / (float) w) * (float) (n - 1);
        const int k = (int) t;
        float value = 0.0f;

        if (k < n - 1)
        {
            const float f = t - (float) k;
            value = samples[(size_t) k] * (1.0f - f) + samples[(size_t) k + 1] * f;
        }
        else if (k < n)
        {
            value = samples[(size_t) k];
        }

        value = juce::jlimit (-1.0f, 1.0f, value);
        const float py = (float) (centreY - (int) (value * (float) h * 0.4f));

        if (i == 0)
            stroke.startNewSubPath ((float) x, py);
        else
            stroke.lineTo ((float) (x + i), py);
    }

    auto fill = stroke;
    fill.lineTo ((float) (x + w), (float) centreY);
    fill.lineTo ((float) x, (float) centreY);
    fill.closeSubPath();

    juce::ColourGradient gradient (colour.withAlpha ((juce::uint8) 0x4C), (float) x, (float) y,
                                   colour.withAlpha ((juce::uint8) 0x4C), (float) x, (float) (y + h), false);
    gradient.addColour (0.5, colour.withAlpha ((juce::uint8) 0x08));
    g.setGradientFill (gradient);
    g.fillPath (fill);

    g.setColour (colour);
    g.strokePath (stroke, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
