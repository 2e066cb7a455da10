#include "CurveRaster.h"

#include "CurveCoverage.h"
#include "OpaqueImageType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using CurveCoverage::blendPixel;
using CurveCoverage::levelOf;

bool CurveRaster::setSize (int widthPx, int heightPx)
{
    widthPx = std::max (widthPx, 1);
    heightPx = std::max (heightPx, 1);

    if (canvas.isValid() && canvas.getWidth() == widthPx && canvas.getHeight() == heightPx)
        return false;

    backdrop = OpaqueImageType::rgb (widthPx, heightPx);
    filled.reset();
    canvas = OpaqueImageType::rgb (widthPx, heightPx);

    // A software image's pixels stay where they are for its lifetime.
    const juce::Image::BitmapData data (canvas, juce::Image::BitmapData::readWrite);
    pixels = data.data;
    lineStride = data.lineStride;
    pixelStride = data.pixelStride;
    width = widthPx;
    height = heightPx;
    return true;
}

bool CurveRaster::setArea (juce::Rectangle<int> newArea, float newScale)
{
    const bool resized = setSize (juce::roundToInt ((float) newArea.getWidth() * newScale),
                                  juce::roundToInt ((float) newArea.getHeight() * newScale));

    if (! resized && newArea == area && newScale == scale)
        return false;

    area = newArea;
    scale = newScale;
    return true;
}

void CurveRaster::paintOver (juce::Image& image, const std::function<void (juce::Graphics&)>& painter) const
{
    juce::Graphics layer (image);
    layer.addTransform (juce::AffineTransform::scale (scale));
    layer.setOrigin (-area.getPosition());
    painter (layer);
}

void CurveRaster::begin()
{
    begin ({ 0, height });
}

void CurveRaster::begin (juce::Range<int> rows)
{
    if (! canvas.isValid())
        return;

    rows = rows.getIntersectionWith ({ 0, height });
    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (width * pixelStride);

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        std::memcpy (pixels + (size_t) y * (size_t) lineStride, from.getLinePointer (y), rowBytes);
}

void CurveRaster::fillUnder (const CurveColumns& columns, float bottomY, const std::vector<juce::PixelARGB>& rowColours)
{
    if (! canvas.isValid())
        return;

    const int endRow = std::min ({ (int) std::ceil (bottomY), height, (int) rowColours.size() });

    for (int x = 0; x < width; ++x)
    {
        if (! columns.isCovered (x))
            continue;

        const float top = columns.getTop (x), bottom = columns.getBottom (x);

        if (! (top < bottomY))
            continue;

        const int firstRow = std::max (0, (int) std::floor (top));
        const int firstFullRow = std::max (firstRow, (int) std::ceil (bottom));
        const int lastFullRow = (int) std::floor (bottomY) - 1;   // the last row wholly above bottomY

        for (int y = firstRow; y < endRow; ++y)
        {
            auto& pixel = pixelAt (x, y);

            if (y >= firstFullRow && y <= lastFullRow)
            {
                pixel.blend (rowColours[(size_t) y]);
                continue;
            }

            const float coverage = CurveCoverage::under (top, bottom, y) * std::min (1.0f, bottomY - (float) y);
            blendPixel (pixel, rowColours[(size_t) y], levelOf (coverage));
        }
    }
}

void CurveRaster::fillBetween (const CurveColumns& columns, float lineY, juce::Colour colour)
{
    if (! canvas.isValid() || ! std::isfinite (lineY))
        return;

    const auto argb = colour.getPixelARGB();

    for (int x = 0; x < width; ++x)
    {
        if (! columns.isCovered (x))
            continue;

        const float top = columns.getTop (x), bottom = columns.getBottom (x);
        const int firstRow = std::max (0, (int) std::floor (std::min (top, lineY)));
        const int endRow = std::min (height, (int) std::ceil (std::max (bottom, lineY)));

        // Each row's part below the curve against its part below the line: where one is
        // below and the other not, the row lies between them.
        for (int y = firstRow; y < endRow; ++y)
        {
            const float belowLine = juce::jlimit (0.0f, 1.0f, (float) y + 1.0f - lineY);
            blendPixel (pixelAt (x, y), argb, levelOf (std::abs (CurveCoverage::under (top, bottom, y) - belowLine)));
        }
    }
}

void CurveRaster::setFill (float bottomY, const std::vector<juce::PixelARGB>& rowColours)
{
    if (canvas.isValid())
        filled.set (backdrop, bottomY, rowColours);
}

void CurveRaster::beginFilledUnder (const CurveColumns& columns)
{
    if (! canvas.isValid())
        return;

    if (! filled.isSet())
    {
        begin();
        return;
    }

    juce::Image::BitmapData data (canvas, juce::Image::BitmapData::readWrite);
    filled.paintCanvas (data, backdrop, columns);
}

void CurveRaster::blendOverlay (const SparseOverlay& overlay)
{
    overlay.blendOnto (canvas);
}

void CurveRaster::fillBand (CurveColumns& columns, float radiusPx, juce::Colour colour)
{
    if (! canvas.isValid() || ! (radiusPx > 0.0f) || colour.isTransparent())
        return;

    columns.computeBand (radiusPx);
    const auto pixelColour = colour.getPixelARGB();

    for (int x = std::max (0, columns.getBandStart()); x < std::min (width, columns.getBandEnd()); ++x)
    {
        const float top = columns.getBandTop (x), bottom = columns.getBandBottom (x);

        if (! (top <= bottom))
            continue;

        const int firstRow = std::max (0, (int) std::floor (top));
        const int endRow = std::min (height, (int) std::ceil (bottom));

        for (int y = firstRow; y < endRow; ++y)
            blendPixel (pixelAt (x, y), pixelColour, levelOf (CurveCoverage::between (top, bottom, y)));
    }
}

void CurveRaster::fillGlow (CurveColumns& columns, juce::Colour colour, const GlowBand* bands, int numBands)
{
    if (! canvas.isValid() || numBands < 1)
        return;

    // Each band's extent over the canvas's columns, band k's at [k * width, (k + 1) * width).
    glowTops.assign ((size_t) (numBands * width), 1.0f);
    glowBottoms.assign ((size_t) (numBands * width), -1.0f);

    for (int k = 0; k < numBands; ++k)
    {
        columns.computeBand (bands[k].radiusPx);

        for (int x = std::max (0, columns.getBandStart()); x < std::min (width, columns.getBandEnd()); ++x)
        {
            glowTops[(size_t) (k * width + x)] = columns.getBandTop (x);
            glowBottoms[(size_t) (k * width + x)] = columns.getBandBottom (x);
        }
    }

    const auto opaque = colour.withAlpha ((juce::uint8) 255).getPixelARGB();

    // Where every band covers a row wholly or not at all, the row's opacity depends only
    // on which bands cover it.
    const int numMasks = 1 << std::min (numBands, 8);
    juce::uint32 levelForMask[256];

    for (int mask = 0; mask < numMasks; ++mask)
    {
        float through = 1.0f;

        for (int k = 0; k < std::min (numBands, 8); ++k)
            if ((mask & (1 << k)) != 0)
                through *= 1.0f - (float) bands[k].alpha / 255.0f;

        levelForMask[mask] = levelOf (1.0f - through);
    }

    for (int x = 0; x < width; ++x)
    {
        float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

        for (int k = 0; k < numBands; ++k)
            if (glowTops[(size_t) (k * width + x)] <= glowBottoms[(size_t) (k * width + x)])
            {
                top = std::min (top, glowTops[(size_t) (k * width + x)]);
                bottom = std::max (bottom, glowBottoms[(size_t) (k * width + x)]);
            }

        if (! (top <= bottom))
            continue;

        const int firstRow = std::max (0, (int) std::floor (top));
        const int endRow = std::min (height, (int) std::ceil (bottom));

        for (int y = firstRow; y < endRow; ++y)
        {
            int mask = 0;
            bool partial = numBands > 8;

            for (int k = 0; k < numBands && ! partial; ++k)
            {
                const float bandTop = glowTops[(size_t) (k * width + x)], bandBottom = glowBottoms[(size_t) (k * width + x)];

                if (bandTop <= (float) y && (float) y + 1.0f <= bandBottom)
                    mask |= 1 << k;
                else
                    partial = bandTop < (float) y + 1.0f && (float) y < bandBottom;
            }

            if (! partial)
            {
                blendPixel (pixelAt (x, y), opaque, levelForMask[mask]);
                continue;
            }

            // Layers of one colour blended in turn let through the product of what each lets through.
            float through = 1.0f;

            for (int k = 0; k < numBands; ++k)
                through *= 1.0f - (float) bands[k].alpha / 255.0f
                                      * CurveCoverage::between (glowTops[(size_t) (k * width + x)], glowBottoms[(size_t) (k * width + x)], y);

            blendPixel (pixelAt (x, y), opaque, levelOf (1.0f - through));
        }
    }
}

void CurveRaster::strokeLine (const CurveColumns& columns, float widthPx, juce::Colour colour)
{
    if (! canvas.isValid() || ! (widthPx > 0.0f) || colour.isTransparent())
        return;

    const auto pixelColour = colour.getPixelARGB();

    for (int x = 0; x < width; ++x)
    {
        if (! columns.isCovered (x))
            continue;

        const float top = columns.getTop (x), bottom = columns.getBottom (x);
        const float halfThickness = CurveCoverage::strokeHalfThickness (top, bottom, widthPx);
        const int firstRow = std::max (0, (int) std::floor (top - halfThickness));
        const int endRow = std::min (height, (int) std::ceil (bottom + halfThickness));

        // Rows the stroke covers wholly wherever it crosses the column.
        const int firstFullRow = (int) std::ceil (bottom - halfThickness);
        const int endFullRow = (int) std::floor (top + halfThickness);

        for (int y = firstRow; y < endRow; ++y)
            blendPixel (pixelAt (x, y), pixelColour,
                        y >= firstFullRow && y + 1 <= endFullRow ? 256u : levelOf (CurveCoverage::ofStroke (top, bottom, halfThickness, y)));
    }
}

void CurveRaster::fillColumn (int x, int firstRow, int endRow, const std::vector<juce::PixelARGB>& rowColours) noexcept
{
    if (x < 0 || x >= width)
        return;

    endRow = std::min ({ endRow, height, (int) rowColours.size() });

    for (int y = std::max (firstRow, 0); y < endRow; ++y)
        pixelAt (x, y).blend (rowColours[(size_t) y]);
}

void CurveRaster::fillColumn (int x, int firstRow, int endRow, juce::PixelARGB colour) noexcept
{
    if (x < 0 || x >= width)
        return;

    endRow = std::min (endRow, height);

    for (int y = std::max (firstRow, 0); y < endRow; ++y)
        pixelAt (x, y).blend (colour);
}

void CurveRaster::setColumn (int x, int firstRow, int endRow, const std::vector<juce::PixelRGB>& rows) noexcept
{
    if (x < 0 || x >= width)
        return;

    endRow = std::min ({ endRow, height, (int) rows.size() });

    for (int y = std::max (firstRow, 0); y < endRow; ++y)
        pixelAt (x, y) = rows[(size_t) y];
}
