/*
 * Maps frequencies and levels to the plot area and back, and turns a display grid into screen
 * points and a smoothed path. `update` must run before the mapping calls: it sets the area, scale,
 * tilt and lens pointer. It rebuilds the cached per-point x and tilt only when the area's left
 * edge, its width or the tilt changed. `displayedLevel` and `screenPointsOf` read those caches,
 * and `yOnCurveThrough` solves the curve `pathThrough` builds, so a readout lands on the drawn
 * line.
 */
#include "SpectrumPlot.h"

#include "../../analysis/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

// Both caches are sized to DisplayGrid::size here and only filled by `update`; the lookups index
// them only for indices inside that size.
SpectrumPlot::SpectrumPlot()
    : gridX ((size_t) DisplayGrid::size), gridTiltDb ((size_t) DisplayGrid::size)
{
}

namespace
{
    // NaN, infinities and anything below 1 all become 1, so the insets never shrink below their
    // design size: 0.5 gives 1, 1.5 stays 1.5.
    float validScale (float paneScale) noexcept { return std::isfinite (paneScale) ? std::max (paneScale, 1.0f) : 1.0f; }
}

juce::Rectangle<int> SpectrumPlot::areaFor (int paneWidth, int paneHeight, float paneScale) noexcept
{
    const float s = validScale (paneScale);
    const auto inset = [s] (int k) { return (int) std::lround ((float) k * s); };
    const int x = inset (left), y = inset (top);
    // The right inset is 2 and the bottom 16 (14 for labels plus 2), both scaled. At scale 1.5 a
    // 600 x 300 pane gives x 42, y 3, width 600 - 42 - 3 = 555 and height 300 - 3 - 24 = 273.
    return { x, y, std::max (paneWidth - x - inset (2), 0), std::max (paneHeight - y - inset (16), 0) };
}

void SpectrumPlot::update (int paneWidth, int paneHeight, float tiltDbPerOct, const std::vector<float>& lensCurve, float paneScale) noexcept
{
    scale = validScale (paneScale);
    area = areaFor (paneWidth, paneHeight, scale);
    tilt = tiltDbPerOct;
    // Only the address is kept, so the lens vector must stay alive for every later displayedLevel
    // call.
    lens = &lensCurve;

    // Each grid point's x and tilt depend only on the plot's place across and the tilt setting.
    if (geometryWidth == area.getWidth() && geometryLeft == area.getX() && geometryTilt == tilt)
        return;

    // geometryWidth and geometryLeft start at -1, so the first update always fills the caches; a
    // change of height alone never refills them.
    for (int i = 0; i < DisplayGrid::size; ++i)
    {
        // Grid frequencies above 20 kHz are pinned to the right edge and given 20 kHz's tilt.
        const double freqHz = std::min (DisplayGrid::frequencyHz (i), (double) maxDisplayHz);
        gridX[(size_t) i] = frequencyToX ((float) freqHz);
        gridTiltDb[(size_t) i] = tiltAt (freqHz);
    }

    geometryWidth = area.getWidth();
    geometryLeft = area.getX();
    geometryTilt = tilt;
}

float SpectrumPlot::frequencyToX (float freqHz) const noexcept
{
    // x grows with log base 1000 of freqHz / startHz, so startHz lands at the left edge and 1000
    // times startHz at the right; with startHz 20 and width 600, about 632 Hz lands 300 px in.
    return (float) area.getX() + std::log (freqHz / DisplayGrid::startHz) / std::log (1000.0f) * (float) area.getWidth();
}

float SpectrumPlot::xToFrequency (float x) const noexcept
{
    const int width = area.getWidth();

    if (width <= 0)
        return DisplayGrid::startHz;

    const float t = (x - (float) area.getX()) / (float) width;
    // t is clamped, so x left of the plot gives startHz and x right of it gives 1000 times
    // startHz.
    return t < 0.0f ? DisplayGrid::startHz : DisplayGrid::startHz * std::pow (1000.0f, std::min (t, 1.0f));
}

float SpectrumPlot::levelToY (float levelDb) const noexcept
{
    // Linear in dB: on a plot 200 px high, -25 dB sits 50 px below the top; levels above 0 or
    // below -100 are clamped to the edges.
    const float y = (float) area.getY() + (-levelDb / 100.0f) * (float) area.getHeight();
    return juce::jlimit ((float) area.getY(), (float) area.getBottom(), y);
}

float SpectrumPlot::yToLevel (float y) const noexcept
{
    const int height = area.getHeight();

    if (height <= 0)
        return SpectrumAnalyzer::floorDb;

    // y is clamped into the plot first, so the result always stays within 0 ... -100 dB.
    return -100.0f * (juce::jlimit ((float) area.getY(), (float) area.getBottom(), y) - (float) area.getY()) / (float) height;
}

float SpectrumPlot::tiltAt (double freqHz) const noexcept
{
    // Octaves from the 1 kHz pivot times the tilt: 3 dB per octave gives +6 dB at 4 kHz and -6 dB
    // at 250 Hz; frequencies below 1 Hz count as 1 Hz, keeping the log finite.
    return tilt * (float) std::log2 (std::max (freqHz, 1.0) / (double) tiltPivotHz);
}

float SpectrumPlot::gridPointX (int index) const noexcept
{
    // Indices outside the cache are worked out on the spot, with the same 20 kHz cap.
    return index >= 0 && index < DisplayGrid::size ? gridX[(size_t) index]
                                                   : frequencyToX ((float) std::min (DisplayGrid::frequencyHz (index), (double) maxDisplayHz));
}

float SpectrumPlot::displayedLevel (float gridDb, int index) const noexcept
{
    const float tiltDb = index >= 0 && index < DisplayGrid::size ? gridTiltDb[(size_t) index]
                                                                 : tiltAt (std::min (DisplayGrid::frequencyHz (index), (double) maxDisplayHz));
    // A lens shorter than the grid, or none set yet, adds 0 dB at those points.
    const float lensDb = lens != nullptr && index < (int) lens->size() ? (*lens)[(size_t) index] : 0.0f;
    // Tilt and lens can raise a level, so the sum is capped at 0 dB to keep the curve inside the
    // plot's top.
    return std::min (gridDb + tiltDb + lensDb, 0.0f);
}

float SpectrumPlot::levelAt (const std::vector<float>& grid, float freqHz) const noexcept
{
    if (grid.empty())
        return SpectrumAnalyzer::floorDb;

    const int count = (int) grid.size();
    // q is a fractional grid position: octaves above startHz times points per octave, with
    // frequencies below startHz at position 0. q = 18.5 blends points 18 and 19 half and half; k
    // and next clamp to the grid, so past its end the last value holds.
    const double q = std::log2 (std::max ((double) freqHz, (double) DisplayGrid::startHz) / DisplayGrid::startHz) * DisplayGrid::pointsPerOctave;
    const int k = juce::jlimit (0, count - 1, (int) std::floor (q));
    const int next = std::min (k + 1, count - 1);
    const double fraction = juce::jlimit (0.0, 1.0, q - k);
    const double level = grid[(size_t) k] + (grid[(size_t) next] - grid[(size_t) k]) * fraction;
    // Only the tilt is added here, not the lens, and the sum is capped at 0 dB.
    return std::min ((float) level + tiltAt ((double) freqHz), 0.0f);
}

void SpectrumPlot::screenPointsOf (const std::vector<float>& grid, std::vector<juce::Point<float>>& points) const
{
    points.clear();
    // clear keeps the vector's capacity, so a reused points vector is not reallocated on every
    // paint.
    points.reserve (grid.size());

    for (int i = 0; i < (int) grid.size(); ++i)
        points.emplace_back (gridPointX (i), levelToY (displayedLevel (grid[(size_t) i], i)));
}

void SpectrumPlot::pathThrough (const std::vector<juce::Point<float>>& points, bool closed, juce::Path& path) const
{
    path.clear();

    if (points.empty())
        return;

    // A rough reserve for one quadratic per point plus the start, the closing lines and the close.
    path.preallocateSpace (5 * (int) points.size() + 20);
    path.startNewSubPath (points.front());

    // Quadratic segments through the midpoints: a smooth curve that touches every point's neighbourhood.
    for (size_t k = 1; k + 1 < points.size(); ++k)
        path.quadraticTo (points[k], (points[k] + points[k + 1]) * 0.5f);

    // The last piece is straight; with two points this is the whole path, and with one it is a
    // zero-length line.
    path.lineTo (points.back());

    if (closed)
    {
        // The fill is closed along the plot's right and bottom edges, not below the points' own x
        // span, and closeSubPath returns to the first point.
        path.lineTo ((float) area.getRight(), (float) area.getBottom());
        path.lineTo ((float) area.getX(), (float) area.getBottom());
        path.closeSubPath();
    }
}

float SpectrumPlot::yOnCurveThrough (const std::vector<juce::Point<float>>& points, float x) noexcept
{
    const size_t n = points.size();

    if (n == 0)
        return 0.0f;

    // Left of the first point, or with a single point, the first point's y.
    if (x <= points.front().x || n == 1)
        return points.front().y;

    if (x >= points.back().x)
        return points.back().y;

    // pathThrough's pieces: from p0 (then each midpoint) a quadratic with control p_k to
    // the next midpoint, for k = 1 ... n - 2; then a straight line to the last point.
    const auto midpoint = [&] (size_t k) { return (points[k] + points[k + 1]) * 0.5f; };

    for (size_t k = 1; k + 1 < n; ++k)
    {
        // Matching pathThrough: the first piece starts at point 0, and each later one at the
        // previous midpoint.
        const auto start = k == 1 ? points[0] : midpoint (k - 1);
        const auto control = points[k];
        const auto end = midpoint (k);

        // Pieces follow each other in ascending x, so the first piece whose end reaches x is the
        // one that holds it.
        if (x > end.x)
            continue;

        // x(t) = s + b t + a t^2, monotonic on [0, 1] as the control lies between the ends
        // in x; the root in the form that stays exact as a goes to 0.
        const double a = (double) start.x - 2.0 * control.x + end.x;
        const double b = 2.0 * ((double) control.x - start.x);
        const double d = (double) x - start.x;
        const double denominator = b + std::sqrt (std::max (b * b + 4.0 * a * d, 0.0));
        // The denominator is 0 only for a piece with no width at its start; t is then 0. The clamp
        // absorbs rounding just outside 0 ... 1.
        const double t = denominator > 0.0 ? juce::jlimit (0.0, 1.0, 2.0 * d / denominator) : 0.0;
        // The quadratic Bezier's y at t, from the piece's start, control and end.
        return (float) ((1.0 - t) * (1.0 - t) * start.y + 2.0 * t * (1.0 - t) * control.y + t * t * end.y);
    }

    // Past the last midpoint lies pathThrough's closing straight line; with two points there are
    // no quadratic pieces, so the line runs from the first point.
    const auto from = n > 2 ? midpoint (n - 2) : points[0];
    const auto to = points.back();
    const float span = to.x - from.x;
    // A zero-width last line returns the last point's y instead of dividing by 0.
    return span > 0.0f ? from.y + (to.y - from.y) * (x - from.x) / span : to.y;
}
