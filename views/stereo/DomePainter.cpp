#include "DomePainter.h"
#include "StereoColours.h"
#include "../paint/PaneScale.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float inverseSqrt2 = 0.7071f;

    struct Geometry { float cx, cy, radius; };

    Geometry geometryOf (juce::Rectangle<int> area, float scale) noexcept
    {
        return { (float) (area.getX() + area.getWidth() / 2), (float) (area.getY() + area.getHeight() - PaneScale::px (scale, 14)),
                 std::min ((float) area.getHeight() * 0.85f, (float) area.getWidth() * 0.48f) };
    }

    /** The upper half circle from 9 o'clock over 12 to 3 o'clock. */
    void strokeUpperArc (juce::Graphics& g, float centreX, float centreY, float radius, float thickness)
    {
        juce::Path arc;
        arc.addCentredArc (centreX, centreY, radius, radius, 0.0f,
                           -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        g.strokePath (arc, juce::PathStrokeType (thickness));
    }
}

void DomePainter::paintGrid (juce::Graphics& g, juce::Rectangle<int> area, float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    const auto geometry = geometryOf (area, scale);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;

    if (radius <= 8.0f)
        return;

    const juce::Colour grid (StereoColours::gridArgb);

    g.setColour (grid);
    strokeUpperArc (g, cx, cy, radius, 1.0f * scale);
    g.drawLine (cx - radius, cy, cx + radius, cy, 1.0f * scale);

    g.setColour (grid.withAlpha ((juce::uint8) 0x66));
    strokeUpperArc (g, cx, cy, 0.33f * radius, 0.5f * scale);
    strokeUpperArc (g, cx, cy, 0.66f * radius, 0.5f * scale);

    // The pure-left and pure-right directions.
    g.setColour (juce::Colour (StereoColours::guideArgb));
    g.drawLine (cx, cy, cx - inverseSqrt2 * radius, cy - inverseSqrt2 * radius, 1.0f * scale);
    g.drawLine (cx, cy, cx + inverseSqrt2 * radius, cy - inverseSqrt2 * radius, 1.0f * scale);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xCC));
    g.setFont (10.0f * scale);
    g.drawText ("L", juce::Rectangle<int> ((int) (cx - radius) - px (4), (int) cy + px (2), px (14), px (12)), juce::Justification::centred, true);
    g.drawText ("R", juce::Rectangle<int> ((int) (cx + radius) - px (10), (int) cy + px (2), px (14), px (12)), juce::Justification::centred, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.setFont (8.0f * scale);
    g.drawText ("MONO", juce::Rectangle<int> ((int) cx - px (15), (int) (cy - radius) - px (11), px (30), px (10)), juce::Justification::centred, true);
}

void DomePainter::paint (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<VectorPoint>& points, ScopeDots& dots,
                         float scale)
{
    const auto geometry = geometryOf (area, scale);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;

    if (radius <= 8.0f)
    {
        dots.layer.draw (g);
        return;
    }

    const juce::Colour trace (StereoColours::traceArgb);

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

        dots.layer.fillStamp (dots.glowStamp, x, y, trace.withAlpha (0.12f * p.intensity));
        dots.layer.fillStamp (dots.dotStamp, x, y, trace.withAlpha (std::min (0.9f * p.intensity, 1.0f)));
    }

    dots.layer.draw (g);
    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);
}
