#include "WaveformComponent.h"

WaveformComponent::WaveformComponent (WaveformBuffer& source)
    : buffer (source)
{
    setOpaque (true);
    setTooltip (tooltipText);
}

bool WaveformComponent::refresh()
{
    const int width = getWidth();

    if (width < 1)
        return false;

    bool changed = false;

    {
        const juce::ScopedLock sl (buffer.bufferLock);
        const int size = buffer.capacity.load();
        const bool hasData = buffer.hasData.load() && size > 0;

        if (hasData && size >= 2 * width)
        {
            changed = followRing (width);
            leftSamples.clear();
            rightSamples.clear();
        }
        else
        {
            // Nothing captured, or a ring shorter than two samples a column: copy it whole.
            const auto written = buffer.getSamplesWritten();
            const auto generation = buffer.getLayoutGeneration();
            changed = envelopeShown || hasData != followedHasData || written != followedSamples
                      || generation != followedGeneration
                      || (int) leftSamples.size() != (hasData ? std::min (size, 2 * width) : 0);
            envelopeShown = false;
            followedSamples = written;
            followedGeneration = generation;

            if (changed)
                buffer.copyNewest (2 * width, leftSamples, rightSamples);
        }

        followedHasData = hasData;
    }

    if (changed)
        repaint();

    return changed;
}

bool WaveformComponent::followRing (int width)
{
    const int size = buffer.capacity.load();
    const auto written = buffer.getSamplesWritten();
    const auto generation = buffer.getLayoutGeneration();
    const auto arrived = written - followedSamples;

    if (! envelopeShown || generation != followedGeneration || leftEnvelope.getNumColumns() != width
        || leftEnvelope.getWindowSamples() != size || arrived < 0 || arrived >= size)
    {
        rebuildEnvelopes (width, size);
    }
    else if (arrived == 0)
    {
        return false;
    }
    else
    {
        // Samples only join the open column until they close it; the picture shows
        // closed columns, so it changes when one closes.
        const auto closedBefore = leftEnvelope.getClosedColumns();
        appendFromRing ((int) (followedSamples % size), (int) arrived);
        followedSamples = written;
        return leftEnvelope.getClosedColumns() != closedBefore;
    }

    envelopeShown = true;
    followedSamples = written;
    followedGeneration = generation;
    return true;
}

void WaveformComponent::rebuildEnvelopes (int width, int ringSize)
{
    leftEnvelope.reset (width, ringSize);
    rightEnvelope.reset (width, ringSize);

    // The whole ring, oldest first: it starts at the slot the writer fills next.
    appendFromRing ((int) (buffer.getSamplesWritten() % ringSize), ringSize);
}

void WaveformComponent::appendFromRing (int firstSlot, int count)
{
    const int size = buffer.capacity.load();
    const int before = std::min (count, size - firstSlot);

    leftEnvelope.append (buffer.leftSamples.data() + firstSlot, before);
    rightEnvelope.append (buffer.rightSamples.data() + firstSlot, before);
    leftEnvelope.append (buffer.leftSamples.data(), count - before);
    rightEnvelope.append (buffer.rightSamples.data(), count - before);
}

void WaveformComponent::resized()
{
}

void WaveformComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // Flat fills and 1 px lines cost less than copying a cached picture; only the
    // title's glyphs are cached.
    g.fillAll (backgroundColour);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));

    if (w > 0)
        g.fillRect (0, h / 2, w, 1);

    if (h >= 1)
        for (int k = 1; k <= 9; ++k)
            g.fillRect ((k * w) / 10, 0, 1, h);

    title.draw (g, juce::Rectangle<int> (4, 2, 100, 12).getIntersection (getLocalBounds()), [] (juce::Graphics& layer)
    {
        layer.setColour (juce::Colour (0xB2D3D3D3));
        layer.setFont (10.0f);
        layer.drawText ("WAVEFORM", juce::Rectangle<int> (0, 0, 100, 12), juce::Justification::centredLeft, true);
    });

    if (buffer.hasData.load())
    {
        const int laneHeight = h / 2;
        const juce::Rectangle<int> upper (0, 0, w, laneHeight);
        const juce::Rectangle<int> lower (0, laneHeight, w, h - laneHeight);
        const auto labelColour = juce::Colour (0xB2FFFFFF);

        if (envelopeShown)
        {
            drawEnvelope (g, leftEnvelope, upper, leftColour);
            drawEnvelope (g, rightEnvelope, lower, rightColour);
        }

        if (envelopeShown || ! leftSamples.empty())
        {
            if (! envelopeShown)
                drawWaveform (g, leftSamples, upper, leftColour);

            g.setColour (labelColour);
            g.setFont (10.0f);
            g.drawText ("L", juce::Rectangle<int> (0, 0, std::min (w, 20), laneHeight), juce::Justification::centredLeft, true);
        }

        if (envelopeShown || ! rightSamples.empty())
        {
            if (! envelopeShown)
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

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    g.fillRect (x, centreY, w, 1);
}

void WaveformComponent::drawEnvelope (juce::Graphics& g, const WaveformEnvelope& envelope, juce::Rectangle<int> area,
                                      juce::Colour colour) const
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int columns = std::min (w, envelope.getNumColumns());

    if (columns < 1)
        return;

    const int centreY = y + h / 2;
    const auto rowOf = [centreY, h] (float value) { return centreY - (int) (juce::jlimit (-1.0f, 1.0f, value) * (float) h * 0.4f); };

    juce::ColourGradient gradient (colour.withAlpha ((juce::uint8) 0x4C), (float) x, (float) y,
                                   colour.withAlpha ((juce::uint8) 0x4C), (float) x, (float) (y + h), false);
    gradient.addColour (0.5, colour.withAlpha ((juce::uint8) 0x08));
    g.setGradientFill (gradient);

    // The fill: every column from its maximum to its minimum, the centre row included,
    // as one outline of whole pixels (one gradient fill instead of one per column).
    auto& fill = envelopeFill;
    fill.clear();
    fill.preallocateSpace (3 * (4 * columns + 4));
    fill.startNewSubPath ((float) x, (float) std::min (rowOf (envelope.getMaximum (0)), centreY));

    for (int i = 0; i < columns; ++i)
    {
        const auto top = (float) std::min (rowOf (envelope.getMaximum (i)), centreY);
        fill.lineTo ((float) (x + i), top);
        fill.lineTo ((float) (x + i + 1), top);
    }

    for (int i = columns; --i >= 0;)
    {
        const auto bottom = (float) (std::max (rowOf (envelope.getMinimum (i)), centreY) + 1);
        fill.lineTo ((float) (x + i + 1), bottom);
        fill.lineTo ((float) (x + i), bottom);
    }

    fill.closeSubPath();
    g.fillPath (fill);

    // The edges, as a line of about 1.5 px joining each column to the one before.
    g.setColour (colour);
    int previousTop = rowOf (envelope.getMaximum (0));
    int previousBottom = rowOf (envelope.getMinimum (0));

    for (int i = 0; i < columns; ++i)
    {
        const int top = rowOf (envelope.getMaximum (i));
        const int bottom = rowOf (envelope.getMinimum (i));

        for (const auto& [row, previous] : { std::pair (top, previousTop), std::pair (bottom, previousBottom) })
        {
            const int from = std::min (row, previous);
            g.fillRect (x + i, from - 1, 1, std::max (row, previous) - from + 2);
        }

        previousTop = top;
        previousBottom = bottom;
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    g.fillRect (x, centreY, w, 1);
}
