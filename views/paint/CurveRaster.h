#pragma once

#include "CurveColumns.h"
#include "FilledBackdrop.h"
#include "SparseOverlay.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/**
    A curve painted column by column straight into an opaque image: the fill under it,
    soft bands around it (glows) and its line, over a backdrop that changes only with
    the image's size. Copying the backdrop, blending the covered pixels and copying the
    canvas onto the pane costs a fraction of filling and stroking the curve's paths on
    the software renderer, which builds and sorts an edge table for every one.

    Coordinates are the canvas's pixels: column c covers x in [c, c + 1), row r covers
    y in [r, r + 1). Each pixel's coverage comes from the curve's extent in its column
    (CurveColumns), taken as a straight piece crossing the column from its top to its
    bottom: the fill covers each row by the part of the column beneath that piece, the
    line by the part its stroke covers; a band covers each row by the part of it
    between the band's top and bottom (CurveCoverage). Colours blend
    source-over, with the coverage as extra opacity, as the renderer's own fills do.

    Storage is reused while the size stays: painting allocates nothing. [message thread]
*/
class CurveRaster
{
public:
    /** Sizes the backdrop and the canvas to widthPx x heightPx (both at least 1).
        Returns true when they were made anew: the caller then paints the backdrop. */
    bool setSize (int widthPx, int heightPx);

    /** Sizes the raster to cover `area` (component pixels) at `scale` physical pixels
        per component pixel, and keeps both. Returns true when the size, the area or the
        scale changed: the caller then paints the backdrop again (`paintOver`). */
    bool setArea (juce::Rectangle<int> area, float scale);

    /** The area and scale of the last `setArea`. */
    juce::Rectangle<int> getArea() const noexcept { return area; }
    float getScale() const noexcept { return scale; }

    /** Runs `painter` on `image` (the canvas's size: the backdrop, or an overlay's
        picture) in component coordinates, as the pane would paint that area. */
    void paintOver (juce::Image& image, const std::function<void (juce::Graphics&)>& painter) const;

    /** The picture every new canvas starts from (RGB, the canvas's size). */
    juce::Image& getBackdrop() noexcept { return backdrop; }

    /** Starts the canvas as a copy of the backdrop. */
    void begin();

    /** Copies rows `rows` of the backdrop into the canvas (the others keep what they
        had): for a caller that paints and copies only those. */
    void begin (juce::Range<int> rows);

    /** Blends the area between the curve and row `bottomY` (exclusive) in every column
        the curve covers, row r in `rowColours[r]` (premultiplied, as
        juce::Colour::getPixelARGB gives; rows beyond the vector get none). */
    void fillUnder (const CurveColumns& columns, float bottomY, const std::vector<juce::PixelARGB>& rowColours);

    /** Blends the area between the curve and the level line y = `lineY` in every column
        the curve covers, above the line or below it, in `colour` (its alpha included):
        the fill of a difference curve about its zero line. */
    void fillBetween (const CurveColumns& columns, float lineY, juce::Colour colour);

    /** Keeps a copy of the backdrop with the fill of `fillUnder (columns, bottomY,
        rowColours)` applied to every column from the top: what `beginFilledUnder`
        copies from. Call after painting the backdrop, and again when it, `bottomY` or
        the colours change. */
    void setFill (float bottomY, const std::vector<juce::PixelARGB>& rowColours);

    /** Starts the canvas as `begin()` then `fillUnder (columns, bottomY, rowColours)`
        with `setFill`'s values would, pixel for pixel, in one pass (FilledBackdrop).
        Without `setFill` since the last `setSize`, the fill is left out. */
    void beginFilledUnder (const CurveColumns& columns);

    /** Blends the band of radius `radiusPx` around the curve (CurveColumns::computeBand)
        in `colour`, its alpha included. Nothing for a radius that is not positive. */
    void fillBand (CurveColumns& columns, float radiusPx, juce::Colour colour);

    /** One of a glow's soft bands: its radius (pixels) and its opacity. */
    struct GlowBand
    {
        float radiusPx;
        juce::uint8 alpha;
    };

    /** Blends the bands in `colour` (its alpha ignored), each with its own opacity, as
        blending them one over another would, in one pass over the pixels. */
    void fillGlow (CurveColumns& columns, juce::Colour colour, const GlowBand* bands, int numBands);

    /** Blends a line of `widthPx` along the curve in `colour`: in each column the
        stroke of the straight piece crossing it from its top to its bottom (steeper
        pieces are thicker vertically, as a stroke's perpendicular width makes them). */
    void strokeLine (const CurveColumns& columns, float widthPx, juce::Colour colour);

    /** Blends rows [firstRow, endRow) of column x in `rowColours[row]` (premultiplied;
        rows beyond the vector get none), or all in `colour`. Clipped to the canvas. */
    void fillColumn (int x, int firstRow, int endRow, const std::vector<juce::PixelARGB>& rowColours) noexcept;
    void fillColumn (int x, int firstRow, int endRow, juce::PixelARGB colour) noexcept;

    /** Sets rows [firstRow, endRow) of column x to `rows[row]` (rows beyond the vector
        are left alone): the cheap way to paint over a backdrop the caller has blended
        the colours with already. Clipped to the canvas. */
    void setColumn (int x, int firstRow, int endRow, const std::vector<juce::PixelRGB>& rows) noexcept;

    /** Blends `overlay`'s picture (the canvas's size) over the canvas. */
    void blendOverlay (const SparseOverlay& overlay);

    /** The canvas painted so far. */
    const juce::Image& getCanvas() const noexcept { return canvas; }

private:
    juce::PixelRGB& pixelAt (int x, int y) const noexcept
    {
        return *reinterpret_cast<juce::PixelRGB*> (pixels + (size_t) y * (size_t) lineStride + (size_t) x * (size_t) pixelStride);
    }

    juce::Rectangle<int> area;
    float scale = 0.0f;
    juce::Image backdrop, canvas;
    FilledBackdrop filled;
    std::vector<float> glowTops, glowBottoms;   // scratch: each glow band's extent by column
    juce::uint8* pixels = nullptr;   // the canvas's, kept while its size stays
    int lineStride = 0, pixelStride = 0, width = 0, height = 0;
};
