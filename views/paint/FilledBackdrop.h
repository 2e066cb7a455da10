#pragma once

#include "CurveColumns.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    CurveRaster's fast path for a curve filled down to a fixed row: a copy of the
    backdrop with the fill applied to every column from the top, from which a canvas
    takes the rows wholly under the curve, so that only the rows the curve's edge
    crosses are blended. The result is, pixel for pixel, the backdrop's copy with
    CurveRaster::fillUnder applied. [message thread]
*/
class FilledBackdrop
{
public:
    /** Keeps a copy of `backdrop` (RGB) with the fill down to `bottomY` in
        `rowColours` (premultiplied, by row; rows beyond the vector get none). */
    void set (const juce::Image& backdrop, float bottomY, const std::vector<juce::PixelARGB>& rowColours);

    /** Forgets the filled copy (the backdrop's size changed). */
    void reset() noexcept { filled = {}; }

    bool isSet() const noexcept { return filled.isValid(); }

    /** Writes `canvas` (RGB, the backdrop's size) as the backdrop with the fill
        under `columns`: rows wholly under the curve from the filled copy, the others
        from `backdrop`, then the rows the curve's edge crosses blended. Only after `set`. */
    void paintCanvas (juce::Image::BitmapData& canvas, const juce::Image& backdrop, const CurveColumns& columns);

private:
    juce::Image filled;
    float bottomY = 0.0f;
    std::vector<juce::PixelARGB> colours;
    std::vector<int> fullFrom;   // scratch: by column, the first row copied from the filled copy
    std::vector<int> blockFirstFull, blockLastFull;   // scratch: the least and greatest of those in a block of columns
};
