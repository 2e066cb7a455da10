#include "FilledBackdrop.h"
#include "CurveCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void FilledBackdrop::set (const juce::Image& backdrop, float newBottomY, const std::vector<juce::PixelARGB>& rowColours)
{
    bottomY = newBottomY;
    colours = rowColours;
    filled = backdrop.createCopy();

    const juce::Image::BitmapData data (filled, juce::Image::BitmapData::readWrite);
    const int width = filled.getWidth();
    const int endRow = std::min ({ (int) std::ceil (bottomY), filled.getHeight(), (int) rowColours.size() });

    for (int y = 0; y < endRow; ++y)
    {
        const auto level = CurveCoverage::levelOf (std::min (1.0f, bottomY - (float) y));

        for (int x = 0; x < width; ++x)
            CurveCoverage::blendPixel (*reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y)), rowColours[(size_t) y], level);
    }
}

void FilledBackdrop::paintCanvas (juce::Image::BitmapData& canvas, const juce::Image& backdrop, const CurveColumns& columns)
{
    jassert (isSet());
    const int width = canvas.width, height = canvas.height, pixelStride = canvas.pixelStride;
    const int endRow = std::min ({ (int) std::ceil (bottomY), height, (int) colours.size() });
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
    const juce::Image::BitmapData under (filled, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        auto* row = canvas.getLinePointer (y);
        const auto* plainRow = plain.getLinePointer (y);
        const auto* filledRow = under.getLinePointer (y);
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

    // The rows the curve's edge crosses, above those copied, blended as CurveRaster::fillUnder does.
    for (int x = 0; x < width; ++x)
    {
        if (! columns.isCovered (x) || ! (columns.getTop (x) < bottomY))
            continue;

        const float top = columns.getTop (x), bottom = columns.getBottom (x);

        for (int y = std::max (0, (int) std::floor (top)); y < std::min (fullFrom[(size_t) x], endRow); ++y)
        {
            const float coverage = CurveCoverage::under (top, bottom, y) * std::min (1.0f, bottomY - (float) y);
            CurveCoverage::blendPixel (*reinterpret_cast<juce::PixelRGB*> (canvas.getPixelPointer (x, y)), colours[(size_t) y],
                                       CurveCoverage::levelOf (coverage));
        }
    }
}
