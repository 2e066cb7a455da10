#pragma once

#include <vector>

/**
    The spectrum display grid: 480 single-precision dB values, point i at
    20 x 2^(i / 48) Hz (48 per octave, 10 octaves). It is the common shape of the
    spectrum pane's curves, reference curves, recorded spectrum snapshots and the
    translation lens's response.

    [any thread] Stateless.
*/
namespace DisplayGrid
{
    constexpr int size = 480;
    constexpr int pointsPerOctave = 48;
    constexpr float startHz = 20.0f;

    /** The frequency of grid point i, Hz (uncapped: the last is about 20 186 Hz). */
    double frequencyHz (int index) noexcept;

    /** Analyser bins (DC upwards, covering 0 ... sampleRate / 2) on the grid: the
        maximum of the bins within half a grid step either side of each point, or
        linear interpolation where no bin lies in that span. Empty for no bins or a
        rate of 0 or less (or not a number). Depends only on its arguments. */
    std::vector<float> resampleBins (const std::vector<float>& bins, double sampleRate);

    /** The same into `grid`, reusing its storage. */
    void resampleBins (const std::vector<float>& bins, double sampleRate, std::vector<float>& grid);
}
