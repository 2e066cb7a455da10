#include "CurveRaster.h"

#include "OpaqueImageType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
/** The renderer's edge-table level for a coverage: 0 ... 255, or 256 for full. */
inline juce::uint32 levelOf (float coverage) noexcept
{
    if (coverage >= 1.0f - 1.0f / 512.0f)
        return 256;

    return (juce::uint32) juce::jlimit (0, 255, (int) (coverage * 256.0f));
}

forcedinline void blendPixel (juce::PixelRGB& pixel, const juce::PixelARGB& colour, juce::uint32 level) noexcept
{
    if (level >= 256)
        pixel.blend (colour);
    else if (level > 0)
        pixel.blend (colour, level);
}
}

bool CurveRaster::setSize (int widthPx, int heightPx)
{
    widthPx = std::max (widthPx, 1);
    heightPx = std::max (heightPx, 1);

    if (frame.isValid() && frame.getWidth() == widthPx && frame.getHeight() == heightPx)
        return false;

    backdrop = OpaqueImageType::rgb (widthPx, heightPx);
    filledBackdrop = {};
    frame = OpaqueImageType::rgb (widthPx, heightPx);

    // A software image's pixels stay where they are for its lifetime.
    const juce::Image::BitmapData data (frame, juce::Image::BitmapData::readWrite);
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
    if (! frame.isValid())
        return;

    rows = rows.getIntersectionWith ({ 0, height });
    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (width * pixelStride);

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        std::memcpy (pixels + (size_t) y * (size_t) lineStride, from.getLinePointer (y), rowBytes);
}

float CurveRaster::coverageUnder (float top, float bottom, int row) noexcept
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

namespace
{
/** The part of row `row` a stroke covers along a piece from `top` to `bottom`, its
    vertical half-thickness given. */
float strokeCoverage (float top, float bottom, float halfThickness, int row) noexcept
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

float strokeHalfThickness (float top, float bottom, float widthPx) noexcept
{
    return 0.5f * widthPx * std::sqrt (1.0f + (bottom - top) * (bottom - top));
}
}

float CurveRaster::coverageOfStroke (float top, float bottom, float widthPx, int row) noexcept
{
    return strokeCoverage (top, bottom, strokeHalfThickness (top, bottom, widthPx), row);
}

float CurveRaster::coverageBetween (float top, float bottom, int row) noexcept
{
    return juce::jlimit (0.0f, 1.0f, std::min ((float) row + 1.0f, bottom) - std::max ((float) row, top));
}

void CurveRaster::fillUnder (const CurveColumns& columns, float bottomY, const std::vector<juce::PixelARGB>& rowColours)
{
    if (! frame.isValid())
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

            const float coverage = coverageUnder (top, bottom, y) * std::min (1.0f, bottomY - (float) y);
            blendPixel (pixel, rowColours[(size_t) y], levelOf (coverage));
        }
    }
}

void CurveRaster::fillBetween (const CurveColumns& columns, float lineY, juce::Colour colour)
{
    if (! frame.isValid() || ! std::isfinite (lineY))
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
            blendPixel (pixelAt (x, y), argb, levelOf (std::abs (coverageUnder (top, bottom, y) - belowLine)));
        }
    }
}

void CurveRaster::setFill (float bottomY, const std::vector<juce::PixelARGB>& rowColours)
{
    if (! frame.isValid())
        return;

    fillBottomY = bottomY;
    fillColours = rowColours;
    filledBackdrop = backdrop.createCopy();

    // Through the copy's own bitmap data: `pixels` is the frame's.
    const juce::Image::BitmapData data (filledBackdrop, juce::Image::BitmapData::readWrite);
    const int endRow = std::min ({ (int) std::ceil (bottomY), height, (int) rowColours.size() });

    for (int y = 0; y < endRow; ++y)
    {
        const auto level = levelOf (std::min (1.0f, bottomY - (float) y));

        for (int x = 0; x < width; ++x)
            blendPixel (*reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y)), rowColours[(size_t) y], level);
    }
}

void CurveRaster::beginFilledUnder (const CurveColumns& columns)
{
    if (! frame.isValid())
        return;

    if (! filledBackdrop.isValid())
    {
        begin();
        return;
    }

    const float bottomY = fillBottomY;
    const int endRow = std::min ({ (int) std::ceil (bottomY), height, (int) fillColours.size() });
    fullFrom.assign ((size_t) width, height);

    for (int x = 0; x < width; ++x)
        if (columns.isCovered (x) && columns.getTop (x) < bottomY)
            fullFrom[(size_t) x] = std::max ({ 0, (int) std::floor (columns.getTop (x)), (int) std::ceil (columns.getBottom (x)) });

    // Row by row, runs of pixels from the one picture or the other. A block of columns
    // wholly above or below a row's edge is passed over without looking at each column.
    constexpr int blockColumns = 16;
    const int numBlocks = (width + blockColumns - 1) / blockColumns;
    blockFirstFull.assign ((size_t) numBlocks, height);
    blockLastFull.assign ((size_t) numBlocks, 0);

    for (int x = 0; x < width; ++x)
    {
        auto& low = blockFirstFull[(size_t) (x / blockColumns)];
        auto& high = blockLastFull[(size_t) (x / blockColumns)];
        low = std::min (low, fullFrom[(size_t) x]);
        high = std::max (high, fullFrom[(size_t) x]);
    }

    const juce::Image::BitmapData plain (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData filled (filledBackdrop, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        auto* row = pixels + (size_t) y * (size_t) lineStride;
        const auto* plainRow = plain.getLinePointer (y);
        const auto* filledRow = filled.getLinePointer (y);
        int runStart = 0;
        bool runUnder = y < endRow && y >= fullFrom[0];

        const auto endRun = [&] (int end)
        {
            const auto offset = (size_t) (runStart * pixelStride);
            std::memcpy (row + offset, (runUnder ? filledRow : plainRow) + offset, (size_t) ((end - runStart) * pixelStride));
            runStart = end;
            runUnder = ! runUnder;
        };

        if (y < endRow)
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                const int x0 = block * blockColumns;

                if (y >= blockLastFull[(size_t) block])
                {
                    if (! runUnder)
                        endRun (x0);
                }
                else if (y < blockFirstFull[(size_t) block])
                {
                    if (runUnder)
                        endRun (x0);
                }
                else
                {
                    for (int x = x0; x < std::min (width, x0 + blockColumns); ++x)
                        if ((y >= fullFrom[(size_t) x]) != runUnder)
                            endRun (x);
                }
            }
        }

        endRun (width);
    }

    // The rows the curve's edge crosses, above those copied, blended as fillUnder does.
    for (int x = 0; x < width; ++x)
    {
        if (! columns.isCovered (x) || ! (columns.getTop (x) < bottomY))
            continue;

        const float top = columns.getTop (x), bottom = columns.getBottom (x);

        for (int y = std::max (0, (int) std::floor (top)); y < std::min (fullFrom[(size_t) x], endRow); ++y)
        {
            const float coverage = coverageUnder (top, bottom, y) * std::min (1.0f, bottomY - (float) y);
            blendPixel (pixelAt (x, y), fillColours[(size_t) y], levelOf (coverage));
        }
    }
}

void CurveRaster::blendOverlay (const SparseOverlay& overlay)
{
    overlay.blendOnto (frame);
}

void CurveRaster::fillBand (CurveColumns& columns, float radiusPx, juce::Colour colour)
{
    if (! frame.isValid() || ! (radiusPx > 0.0f) || colour.isTransparent())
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
            blendPixel (pixelAt (x, y), pixelColour, levelOf (coverageBetween (top, bottom, y)));
    }
}

void CurveRaster::fillGlow (CurveColumns& columns, juce::Colour colour, const GlowBand* bands, int numBands)
{
    if (! frame.isValid() || numBands < 1)
        return;

    // Each band's extent over the frame's columns, band k's at [k * width, (k + 1) * width).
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
                                      * coverageBetween (glowTops[(size_t) (k * width + x)], glowBottoms[(size_t) (k * width + x)], y);

            blendPixel (pixelAt (x, y), opaque, levelOf (1.0f - through));
        }
    }
}

void CurveRaster::strokeLine (const CurveColumns& columns, float widthPx, juce::Colour colour)
{
    if (! frame.isValid() || ! (widthPx > 0.0f) || colour.isTransparent())
        return;

    const auto pixelColour = colour.getPixelARGB();

    for (int x = 0; x < width; ++x)
    {
        if (! columns.isCovered (x))
            continue;

        const float top = columns.getTop (x), bottom = columns.getBottom (x);
        const float halfThickness = strokeHalfThickness (top, bottom, widthPx);
        const int firstRow = std::max (0, (int) std::floor (top - halfThickness));
        const int endRow = std::min (height, (int) std::ceil (bottom + halfThickness));

        // Rows the stroke covers wholly wherever it crosses the column.
        const int firstFullRow = (int) std::ceil (bottom - halfThickness);
        const int endFullRow = (int) std::floor (top + halfThickness);

        for (int y = firstRow; y < endRow; ++y)
            blendPixel (pixelAt (x, y), pixelColour,
                        y >= firstFullRow && y + 1 <= endFullRow ? 256u : levelOf (strokeCoverage (top, bottom, halfThickness, y)));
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
