#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

/**
    The coverage maths of CurveRaster: how much of a pixel row in one column a fill, a
    stroke or a band covers, where the curve crosses the column as a straight piece
    from y = top to y = bottom (pixels, top <= bottom), and how a coverage becomes the
    renderer's blending level. Row r covers y in [r, r + 1). Inline, as the raster
    calls them once per blended pixel. [any thread]
*/
namespace CurveCoverage
{
    /** The renderer's edge-table level for a coverage: 0 ... 255, or 256 for full. */
    inline juce::uint32 levelOf (float coverage) noexcept
    {
        if (coverage >= 1.0f - 1.0f / 512.0f)
            return 256;

        return (juce::uint32) juce::jlimit (0, 255, (int) (coverage * 256.0f));
    }

    /** Blends `colour` (premultiplied) over `pixel` at a level from `levelOf`. */
    forcedinline void blendPixel (juce::PixelRGB& pixel, const juce::PixelARGB& colour, juce::uint32 level) noexcept
    {
        if (level >= 256)
            pixel.blend (colour);
        else if (level > 0)
            pixel.blend (colour, level);
    }

    /** The part of row `row` below the piece, 0 ... 1. */
    inline float under (float top, float bottom, int row) noexcept
    {
        const float height = bottom - top;

        // The part of [top, y] below the curve: a ramp across the piece's rows, then whole rows.
        const auto below = [top, bottom, height] (float y)
        {
            if (y <= top)
                return 0.0f;

            if (height < 1.0e-4f)
                return y - top;

            if (y < bottom)
                return (y - top) * (y - top) / (2.0f * height);

            return 0.5f * height + (y - bottom);
        };

        return juce::jlimit (0.0f, 1.0f, below ((float) row + 1.0f) - below ((float) row));
    }

    /** A stroke's vertical half-thickness across a column for a line `widthPx` wide
        (steeper pieces are thicker vertically). */
    inline float strokeHalfThickness (float top, float bottom, float widthPx) noexcept
    {
        return 0.5f * widthPx * std::sqrt (1.0f + (bottom - top) * (bottom - top));
    }

    /** The part of row `row` a stroke of vertical half-thickness `halfThickness` covers
        along the piece, 0 ... 1. */
    inline float ofStroke (float top, float bottom, float halfThickness, int row) noexcept
    {
        // A stroke across the column covers [y - v / 2, y + v / 2] at every point y of the
        // piece, v its vertical thickness; the row's share of that, averaged along the
        // piece, comes from the integral of the row's length below a height.
        const float height = bottom - top;
        const auto r = (float) row;
        const auto lengthBelow = [r] (float y) { return juce::jlimit (0.0f, 1.0f, y - r); };
        const auto integralOfLengthBelow = [r] (float y)
        {
            if (y <= r)
                return 0.0f;

            return y < r + 1.0f ? 0.5f * (y - r) * (y - r) : y - r - 0.5f;
        };

        if (height < 1.0e-3f)
            return lengthBelow (top + halfThickness) - lengthBelow (top - halfThickness);

        return juce::jlimit (0.0f, 1.0f, (integralOfLengthBelow (bottom + halfThickness) - integralOfLengthBelow (top + halfThickness)
                                          - integralOfLengthBelow (bottom - halfThickness) + integralOfLengthBelow (top - halfThickness))
                                             / height);
    }

    /** The part of row `row` between y = top and y = bottom, 0 ... 1. */
    inline float between (float top, float bottom, int row) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, std::min ((float) row + 1.0f, bottom) - std::max ((float) row, top));
    }
}
