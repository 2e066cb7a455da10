#pragma once

#include "ScopeDots.h"
#include "../../analysis/StereoImageAnalyzer.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    The M/S Lissajous picture of the stereo-image pane: mid to the right, side upwards,
    in a circle 0.9 x the shorter side of the scope area across. The points are
    gathered into a 64 x 64 density grid drawn as spots, the freshest points as dots
    over them; the grid, axes and their labels are drawn apart, into the pane's
    cached background. [message thread]
*/
class LissajousPainter
{
public:
    using VectorPoint = StereoImageAnalyzer::VectorPoint;

    /** Cells per side of the M/S density grid. */
    static constexpr int densityCells = 64;

    LissajousPainter();

    /** The rings, spokes and axes, and "MONO" and "ANTI" where the circle's radius is
        40 px or more; `scale` is the pane's paint scale, by which the lines, fonts,
        offsets and that limit grow. */
    static void paintGrid (juce::Graphics& g, juce::Rectangle<int> scopeArea, float scale = 1.0f);

    /** The axes' labels "-M", "+M", "+S" and "-S" outside the circle, at the pane's paint `scale`. */
    static void paintScale (juce::Graphics& g, juce::Rectangle<int> scopeArea, float scale = 1.0f);

    /** The points as density spots and dots into `dots` (begun by the caller), then
        `dots` and the centre dot onto `g`. */
    void paint (juce::Graphics& g, juce::Rectangle<int> scopeArea, const std::vector<VectorPoint>& points, ScopeDots& dots);

    /** The diameter in pixels of a density cell's circle, for the cell's value (the sum
        of intensity x magnitude of its points) on cells `cellSize` pixels wide: 3 x the
        value, at least 1 pixel, and at most two cells. The limit is never below the
        circle of one fresh full-scale point (3 x sqrt 2 pixels), so cells of music and
        noise, which rarely gather more than that, are drawn in full, while the points
        of a steady tone, which pile into a few cells, stay a compact trace. */
    static float densityDiameter (float cellValue, float cellSize) noexcept;

    /** The density cells of the last picture with points, row by row (64 x 64). */
    const std::vector<float>& getDensityCells() const noexcept { return density; }

private:
    struct Geometry { float cx, cy, radius; };
    static Geometry geometryOf (juce::Rectangle<int> scopeArea) noexcept;

    std::vector<float> density;
};
