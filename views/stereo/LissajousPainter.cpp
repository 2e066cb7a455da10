#include "LissajousPainter.h"
#include "StereoColours.h"
#include "../paint/PaneScale.h"

#include <algorithm>
#include <cmath>

LissajousPainter::LissajousPainter()
    : density ((size_t) (densityCells * densityCells), 0.0f)
{
}

LissajousPainter::Geometry LissajousPainter::geometryOf (juce::Rectangle<int> area) noexcept
{
    return { (float) (area.getX() + area.getWidth() / 2), (float) (area.getY() + area.getHeight() / 2),
             (float) std::min (area.getWidth(), area.getHeight()) * 0.45f };
}

float LissajousPainter::densityDiameter (float cellValue, float cellSize) noexcept
{
    constexpr float onePointDiameter = 3.0f * 1.41421356f;
    return std::min (std::max (3.0f * cellValue, 1.0f), std::max (2.0f * cellSize, onePointDiameter));
}

void LissajousPainter::paintGrid (juce::Graphics& g, juce::Rectangle<int> area, float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    const auto geometry = geometryOf (area);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;
    const juce::Colour grid (StereoColours::gridArgb);

    g.setColour (grid);

    for (float ring : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        const float r = ring * radius;
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f * scale);
    }

    for (int degrees = 0; degrees < 360; degrees += 30)
    {
        const float angle = juce::degreesToRadians ((float) degrees);
        g.drawLine (cx + 0.3f * radius * std::cos (angle), cy + 0.3f * radius * std::sin (angle),
                    cx + radius * std::cos (angle), cy + radius * std::sin (angle), 0.5f * scale);
    }

    g.setColour (grid.brighter (0.4f));
    g.drawLine (cx - radius, cy, cx + radius, cy, 1.5f * scale);
    g.drawLine (cx, cy - radius, cx, cy + radius, 1.0f * scale);

    g.setColour (juce::Colour (StereoColours::guideArgb));
    g.drawLine (cx - radius, cy, cx + radius, cy, 2.0f * scale);
    g.drawLine (cx, cy - radius, cx, cy + radius, 2.0f * scale);

    // Clear of the axes they name, in a grey the grid does not swallow; left out of a
    // scope too small to hold them beside the title and the axes' labels.
    if (radius < 40.0f * scale)
        return;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8C));
    g.setFont (8.0f * scale);
    g.drawText ("MONO", juce::Rectangle<int> ((int) (cx + 0.7f * radius) - px (15), (int) (cy - (float) px (13)), px (30), px (10)),
                juce::Justification::centred, true);
    g.drawText ("ANTI", juce::Rectangle<int> ((int) (cx + (float) px (3)), (int) (cy - 0.7f * radius - (float) px (5)), px (30), px (10)),
                juce::Justification::centredLeft, true);
}

void LissajousPainter::paintScale (juce::Graphics& g, juce::Rectangle<int> area, float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    const int cx = area.getX() + area.getWidth() / 2;
    const int cy = area.getY() + area.getHeight() / 2;
    const float radius = (float) std::min (area.getWidth(), area.getHeight()) * 0.45f;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xCC));
    g.setFont (10.0f * scale);
    const int w = px (18), h = px (12);
    g.drawText ("-M", juce::Rectangle<int> ((int) ((float) cx - radius - (float) px (21)), cy - h / 2, w, h), juce::Justification::centredRight, true);
    g.drawText ("+M", juce::Rectangle<int> ((int) ((float) cx + radius + (float) px (3)), cy - h / 2, w, h), juce::Justification::centredLeft, true);
    // As wide as the M labels' boxes: a 12 px box only just holds "+S" at 10 px.
    g.drawText ("+S", juce::Rectangle<int> (cx - w / 2, (int) ((float) cy - radius - (float) px (15)), w, h), juce::Justification::centred, true);
    g.drawText ("-S", juce::Rectangle<int> (cx - w / 2, (int) ((float) cy + radius + (float) px (3)), w, h), juce::Justification::centred, true);
}

void LissajousPainter::paint (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<VectorPoint>& points, ScopeDots& dots)
{
    const auto geometry = geometryOf (area);
    const float cx = geometry.cx, cy = geometry.cy, radius = geometry.radius;
    const juce::Colour trace (StereoColours::traceArgb);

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

                dots.layer.fillDisc (cx - radius + (float) column * cellSize, cy - radius + (float) row * cellSize,
                                     densityDiameter (v, cellSize),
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

            dots.layer.fillStamp (dots.glowStamp, at.x, at.y, trace.withAlpha (0.15f * p.intensity));
            dots.layer.fillStamp (dots.dotStamp, at.x, at.y, trace.withAlpha (p.intensity));
        }
    }

    dots.layer.draw (g);
    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);
}
