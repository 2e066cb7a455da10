#include "VectorScopeComponent.h"
#include "paint/NumberText.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr juce::uint32 titleArgb = 0xB2D3D3D3;
    constexpr juce::uint32 readoutArgb = 0xFF00FFFF;
    constexpr float inverseSqrt2 = 0.7071f;

    void fillCircle (juce::Graphics& g, float centreX, float centreY, float diameter)
    {
        g.fillEllipse (centreX - 0.5f * diameter, centreY - 0.5f * diameter, diameter, diameter);
    }

    void drawCircle (juce::Graphics& g, float centreX, float centreY, float radius, float thickness)
    {
        g.drawEllipse (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius, thickness);
    }

    /** The upper half circle from 9 o'clock over 12 to 3 o'clock. */
    void strokeUpperArc (juce::Graphics& g, float centreX, float centreY, float radius, float thickness)
    {
        juce::Path arc;
        arc.addCentredArc (centreX, centreY, radius, radius, 0.0f,
                           -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        g.strokePath (arc, juce::PathStrokeType (thickness));
    }

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }
}

VectorScopeComponent::VectorScopeComponent (StereoImageAnalyzer& source)
    : analyzer (source),
      density ((size_t) (densityCells * densityCells), 0.0f)
{
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setTooltip (juce::String (juce::CharPointer_UTF8 (tooltipText)));
}

float VectorScopeComponent::bassCorrelationOf (const std::array<float, numBands>& correlations,
                                               const std::array<float, numBands>& levelsDb) noexcept
{
    float result = 1.0f;

    if (levelsDb[0] > bandGateDb)
        result = std::min (correlations[0], 1.0f);

    if (levelsDb[1] > bandGateDb)
        result = std::min (result, correlations[1]);

    return result;
}

float VectorScopeComponent::densityDiameter (float cellValue, float cellSize) noexcept
{
    constexpr float onePointDiameter = 3.0f * 1.41421356f;
    return std::min (std::max (3.0f * cellValue, 1.0f), std::max (2.0f * cellSize, onePointDiameter));
}

juce::Colour VectorScopeComponent::bassChipColour (float bass) noexcept
{
    if (bass < 0.3f)
        return juce::Colour (negativeArgb);

    if (bass < 0.6f)
        return juce::Colour (amberArgb);

    if (bass < 1.0f)
        return juce::Colour (positiveArgb).withAlpha ((juce::uint8) 0xB2);

    return juce::Colour (troughArgb);
}

juce::Colour VectorScopeComponent::bandChipColour (float levelDb, float bandCorrelation) noexcept
{
    if (levelDb <= bandGateDb)
        return juce::Colour (troughArgb);

    if (bandCorrelation < 0.0f)
        return juce::Colour (negativeArgb);

    if (bandCorrelation < 0.5f)
        return juce::Colour (amberArgb);

    return juce::Colour (positiveArgb).withAlpha (0.5f * bandCorrelation + 0.4f);
}

juce::Rectangle<int> VectorScopeComponent::scopeAndScaleArea() const noexcept
{
    return scopeArea.expanded (10).getIntersection (getLocalBounds());   // the scale's labels sit outside the scope
}

float VectorScopeComponent::correlationBarHalfHeight (juce::Rectangle<int> strip) noexcept
{
    return 0.5f * (float) (strip.getHeight() - 20);   // 10 px above for the title, 10 below for the value
}

float VectorScopeComponent::balanceTrackWidth (juce::Rectangle<int> row) noexcept
{
    return (float) std::max (row.getWidth() - 40, 0);   // 20 px either side for L and R
}

VectorScopeComponent::Shown VectorScopeComponent::shownReadings() const
{
    // Quarter pixels for the bars drawn at fractional positions, the texts as written,
    // the chips' colours.
    const auto quarterPixels = [] (float px) { return (int) std::lround (4.0f * px); };
    const float halfStrip = correlationBarHalfHeight (correlationStrip);
    const auto trackWidth = balanceTrackWidth (balanceRow);

    Shown shown;
    shown.strip = { quarterPixels (juce::jlimit (-1.0f, 1.0f, smoothedCorrelation) * halfStrip), fixedText (smoothedCorrelation, 2) };
    shown.balance = { quarterPixels ((balance + 1.0f) * 0.5f * trackWidth), fixedText (balance, 2) };
    shown.readouts = { width > 0.1f ? fixedText (width, 1) : juce::String(), std::abs (correlation) > 0.1f ? fixedText (correlation, 2) : juce::String() };
    shown.chips[0] = bassChipColour (bassCorrelation).getARGB();

    for (int band = 0; band < numBands; ++band)
        shown.chips[(size_t) band + 1] = bandChipColour (bandLevelsDb[(size_t) band], bandCorrelations[(size_t) band]).getARGB()
                                         ^ (bandLevelsDb[(size_t) band] <= bandGateDb ? 1u : 0u);   // the silent chips' dimmed names

    return shown;
}

void VectorScopeComponent::refresh()
{
    const auto before = shownReadings();
    analyzer.copyPoints (points);

    correlation = finiteOr (analyzer.correlation.load(), 0.0f);
    balance = finiteOr (analyzer.balance.load(), 0.0f);
    width = finiteOr (analyzer.width.load(), 0.0f);
    smoothedCorrelation += (correlation - smoothedCorrelation) * correlationSmoothing;

    for (int band = 0; band < numBands; ++band)
    {
        bandCorrelations[(size_t) band] = finiteOr (analyzer.bandCorrelation[(size_t) band].load(), 0.0f);
        bandLevelsDb[(size_t) band] = finiteOr (analyzer.bandLevelDb[(size_t) band].load(), -100.0f);
    }

    bassCorrelation = bassCorrelationOf (bandCorrelations, bandLevelsDb);

    // The points change (and fade) only as audio is processed: a stopped transport or a
    // closed input leaves the picture as it is.
    const auto samePoint = [] (const VectorPoint& a, const VectorPoint& b)
    {
        return a.left == b.left && a.right == b.right && a.magnitude == b.magnitude && a.intensity == b.intensity;
    };

    const bool pointsMoved = ! std::equal (points.begin(), points.end(), shownPoints.begin(), shownPoints.end(), samePoint);
    shownPoints = points;
    const auto after = shownReadings();

    // Only the parts where something visible changed: the scope (its dots and readouts),
    // the correlation strip, the balance row, the band row.
    const std::pair<bool, juce::Rectangle<int>> parts[] = {
        { pointsMoved || after.readouts != before.readouts, scopeAndScaleArea() },
        { after.strip != before.strip, correlationStrip },
        { after.balance != before.balance, balanceRow },
        { after.chips != before.chips, bandRow },
    };

    for (const auto& [changed, area] : parts)
        if (changed)
            repaint (area);
}

void VectorScopeComponent::setViewMode (int newMode)
{
    viewMode = newMode;
    background.invalidate();
    repaint();
}

void VectorScopeComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! scopeArea.contains (event.getPosition()))
        return;

    viewMode = viewMode == 0 ? 1 : 0;
    background.invalidate();

    if (onViewChanged)
        onViewChanged();

    repaint();
}

void VectorScopeComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const int stripWidth = std::min (w, 60);
    correlationStrip = { w - stripWidth, 0, stripWidth, h };
    const int leftWidth = w - stripWidth;

    const int bandHeight = std::min (h, 16);
    bandRow = { 0, h - bandHeight, leftWidth, bandHeight };

    int remaining = h - bandHeight;
    const int balanceHeight = std::min (remaining, 26);
    remaining -= balanceHeight;
    balanceRow = { 0, remaining, leftWidth, balanceHeight };

    scopeArea = { 10, 10, std::max (leftWidth - 20, 0), std::max (remaining - 20, 0) };
}

void VectorScopeComponent::paint (juce::Graphics& g)
{
    const bool scopeShown = scopeArea.getWidth() >= 1 && scopeArea.getHeight() >= 1;

    // The flat background is cheaper filled than copied; the scope's circles, lines and
    // labels are cached over the scope area and its margin only.
    const auto scopeAndScale = scopeAndScaleArea();

    {
        juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (scopeAndScale);
        g.fillAll (juce::Colour (backgroundArgb));
    }

    const auto paintBackground = [this, scopeShown, scopeAndScale] (juce::Graphics& layer)
    {
        layer.setOrigin (-scopeAndScale.getPosition());
        layer.fillAll (juce::Colour (backgroundArgb));

        if (scopeShown)
        {
            if (viewMode == 1)
                paintDomeGrid (layer, scopeArea);
            else
                paintLissajousGrid (layer, scopeArea);
        }

        if (! scopeArea.isEmpty())
            paintTitleAndScale (layer, scopeArea);
    };

    if (scopeShown)
    {
        // At the display's own resolution the dots land on a copy of the cached
        // background, which then goes onto the pane in one copy; otherwise they are
        // composited over it.
        const auto& backdrop = background.update (g, scopeAndScale, paintBackground);

        if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f && ! CachedLayer::isDrawingDirectly())
        {
            dots.begin (scopeAndScale, backdrop);
        }
        else
        {
            background.draw (g, scopeAndScale, paintBackground);
            dots.begin (getLocalBounds());
        }

        if (viewMode == 1)
            paintDome (g, scopeArea);
        else
            paintLissajous (g, scopeArea);
    }
    else
    {
        background.draw (g, scopeAndScale, paintBackground);
    }

    const auto drawable = [] (juce::Rectangle<int> r) { return r.getWidth() >= 1 && r.getHeight() >= 1; };

    if (drawable (correlationStrip))
        paintCorrelationStrip (g, correlationStrip);

    if (drawable (balanceRow))
        paintBalanceRow (g, balanceRow);

    if (drawable (bandRow))
        paintBandRow (g, bandRow);

    if (! scopeArea.isEmpty())
        paintReadouts (g, scopeArea);
}

VectorScopeComponent::ScopeGeometry VectorScopeComponent::lissajousGeometry (juce::Rectangle<int> area) noexcept
{
    return { (float) (area.getX() + area.getWidth() / 2), (float) (area.getY() + area.getHeight() / 2),
             (float) std::min (area.getWidth(), area.getHeight()) * 0.45f };
}

VectorScopeComponent::ScopeGeometry VectorScopeComponent::domeGeometry (juce::Rectangle<int> area) noexcept
{
    return { (float) (area.getX() + area.getWidth() / 2), (float) (area.getY() + area.getHeight() - 14),
             std::min ((float) area.getHeight() * 0.85f, (float) area.getWidth() * 0.48f) };
}

void VectorScopeComponent::paintLissajousGrid (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto geometry = lissajousGeometry (area);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;
    const juce::Colour grid (gridArgb);

    g.setColour (grid);

    for (float ring : { 0.25f, 0.5f, 0.75f, 1.0f })
        drawCircle (g, cx, cy, ring * radius, 1.0f);

    for (int degrees = 0; degrees < 360; degrees += 30)
    {
        const float angle = juce::degreesToRadians ((float) degrees);
        g.drawLine (cx + 0.3f * radius * std::cos (angle), cy + 0.3f * radius * std::sin (angle),
                    cx + radius * std::cos (angle), cy + radius * std::sin (angle), 0.5f);
    }

    g.setColour (grid.brighter (0.4f));
    g.drawLine (cx - radius, cy, cx + radius, cy, 1.5f);
    g.drawLine (cx, cy - radius, cx, cy + radius, 1.0f);

    g.setColour (juce::Colour (guideArgb));
    g.drawLine (cx - radius, cy, cx + radius, cy, 2.0f);
    g.drawLine (cx, cy - radius, cx, cy + radius, 2.0f);

    // Clear of the axes they name, in a grey the grid does not swallow; left out of a
    // scope too small to hold them beside the title and the axes' labels.
    if (radius < 40.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8C));
    g.setFont (8.0f);
    g.drawText ("MONO", juce::Rectangle<int> ((int) (cx + 0.7f * radius) - 15, (int) (cy - 13.0f), 30, 10), juce::Justification::centred, true);
    g.drawText ("ANTI", juce::Rectangle<int> ((int) (cx + 3.0f), (int) (cy - 0.7f * radius - 5.0f), 30, 10), juce::Justification::centredLeft, true);
}

void VectorScopeComponent::paintLissajous (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto geometry = lissajousGeometry (area);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;
    const juce::Colour trace (traceArgb);

    // Mid to the right, side upwards.
    const auto position = [cx, cy, radius] (const VectorPoint& p)
    {
        const float mid = (p.left + p.right) * 0.5f;
        const float side = (p.left - p.right) * 0.5f;
        return juce::Point<float> (cx + mid * radius, cy - side * radius);
    };
    const auto insideCircle = [cx, cy, radius] (juce::Point<float> p) { return p.getDistanceFrom ({ cx, cy }) <= radius; };

    if (! points.empty())
    {
        std::fill (density.begin(), density.end(), 0.0f);
        const float span = 2.0f * radius;
        const auto cellOf = [span] (float offset)
        {
            return juce::jlimit (0, densityCells - 1, (int) (offset / span * (float) densityCells));
        };

        for (const auto& p : points)
        {
            if (! (p.intensity >= 0.1f))
                continue;

            const auto at = position (p);

            if (! insideCircle (at))
                continue;

            density[(size_t) (cellOf (at.y - (cy - radius)) * densityCells + cellOf (at.x - (cx - radius)))] += p.intensity * p.magnitude;
        }

        const float cellSize = span / (float) densityCells;

        for (int row = 0; row < densityCells; ++row)
        {
            for (int column = 0; column < densityCells; ++column)
            {
                const float v = density[(size_t) (row * densityCells + column)];

                if (! (v > 0.05f))
                    continue;

                dots.fillDisc (cx - radius + (float) column * cellSize, cy - radius + (float) row * cellSize, densityDiameter (v, cellSize),
                               trace.interpolatedWith (juce::Colours::white, std::min (v, 0.5f)).withAlpha (juce::jlimit (0.1f, 0.85f, 2.0f * v)));
            }
        }

        for (const auto& p : points)
        {
            if (! (p.intensity > 0.7f))
                continue;

            const auto at = position (p);

            if (! insideCircle (at))
                continue;

            dots.fillStamp (glowStamp, at.x, at.y, trace.withAlpha (0.15f * p.intensity));
            dots.fillStamp (dotStamp, at.x, at.y, trace.withAlpha (p.intensity));
        }
    }

    dots.draw (g);
    g.setColour (juce::Colours::white);
    fillCircle (g, cx, cy, 4.0f);
}

void VectorScopeComponent::paintDomeGrid (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto geometry = domeGeometry (area);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;

    if (radius <= 8.0f)
        return;

    const juce::Colour grid (gridArgb);

    g.setColour (grid);
    strokeUpperArc (g, cx, cy, radius, 1.0f);
    g.drawLine (cx - radius, cy, cx + radius, cy, 1.0f);

    g.setColour (grid.withAlpha ((juce::uint8) 0x66));
    strokeUpperArc (g, cx, cy, 0.33f * radius, 0.5f);
    strokeUpperArc (g, cx, cy, 0.66f * radius, 0.5f);

    // The pure-left and pure-right directions.
    g.setColour (juce::Colour (guideArgb));
    g.drawLine (cx, cy, cx - inverseSqrt2 * radius, cy - inverseSqrt2 * radius, 1.0f);
    g.drawLine (cx, cy, cx + inverseSqrt2 * radius, cy - inverseSqrt2 * radius, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xCC));
    g.setFont (10.0f);
    g.drawText ("L", juce::Rectangle<int> ((int) (cx - radius) - 4, (int) cy + 2, 14, 12), juce::Justification::centred, true);
    g.drawText ("R", juce::Rectangle<int> ((int) (cx + radius) - 10, (int) cy + 2, 14, 12), juce::Justification::centred, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.setFont (8.0f);
    g.drawText ("MONO", juce::Rectangle<int> ((int) cx - 15, (int) (cy - radius) - 11, 30, 10), juce::Justification::centred, true);
}

void VectorScopeComponent::paintDome (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto geometry = domeGeometry (area);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;

    if (radius <= 8.0f)
    {
        dots.draw (g);
        return;
    }

    const juce::Colour trace (traceArgb);

    for (const auto& p : points)
    {
        if (! (p.intensity >= 0.1f))
            continue;

        float mid = (p.left + p.right) * inverseSqrt2;
        float side = (p.right - p.left) * inverseSqrt2;

        // Reflected through the centre into the upper half.
        if (mid < 0.0f)
        {
            mid = -mid;
            side = -side;
        }

        const float length = std::sqrt (mid * mid + side * side);

        if (! (length >= 0.0001f))
            continue;

        const float rho = radius * std::min (std::pow (length * inverseSqrt2, 0.7f), 1.0f);
        const float theta = std::atan2 (mid, side);
        const float x = cx + rho * std::cos (theta);
        const float y = cy - rho * std::sin (theta);

        dots.fillStamp (glowStamp, x, y, trace.withAlpha (0.12f * p.intensity));
        dots.fillStamp (dotStamp, x, y, trace.withAlpha (std::min (0.9f * p.intensity, 1.0f)));
    }

    dots.draw (g);
    g.setColour (juce::Colours::white);
    fillCircle (g, cx, cy, 4.0f);
}

void VectorScopeComponent::paintCorrelationStrip (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    const auto barX = (float) (x + w / 2 - 10);
    const float halfHeight = correlationBarHalfHeight (area);
    const float barHeight = 2.0f * halfHeight;
    const float centreY = (float) (y + 10) + halfHeight;

    g.setColour (juce::Colour (troughArgb));
    g.fillRoundedRectangle (barX, (float) (y + 10), 20.0f, std::max (barHeight, 0.0f), 3.0f);

    const float c = juce::jlimit (-1.0f, 1.0f, smoothedCorrelation);

    if (c > 0.0f)
    {
        g.setColour (juce::Colour (positiveArgb));
        g.fillRect (barX, centreY - c * halfHeight, 20.0f, c * halfHeight);
    }
    else if (c < 0.0f)
    {
        g.setColour (juce::Colour (negativeArgb));
        g.fillRect (barX, centreY, 20.0f, -c * halfHeight);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.fillRect ((int) barX, (int) centreY, 20, 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.fillRect ((int) barX, y + 10, 20, 1);
    g.fillRect ((int) barX, (int) ((float) (y + 10) + barHeight), 20, 1);

    const int titleHeight = std::min (h, 12);
    texts.draw (g, "CORR", juce::Rectangle<int> (x, y, w, titleHeight), juce::Font (9.0f), juce::Colours::lightgrey,
                juce::Justification::centred);

    const int valueHeight = std::min (h - titleHeight, 10);
    texts.draw (g, fixedText (smoothedCorrelation, 2), juce::Rectangle<int> (x, y + h - valueHeight, w, valueHeight), juce::Font (8.0f),
                juce::Colours::lightgrey, juce::Justification::centred);
}

void VectorScopeComponent::paintBalanceRow (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto x = (float) area.getX();
    const int h = area.getHeight();
    const auto trackWidth = balanceTrackWidth (area);
    const int trackTop = area.getY() + h / 2 - 5;

    g.setColour (juce::Colour (troughArgb));
    g.fillRoundedRectangle (x + 20.0f, (float) trackTop, trackWidth, 10.0f, 3.0f);

    const float position = x + 20.0f + (balance + 1.0f) * 0.5f * trackWidth;
    g.setColour (juce::Colour (indicatorArgb));
    g.fillRect ((int) (position - 2.0f), trackTop - 2, 4, 14);

    g.setColour (juce::Colours::white);
    g.fillRect ((int) (x + 20.0f + trackWidth * 0.5f), trackTop, 1, 10);

    const juce::Font font (8.0f);
    const juce::Colour grey (juce::Colours::lightgrey);
    texts.draw (g, "L", juce::Rectangle<int> ((int) (x + 20.0f - 15.0f), trackTop - 2, 12, 14), font, grey, juce::Justification::centred);
    texts.draw (g, "R", juce::Rectangle<int> ((int) (x + 20.0f + trackWidth + 3.0f), trackTop - 2, 12, 14), font, grey,
                juce::Justification::centred);

    const int valueHeight = std::min (h, 8);
    texts.draw (g, fixedText (balance, 2), juce::Rectangle<int> (area.getX(), area.getBottom() - valueHeight, area.getWidth(), valueHeight),
                font, grey, juce::Justification::centred);
}

void VectorScopeComponent::paintBandRow (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto inner = juce::Rectangle<int> (area.getX() + 2, area.getY() + 1,
                                             std::max (area.getWidth() - 4, 0), std::max (area.getHeight() - 2, 0));
    const int right = inner.getRight();
    int x = inner.getX();

    const int bassWidth = std::min (inner.getWidth(), 34);
    const auto bassChip = juce::Rectangle<int> (x, inner.getY(), bassWidth, inner.getHeight());
    const int bandsLeft = x + bassWidth + std::min (right - x - bassWidth, 3);
    const int nominalWidth = std::max ((right - bandsLeft - 10) / numBands, 10);

    // Readable at 1x (at 7 px the names' letters ran together: "SUB" read "SJB"), and
    // no larger than lets the widest name fit its chip.
    const float fitsChip = 7.0f * (float) (nominalWidth - 3) / juce::Font (7.0f).getStringWidthFloat ("HMD");
    const float chipFontHeight = juce::jlimit (6.0f, 11.0f, std::min ((float) area.getHeight() * 0.62f, fitsChip));

    g.setColour (bassChipColour (bassCorrelation));
    g.fillRoundedRectangle (bassChip.toFloat().withTrimmedLeft (1.0f).withTrimmedTop (1.0f)
                                               .withTrimmedRight (1.0f).withTrimmedBottom (1.0f), 2.0f);
    texts.draw (g, "MB", bassChip, juce::Font (chipFontHeight), juce::Colours::white.withAlpha ((juce::uint8) 0xD9), juce::Justification::centred);

    x = bandsLeft;

    for (int band = 0; band < numBands; ++band)
    {
        const int chipWidth = std::min (right - x, nominalWidth);
        const auto chip = juce::Rectangle<int> (x, inner.getY(), chipWidth, inner.getHeight());
        const float level = bandLevelsDb[(size_t) band];
        const bool silent = level <= bandGateDb;

        g.setColour (bandChipColour (level, bandCorrelations[(size_t) band]));
        g.fillRoundedRectangle (chip.toFloat().reduced (0.5f), 2.0f);
        texts.draw (g, StereoImageAnalyzer::getBandName (band), chip, juce::Font (chipFontHeight),
                    juce::Colours::white.withAlpha ((juce::uint8) (silent ? 0x59 : 0xD9)), juce::Justification::centred);

        x += chipWidth;
        x += std::min (right - x, 2);
    }
}

void VectorScopeComponent::paintTitleAndScale (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    g.setColour (juce::Colour (titleArgb));
    g.setFont (10.0f);
    g.drawText (viewMode == 1 ? "VECTORSCOPE  [POLAR]" : "VECTORSCOPE  [M/S]",
                juce::Rectangle<int> (x + 4, y + 2, w, 12), juce::Justification::centredLeft, true);

    if (viewMode == 1)
        return;

    const int cx = x + w / 2;
    const int cy = y + h / 2;
    const float radius = (float) std::min (w, h) * 0.45f;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xCC));
    g.drawText ("-M", juce::Rectangle<int> ((int) ((float) cx - radius - 21.0f), cy - 6, 18, 12), juce::Justification::centredRight, true);
    g.drawText ("+M", juce::Rectangle<int> ((int) ((float) cx + radius + 3.0f), cy - 6, 18, 12), juce::Justification::centredLeft, true);
    g.drawText ("+S", juce::Rectangle<int> (cx - 6, (int) ((float) cy - radius - 15.0f), 12, 12), juce::Justification::centred, true);
    g.drawText ("-S", juce::Rectangle<int> (cx - 6, (int) ((float) cy + radius + 3.0f), 12, 12), juce::Justification::centred, true);
}

void VectorScopeComponent::paintReadouts (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    if (viewMode == 1)
        return;

    const auto colour = juce::Colour (readoutArgb).withAlpha ((juce::uint8) 0xB2);
    const juce::Font font (8.0f);
    // Each readout in a box at its end of the row, wide enough for its longest text.
    const auto readoutArea = juce::Rectangle<int> (x, y + h - 15, w, 12);
    const int readoutWidth = std::min (w, 72);

    if (width > 0.1f)
        texts.draw (g, "Width: " + fixedText (width, 1), readoutArea.withWidth (readoutWidth), font, colour, juce::Justification::centredLeft);

    if (std::abs (correlation) > 0.1f)
        texts.draw (g, "Corr: " + fixedText (correlation, 2), readoutArea.withTrimmedLeft (w - readoutWidth), font, colour,
                    juce::Justification::centredRight);
}
