/*
 * Draws the captured stereo audio as two lanes, left above right. Under the buffer's lock, refresh
 * chooses one of two paths. When the ring holds at least two samples per column, followRing feeds
 * newly written ring samples into the per-channel WaveformEnvelope columns. Otherwise the newest
 * samples are copied into leftSamples and rightSamples for a line plot. The samples written,
 * layout generation and has-data flag are tracked to tell whether anything changed, and only the
 * rows an envelope reaches are repainted when just columns closed. paint rasterises envelopes with
 * per-row fill colours worked out once per size, or strokes the copied samples, then adds the
 * cached title and lane labels.
 */
#include "WaveformComponent.h"
#include "paint/PaneScale.h"

WaveformComponent::WaveformComponent (WaveformBuffer& source)
    : buffer (source)
{
    setOpaque (true);
    setTooltip (tooltipText);
}

bool WaveformComponent::refresh()
{
    // With no width there are no columns. Nothing is read and no followed state changes.
    const int width = getWidth();

    if (width < 1)
        return false;

    bool changed = false;

    {
        // Capacity, flags and samples are all read while bufferLock is held, including the
        // envelope appends and the copies.
        const juce::ScopedLock sl (buffer.bufferLock);
        const int size = buffer.capacity.load();
        const bool hasData = buffer.hasData.load() && size > 0;

        // The envelope path needs two samples per column: a 300 px pane needs a ring of at least
        // 600 slots. The sample copies are cleared so paint's label test depends on the envelope
        // alone.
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
            // A copy is needed after leaving the envelope path, or when data appears or vanishes,
            // new samples arrive, the layout changes, or the copy's length is wrong. With width
            // 300 and a 400-slot ring, the expected length is min(400, 600) = 400.
            changed = envelopeShown || hasData != followedHasData || written != followedSamples
                      || generation != followedGeneration
                      || (int) leftSamples.size() != (hasData ? std::min (size, 2 * width) : 0);
            // Clearing this makes followRing rebuild the envelopes the next time the ring is long
            // enough.
            envelopeShown = false;
            followedSamples = written;
            followedGeneration = generation;

            if (changed)
                buffer.copyNewest (2 * width, leftSamples, rightSamples);
        }

        // Updated on both paths, so switching between them compares against the latest state.
        followedHasData = hasData;
    }

    if (changed)
        repaintChangedRows();

    return changed;
}

void WaveformComponent::repaintChangedRows()
{
    // The lanes are split as in paint: with an odd height, the lower lane gets the extra row.
    const int laneHeight = getHeight() / 2;
    const juce::Rectangle<int> lanes[] = { { 0, 0, getWidth(), laneHeight }, { 0, laneHeight, getWidth(), getHeight() - laneHeight } };
    const std::array<juce::Range<int>, 2> bands { envelopeRows (leftEnvelope, lanes[0]), envelopeRows (rightEnvelope, lanes[1]) };
    const auto previous = bandsShown;
    // A partial repaint needs envelopes that were shown before, are shown now, were not rebuilt,
    // and have known rows from last time. Anything else repaints the whole pane.
    const bool onlyColumnsClosed = envelopeShown && ! envelopeRebuilt && previous.has_value();

    // Rows are stored only while envelopes are shown. After a sample plot, none are stored, which
    // forces a full repaint next time.
    bandsShown.reset();

    if (envelopeShown)
        bandsShown = bands;

    if (! onlyColumnsClosed)
    {
        repaint();
        return;
    }

    // Outside the rows the envelopes reach, now or before, the picture is the plain
    // background: only those rows change.
    for (size_t k = 0; k < bands.size(); ++k)
    {
        const auto before = (*previous)[k], now = bands[k];
        // The span covering both the old and the new rows catches rows the envelope left as well
        // as rows it entered. For example, 20 ... 40 before and 25 ... 50 now repaints 20 ... 50.
        const auto rows = before.isEmpty() ? now : now.isEmpty() ? before : before.getUnionWith (now);

        if (! rows.isEmpty())
            repaint (0, rows.getStart(), getWidth(), rows.getLength());
    }
}

bool WaveformComponent::followRing (int width)
{
    const int size = buffer.capacity.load();
    const auto written = buffer.getSamplesWritten();
    const auto generation = buffer.getLayoutGeneration();
    const auto arrived = written - followedSamples;

    // A rebuild happens on the first envelope, or when the layout generation, the width or the
    // ring size changes. It also happens when the counter went backwards, or when a ring's worth
    // or more arrived, because those samples overwrote ones not yet read. With a 4800-slot ring
    // and 5000 new samples, the ring is reread whole.
    envelopeRebuilt = ! envelopeShown || generation != followedGeneration || leftEnvelope.getNumColumns() != width
                      || leftEnvelope.getWindowSamples() != size || arrived < 0 || arrived >= size;

    if (envelopeRebuilt)
    {
        rebuildEnvelopes (width, size);
    }
    else if (arrived == 0)
    {
        // Nothing new arrived: no repaint, and the followed counters stay as they are.
        return false;
    }
    else
    {
        // Samples only join the open column until they close it; the picture shows
        // closed columns, so it changes when one closes.
        const auto closedBefore = leftEnvelope.getClosedColumns();
        // followedSamples % size is the slot that holds the first sample not yet appended.
        appendFromRing ((int) (followedSamples % size), (int) arrived);
        followedSamples = written;
        return leftEnvelope.getClosedColumns() != closedBefore;
    }

    // Only a rebuild reaches this point, and it always reports a change.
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
    // The read is split at the ring's end. With size 1000, firstSlot 900 and count 250, the first
    // append takes 100 samples from slot 900, and the second takes 150 from slot 0.
    const int before = std::min (count, size - firstSlot);

    leftEnvelope.append (buffer.leftSamples.data() + firstSlot, before);
    rightEnvelope.append (buffer.rightSamples.data() + firstSlot, before);
    // When the first run reaches count, this second append has a count of 0.
    leftEnvelope.append (buffer.leftSamples.data(), count - before);
    rightEnvelope.append (buffer.rightSamples.data(), count - before);
}

void WaveformComponent::resized()
{
    updateScale();
}

void WaveformComponent::setUiScale (float newUiScale)
{
    uiScale = newUiScale;
    updateScale();
}

void WaveformComponent::updateScale()
{
    // Cached title and label images are redrawn only when the fitted scale changes.
    if (! PaneScale::refit (scale, uiScale, getWidth(), getHeight(), designWidth, designHeight))
        return;

    title.invalidate();
    laneLabels.invalidate();
    repaint();
}

void WaveformComponent::paintBackground (juce::Graphics& g) const
{
    const int w = getWidth();
    const int h = getHeight();

    // Flat fills and 1 px lines cost less than copying a cached picture.
    g.fillAll (backgroundColour);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));

    // The centre line sits at h / 2, the boundary between the two lanes.
    if (w > 0)
        g.fillRect (0, h / 2, w, 1);

    if (h >= 1)
        for (int k = 1; k <= numGridLines; ++k)
            g.fillRect (gridLineX (k, w), 0, 1, h);
}

int WaveformComponent::gridLineX (int line, int width) noexcept
{
    // Line k sits at k / (numGridLines + 1) of the width, rounded down. Positions 0 and
    // numGridLines + 1 would fall on the pane's edges and are never drawn.
    return (line * width) / (numGridLines + 1);
}

void WaveformComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool hasData = buffer.hasData.load();
    const int laneHeight = h / 2;
    const juce::Rectangle<int> upper (0, 0, w, laneHeight);
    const juce::Rectangle<int> lower (0, laneHeight, w, h - laneHeight);

    // Envelopes are drawn only with data, a current envelope and a non-empty pane. Otherwise the
    // plain background is drawn.
    if (hasData && envelopeShown && ! getLocalBounds().isEmpty())
        paintEnvelopes (g, upper, lower);
    else
        paintBackground (g);

    const auto px = [this] (int k) { return PaneScale::px (scale, k); };
    const auto titleBox = juce::Rectangle<int> (px (100), px (12));
    // The title comes from its cached image, clipped to the pane.
    title.draw (g, titleBox.withPosition (px (4), px (2)).getIntersection (getLocalBounds()), [this, titleBox] (juce::Graphics& layer)
    {
        layer.setColour (juce::Colour (0xB2D3D3D3));
        layer.setFont (10.0f * scale);
        layer.drawText ("WAVEFORM", titleBox, juce::Justification::centredLeft, true);
    });

    // Without data, the message replaces the lanes and their labels.
    if (! hasData)
    {
        g.setColour (juce::Colour (0xFF808080));
        g.setFont (14.0f * scale);
        g.drawText (noAudioText, getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    // In envelope mode the lane centre lines go over the raster; in sample mode drawWaveform draws
    // its own.
    if (envelopeShown)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
        g.fillRect (0, upper.getCentreY(), w, 1);
        g.fillRect (0, lower.getY() + lower.getHeight() / 2, w, 1);
    }
    else
    {
        drawWaveform (g, leftSamples, upper, leftColour);
        drawWaveform (g, rightSamples, lower, rightColour);
    }

    // Labels appear whenever either kind of waveform is drawn.
    if (envelopeShown || ! leftSamples.empty())
    {
        const int labelWidth = std::min (w, px (20));
        laneLabels.draw (g, juce::Rectangle<int> (0, 0, labelWidth, h), [this, upper, lower, labelWidth] (juce::Graphics& layer)
        {
            layer.setColour (juce::Colour (0xB2FFFFFF));
            layer.setFont (10.0f * scale);
            layer.drawText ("L", upper.withWidth (labelWidth), juce::Justification::centredLeft, true);
            layer.drawText ("R", lower.withWidth (labelWidth), juce::Justification::centredLeft, true);
        });
    }
}

void WaveformComponent::paintEnvelopes (juce::Graphics& g, juce::Rectangle<int> upper, juce::Rectangle<int> lower)
{
    const int w = getWidth();
    const int h = getHeight();

    // The raster works in component pixels: the envelope has one column per pixel.
    if (envelopeRaster.setSize (w, h))
    {
        {
            juce::Graphics layer (envelopeRaster.getBackdrop());
            paintBackground (layer);
        }

        // Each lane's fill: its channel colour, strongest at the lane's edges and
        // almost clear at its centre.
        envelopeFillRows.resize ((size_t) h);

        // The fill is 0x4C opaque at each lane's top and bottom edges and 0x08 at its middle.
        for (const auto& [lane, colour] : { std::pair (upper, leftColour), std::pair (lower, rightColour) })
        {
            juce::ColourGradient gradient (colour.withAlpha ((juce::uint8) 0x4C), 0.0f, (float) lane.getY(),
                                           colour.withAlpha ((juce::uint8) 0x4C), 0.0f, (float) lane.getBottom(), false);
            gradient.addColour (0.5, colour.withAlpha ((juce::uint8) 0x08));

            for (int row = lane.getY(); row < lane.getBottom(); ++row)
                envelopeFillRows[(size_t) row] = gradient.getColourAtPosition (((double) row + 0.5 - lane.getY()) / std::max (lane.getHeight(), 1))
                                                     .getPixelARGB();
        }

        // Off the grid's vertical lines every column of the backdrop is the same, so the
        // fill over it is worked out once per row (column 0 never has a grid line).
        const juce::Image::BitmapData backdrop (envelopeRaster.getBackdrop(), juce::Image::BitmapData::readOnly);
        plainFillRows.resize ((size_t) h);
        gridColumns.assign ((size_t) w, false);

        for (int k = 1; k <= numGridLines; ++k)
            gridColumns[(size_t) std::min (gridLineX (k, w), w - 1)] = true;

        for (int row = 0; row < h; ++row)
        {
            // Column 0 stands for every column off the grid. Its backdrop pixel, read as PixelRGB,
            // is blended with the row's fill once, and the result is stored per row.
            auto pixel = *reinterpret_cast<const juce::PixelRGB*> (backdrop.getPixelPointer (0, row));
            pixel.blend (envelopeFillRows[(size_t) row]);
            plainFillRows[(size_t) row] = pixel;
        }
    }

    // Only the rows an envelope reaches go through the raster; the rest of each lane is
    // the plain background, cheaper filled than copied.
    const juce::Range<int> bands[] = { envelopeRows (leftEnvelope, upper), envelopeRows (rightEnvelope, lower) };

    {
        juce::Graphics::ScopedSaveState outside (g);

        // Rows an envelope reaches are excluded, and the background is filled everywhere else.
        for (const auto& band : bands)
            g.excludeClipRegion ({ 0, band.getStart(), w, band.getLength() });

        paintBackground (g);
    }

    for (const auto& band : bands)
        envelopeRaster.begin (band);

    rasterEnvelope (leftEnvelope, upper, leftColour);
    rasterEnvelope (rightEnvelope, lower, rightColour);

    // Whole pixels stay whole pixels on a denser display.
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // An opaque colour lets the raster copy draw at full strength.
    g.setColour (juce::Colours::black);   // images are drawn with the current colour's opacity

    for (const auto& band : bands)
        if (! band.isEmpty())
            g.drawImage (envelopeRaster.getCanvas(), 0, band.getStart(), w, band.getLength(), 0, band.getStart(), w, band.getLength());
}

int WaveformComponent::rowOf (float value, juce::Rectangle<int> lane) noexcept
{
    // The value is clamped to -1 ... 1, and full scale reaches 40% of the lane height from its
    // centre. In a lane at y 0 that is 100 high, 1 maps to row 10, -1 to row 90 and 0.5 to row 30.
    return lane.getY() + lane.getHeight() / 2 - (int) (juce::jlimit (-1.0f, 1.0f, value) * (float) lane.getHeight() * 0.4f);
}

juce::Range<int> WaveformComponent::envelopeRows (const WaveformEnvelope& envelope, juce::Rectangle<int> area) const noexcept
{
    const int columns = std::min (area.getWidth(), envelope.getNumColumns());
    // Starting both extremes at 0 keeps the centre row, which every column's fill reaches, inside
    // the range.
    float highest = 0.0f, lowest = 0.0f;

    for (int i = 0; i < columns; ++i)
    {
        highest = std::max (highest, envelope.getMaximum (i));
        lowest = std::min (lowest, envelope.getMinimum (i));
    }

    // Checked after the loop, which does not run when there are no columns.
    if (columns < 1)
        return {};

    // rasterEnvelope's rows, with the edges' extra row either side.
    const int top = rowOf (highest, area) - 1;
    const int bottom = rowOf (lowest, area) + 2;
    return juce::Range<int> (top, bottom).getIntersectionWith ({ area.getY(), area.getBottom() });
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
        // Columns are spread over the samples with linear interpolation. With 600 samples and 300
        // columns, column 150 gives t = 299.5, the mean of samples 299 and 300.
        const float t = ((float) i / (float) w) * (float) (n - 1);
        const int k = (int) t;
        float value = 0.0f;

        // With a single sample, k is 0 and not below n - 1, so the next branch uses that sample as
        // it is.
        if (k < n - 1)
        {
            const float f = t - (float) k;
            value = samples[(size_t) k] * (1.0f - f) + samples[(size_t) k + 1] * f;
        }
        else if (k < n)
        {
            value = samples[(size_t) k];
        }

        const auto py = (float) rowOf (value, area);

        if (i == 0)
            stroke.startNewSubPath ((float) x, py);
        else
            stroke.lineTo ((float) (x + i), py);
    }

    // The fill copies the stroke and closes it down to the centre line, so it shades the area
    // between the wave and the centre.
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
    // The stroke width grows with the paint scale.
    g.strokePath (stroke, juce::PathStrokeType (1.5f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    g.fillRect (x, centreY, w, 1);
}

void WaveformComponent::rasterEnvelope (const WaveformEnvelope& envelope, juce::Rectangle<int> area, juce::Colour colour)
{
    const int x = area.getX();
    const int columns = std::min (area.getWidth(), envelope.getNumColumns());

    if (columns < 1)
        return;

    const int centreY = area.getY() + area.getHeight() / 2;
    const auto edgeColour = colour.getPixelARGB();
    // Starting from column 0's own rows makes the first column's edges span only that column.
    int previousTop = rowOf (envelope.getMaximum (0), area);
    int previousBottom = rowOf (envelope.getMinimum (0), area);

    for (int i = 0; i < columns; ++i)
    {
        const int top = rowOf (envelope.getMaximum (i), area);
        const int bottom = rowOf (envelope.getMinimum (i), area);

        // The span between the minimum, the maximum and the centre row, in the lane's gradient.
        const int fillTop = std::min (top, centreY), fillEnd = std::max (bottom, centreY) + 1;

        // Grid columns use the per-row fill colours through fillColumn, because their backdrop
        // differs from column 0's. Other columns take the precomputed plain rows.
        if (gridColumns[(size_t) (x + i)])
            envelopeRaster.fillColumn (x + i, fillTop, fillEnd, envelopeFillRows);
        else
            envelopeRaster.setColumn (x + i, fillTop, fillEnd, plainFillRows);

        // The edges, about 1.5 px, each joining this column to the one before.
        for (const auto& [row, previous] : { std::pair (top, previousTop), std::pair (bottom, previousBottom) })
            envelopeRaster.fillColumn (x + i, std::min (row, previous) - 1, std::max (row, previous) + 1, edgeColour);

        previousTop = top;
        previousBottom = bottom;
    }
}
