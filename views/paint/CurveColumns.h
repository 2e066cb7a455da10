#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    The vertical extent of a curve in each pixel column, and the outline of the band
    that a disc swept along the curve covers: a wide soft stroke (a glow) drawn as one
    filled outline instead of a stroked path.

    Column c covers x in [c, c + 1). Segments add their extent to the columns they
    cross; the band of radius r in column c runs from the highest to the lowest point
    of the curve within r columns of c, each widened by the disc's half-height at that
    column's distance (its centre distance plus half a column, since its extremes lie
    anywhere across it), so a flat curve gives a band exactly 2r thick and its ends
    round off over about r columns, as a stroke with rounded ends does.

    Storage grows with the number of columns only; reusing one object and one outline
    path keeps painting free of allocation once they have grown. [message thread]
*/
class CurveColumns
{
public:
    /** Starts over for the columns firstColumn ... firstColumn + numColumns - 1. */
    void reset (int firstColumn, int numColumns);

    /** Adds a straight piece of the curve, pixels. Parts outside the columns and
        non-finite points are ignored. */
    void addSegment (juce::Point<float> a, juce::Point<float> b) noexcept;

    /** Adds every sub-path of `path`, flattened to straight pieces. */
    void addPath (const juce::Path& path);

    /** Adds a curve drawn at pixel resolution: `path` (one sub-path, in other units)
        flattened, thinned to at most four points a pixel column (decimateToColumns),
        each point mapped to (p - origin) * scale. `scratch` is the caller's buffer,
        kept so that this allocates nothing once it has grown. */
    void addPathAtPixels (const juce::Path& path, juce::Point<float> origin, float scale,
                          std::vector<juce::Point<float>>& scratch);

    /** The curve passes through column `column` (false outside the columns). */
    bool isCovered (int column) const noexcept;

    /** The curve's smallest / largest y in a covered column, pixels. */
    float getTop (int column) const noexcept    { return tops[slotOf (column)]; }
    float getBottom (int column) const noexcept { return bottoms[slotOf (column)]; }

    /** Replaces `outline` with the closed outline of the band of radius `radiusPx`
        around the curve: the band's top edge left to right through the column
        centres, then its bottom edge back (one closed outline per run of columns it
        reaches). Empty when no column is covered or the radius is not positive. */
    void buildBand (float radiusPx, juce::Path& outline);

    /** Works out the band of radius `radiusPx` column by column, for getBandTop /
        getBandBottom (and for buildBand, which calls it). No column is reached when no
        column is covered or the radius is not positive. */
    void computeBand (float radiusPx);

    /** The columns the last computed band spans, first and one past the last; a
        column in between that the band does not reach has its top below its bottom. */
    int getBandStart() const noexcept { return bandStart; }
    int getBandEnd() const noexcept   { return bandStart + (int) bandTops.size(); }
    float getBandTop (int column) const noexcept    { return bandTops[(std::size_t) (column - bandStart)]; }
    float getBandBottom (int column) const noexcept { return bandBottoms[(std::size_t) (column - bandStart)]; }

    /** Thins a polyline (x ascending) to at most four points per pixel column: the
        first, the highest, the lowest and the last of each column, in their order.
        Drawn at pixel resolution the line looks the same, at a fraction of the
        points when several fall into one column. */
    static void decimateToColumns (std::vector<juce::Point<float>>& points);

    /** The upper envelope of a dense polyline (x ascending, smaller y higher): each
        point's y becomes the smallest y of the points within `radiusPx` of it in x,
        into `envelope` (same x). Where points lie closer than the radius, a noisy
        curve that alternates between neighbours reads as a line along its peaks
        instead of a field of needles; points farther apart than the radius keep
        their own y. */
    static void upperEnvelope (const std::vector<juce::Point<float>>& points, float radiusPx,
                               std::vector<juce::Point<float>>& envelope);

private:
    std::size_t slotOf (int column) const noexcept { return (std::size_t) (column - firstColumn); }
    void addToColumn (int column, float y1, float y2) noexcept;

    std::vector<float> tops, bottoms;
    std::vector<float> bandTops, bandBottoms;
    std::vector<float> halfHeights;   // scratch: the disc's half-height by column distance
    int firstColumn = 0, numColumns = 0;
    int firstCovered = 0, lastCovered = -1;
    int bandStart = 0;
};
