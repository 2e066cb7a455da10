/*
 * Records, for each pixel column in a span, the vertical extent a polyline passes through, and
 * turns it into the outline of a thick stroke. Paths are flattened into segments, and addSegment
 * splits each at column boundaries so every column keeps its lowest and highest y. computeBand
 * widens the covered columns by a disc of the stroke radius across their neighbours, and buildBand
 * traces one closed outline per run. reset must come first and empties every column.
 */
#include "CurveColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// An empty column holds top = max and bottom = -max, so top > bottom marks it uncovered, and the
// first min / max replaces both.
constexpr float uncovered = std::numeric_limits<float>::max();
}

void CurveColumns::reset (int first, int count)
{
    firstColumn = first;
    numColumns = std::max (count, 0);
    tops.assign ((std::size_t) numColumns, uncovered);
    bottoms.assign ((std::size_t) numColumns, -uncovered);
    // firstCovered past the end and lastCovered before the start mean no column is covered yet;
    // computeBand checks for this.
    firstCovered = first + numColumns;
    lastCovered = first - 1;
}

bool CurveColumns::isCovered (int column) const noexcept
{
    return column >= firstColumn && column < firstColumn + numColumns && tops[slotOf (column)] <= bottoms[slotOf (column)];
}

void CurveColumns::addToColumn (int column, float y1, float y2) noexcept
{
    if (column < firstColumn || column >= firstColumn + numColumns)
        return;

    auto& top = tops[slotOf (column)];
    auto& bottom = bottoms[slotOf (column)];
    top = std::min ({ top, y1, y2 });
    bottom = std::max ({ bottom, y1, y2 });
    firstCovered = std::min (firstCovered, column);
    lastCovered = std::max (lastCovered, column);
}

void CurveColumns::addSegment (juce::Point<float> a, juce::Point<float> b) noexcept
{
    if (! (a.isFinite() && b.isFinite()))
        return;

    // Ordering by x lets the walk below run left to right; a vertical segment keeps its ends as
    // given.
    if (b.x < a.x)
        std::swap (a, b);

    const float lastX = (float) (firstColumn + numColumns);

    if (numColumns == 0 || b.x < (float) firstColumn || a.x >= lastX)
        return;

    const float dx = b.x - a.x;
    const auto yAt = [&] (float x) { return dx > 0.0f ? a.y + (b.y - a.y) * (x - a.x) / dx : a.y; };

    // Only the part inside the columns is walked, so a huge segment costs no more than the pane is wide.
    const float startX = std::max (a.x, (float) firstColumn);
    // nextafter keeps a segment that ends exactly on the right edge inside the last column: for
    // columns 0 to 99, x = 100 floors to 99.
    const float endX = std::min (b.x, std::nextafter (lastX, 0.0f));
    const int startColumn = (int) std::floor (startX);
    const int endColumn = (int) std::floor (endX);

    if (startColumn == endColumn)
    {
        // A segment inside one column, or a vertical one (dx = 0), adds just its two ends' y to
        // that column.
        addToColumn (startColumn, dx > 0.0f ? yAt (startX) : a.y, dx > 0.0f ? yAt (endX) : b.y);
        return;
    }

    float y = yAt (startX);

    for (int column = startColumn; column <= endColumn; ++column)
    {
        // Each column gets the y at both of its boundaries: a segment from (0.5, 0) to (2.5, 20)
        // gives columns 0, 1 and 2 the ranges 0 to 5, 5 to 15 and 15 to 20.
        const float nextY = column == endColumn ? yAt (endX) : yAt ((float) (column + 1));
        addToColumn (column, y, nextY);
        y = nextY;
    }
}

void CurveColumns::addPath (const juce::Path& path)
{
    for (juce::PathFlatteningIterator it (path); it.next();)
        addSegment ({ it.x1, it.y1 }, { it.x2, it.y2 });
}

void CurveColumns::addPathAtPixels (const juce::Path& path, juce::Point<float> origin, float scale,
                                    std::vector<juce::Point<float>>& scratch)
{
    scratch.clear();

    for (juce::PathFlatteningIterator it (path); it.next();)
    {
        if (scratch.empty())
            scratch.emplace_back (it.x1, it.y1);

        scratch.emplace_back (it.x2, it.y2);
    }

    // Decimation groups points by the floor of their x as the path gives it, before the origin and
    // scale are applied.
    decimateToColumns (scratch);

    for (size_t i = 1; i < scratch.size(); ++i)
        addSegment ((scratch[i - 1] - origin) * scale, (scratch[i] - origin) * scale);
}

void CurveColumns::computeBand (float radiusPx)
{
    bandTops.clear();
    bandBottoms.clear();
    bandStart = firstColumn;

    // A radius that is not positive (NaN included), or no covered column, leaves the band empty.
    if (! (radiusPx > 0.0f) || firstCovered > lastCovered)
        return;

    // A column's extreme points lie anywhere across it, so a neighbouring column's
    // extent counts as half a column farther away than its centre; this matches a
    // rounded stroke's coverage far better than centre distances, which overshoot.
    const int reach = (int) std::floor (radiusPx - 0.5f);
    // For radius 3 the reach is floor (2.5) = 2. Offsets 1 and 2 count as 1.5 and 2.5 away, so
    // their half heights are sqrt (9 - 2.25) ≈ 2.6 and sqrt (9 - 6.25) ≈ 1.66.
    bandStart = firstCovered - reach;
    const auto bandSize = (std::size_t) (lastCovered + reach - bandStart + 1);
    bandTops.resize (bandSize);
    bandBottoms.resize (bandSize);

    // The disc's half-height at each column distance, the same for every column.
    halfHeights.resize ((std::size_t) reach + 1);

    for (int offset = 0; offset <= reach; ++offset)
    {
        const float distance = offset == 0 ? 0.0f : (float) offset + 0.5f;
        halfHeights[(std::size_t) offset] = std::sqrt (std::max (radiusPx * radiusPx - distance * distance, 0.0f));
    }

    // Each band column takes the union of its neighbours' extents, each grown by the half height
    // at that distance. A column that no neighbour covers keeps top > bottom.
    for (std::size_t i = 0; i < bandSize; ++i)
    {
        const int column = bandStart + (int) i;
        float top = uncovered, bottom = -uncovered;

        for (int offset = -reach; offset <= reach; ++offset)
        {
            if (! isCovered (column + offset))
                continue;

            const float halfHeight = halfHeights[(std::size_t) std::abs (offset)];
            top = std::min (top, getTop (column + offset) - halfHeight);
            bottom = std::max (bottom, getBottom (column + offset) + halfHeight);
        }

        bandTops[i] = top;
        bandBottoms[i] = bottom;
    }
}

void CurveColumns::buildBand (float radiusPx, juce::Path& outline)
{
    outline.clear();
    computeBand (radiusPx);

    const auto bandSize = bandTops.size();

    if (bandSize == 0)
        return;

    outline.preallocateSpace (3 * (int) (2 * bandSize + 8));

    // One closed outline per run of columns the band reaches (a curve with gaps has several).
    for (std::size_t runStart = 0; runStart < bandSize;)
    {
        // Columns whose top exceeds their bottom split the band into separate runs at the gaps.
        if (bandTops[runStart] > bandBottoms[runStart])
        {
            ++runStart;
            continue;
        }

        std::size_t runEnd = runStart;
        while (runEnd + 1 < bandSize && bandTops[runEnd + 1] <= bandBottoms[runEnd + 1])
            ++runEnd;

        const auto x = [this] (std::size_t i) { return (float) bandStart + (float) i + 0.5f; };
        // The outline runs along the tops from left to right with flat half-column caps at both
        // ends, comes back along the bottoms, and closes.
        outline.startNewSubPath (x (runStart) - 0.5f, bandTops[runStart]);

        for (std::size_t i = runStart; i <= runEnd; ++i)
            outline.lineTo (x (i), bandTops[i]);

        outline.lineTo (x (runEnd) + 0.5f, bandTops[runEnd]);
        outline.lineTo (x (runEnd) + 0.5f, bandBottoms[runEnd]);

        for (std::size_t i = runEnd + 1; i-- > runStart;)
            outline.lineTo (x (i), bandBottoms[i]);

        outline.lineTo (x (runStart) - 0.5f, bandBottoms[runStart]);
        outline.closeSubPath();
        runStart = runEnd + 1;
    }
}

void CurveColumns::decimateToColumns (std::vector<juce::Point<float>>& points)
{
    std::size_t kept = 0, start = 0;

    while (start < points.size())
    {
        const auto column = std::floor (points[start].x);
        std::size_t end = start + 1, highest = start, lowest = start;

        for (; end < points.size() && std::floor (points[end].x) == column; ++end)
        {
            if (points[end].y < points[highest].y) highest = end;
            if (points[end].y > points[lowest].y) lowest = end;
        }

        // In order of appearance, each once; writing never overtakes reading.
        std::size_t picks[] = { start, std::min (highest, lowest), std::max (highest, lowest), end - 1 };
        // Each x column keeps at most four points: its first, its topmost and bottommost in the
        // order they appear, and its last. This keeps its extent and the joins to its neighbours.
        // The picks ascend, so comparing with the previous pick drops every repeat.
        std::size_t previous = points.size();

        for (const auto pick : picks)
            if (pick != previous)
            {
                points[kept++] = points[pick];
                previous = pick;
            }

        start = end;
    }

    points.resize (kept);
}

// For each point, the smallest y among the points within radiusPx of it in x. The window bounds
// only move forward, so the points must be sorted by x. Empty input gives an empty envelope.
void CurveColumns::upperEnvelope (const std::vector<juce::Point<float>>& points, float radiusPx,
                                  std::vector<juce::Point<float>>& envelope)
{
    envelope.resize (points.size());
    std::size_t first = 0, last = 0;

    // The window [first, last) slides with the point; it holds a handful of points.
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const float x = points[i].x;

        while (points[first].x < x - radiusPx)
            ++first;

        last = std::max (last, i + 1);

        while (last < points.size() && points[last].x <= x + radiusPx)
            ++last;

        float top = points[i].y;

        for (std::size_t j = first; j < last; ++j)
            top = std::min (top, points[j].y);

        envelope[i] = { x, top };
    }
}
