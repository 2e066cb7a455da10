#include "OctaveSmoothing.h"

#include "DisplayGrid.h"

#include <algorithm>
#include <cmath>

double OctaveSmoothing::bandOctaves (Width width) noexcept
{
    switch (width)
    {
        case Width::twelfth: return 1.0 / 12.0;
        case Width::sixth:   return 1.0 / 6.0;
        case Width::third:   return 1.0 / 3.0;
        case Width::off:
        default:             return 0.0;
    }
}

const char* OctaveSmoothing::name (Width width) noexcept
{
    switch (width)
    {
        case Width::twelfth: return "1/12";
        case Width::sixth:   return "1/6";
        case Width::third:   return "1/3";
        case Width::off:
        default:             return "OFF";
    }
}

void OctaveSmoothing::prepare (Source source, int count, double sampleRate, double band)
{
    if (source == preparedSource && count == preparedCount && sampleRate == preparedRate && band == preparedBandOctaves)
        return;

    preparedSource = source;
    preparedCount = count;
    preparedRate = sampleRate;
    preparedBandOctaves = band;
    spans.assign ((size_t) DisplayGrid::size, Span());

    const double halfBandOctaves = band / 2.0;

    if (halfBandOctaves <= 0.0 || count <= 0)
        return;

    if (source == Source::grid)
    {
        // The grid is logarithmic already: a band is the same number of points everywhere.
        const int reach = (int) std::lround (halfBandOctaves * DisplayGrid::pointsPerOctave);

        for (int i = 0; i < DisplayGrid::size; ++i)
            spans[(size_t) i] = { std::max (i - reach, 0), std::min (i + reach, count - 1) };

        return;
    }

    // Bins: the band's edges in bins, rounded inwards; DC is always left out.
    const double binSpacingHz = sampleRate / (2.0 * count);
    const double edgeRatio = std::exp2 (halfBandOctaves);

    for (int i = 0; i < DisplayGrid::size; ++i)
    {
        const double centreBin = DisplayGrid::frequencyHz (i) / binSpacingHz;
        const auto first = (long long) std::ceil (centreBin / edgeRatio);
        const auto last = (long long) std::floor (centreBin * edgeRatio);
        spans[(size_t) i] = { (int) std::max<long long> (first, 1), (int) std::min<long long> (last, count - 1) };
    }
}

void OctaveSmoothing::sumPowers (const std::vector<float>& levelsDb)
{
    prefixPower.resize (levelsDb.size() + 1);
    prefixPower[0] = 0.0;

    for (size_t k = 0; k < levelsDb.size(); ++k)
        prefixPower[k + 1] = prefixPower[k] + std::pow (10.0, (double) levelsDb[k] / 10.0);
}

float OctaveSmoothing::bandLevelDb (const Span& span) const noexcept
{
    const double meanPower = (prefixPower[(size_t) span.last + 1] - prefixPower[(size_t) span.first]) / (span.last - span.first + 1);
    return meanPower > 0.0 ? std::max ((float) (10.0 * std::log10 (meanPower)), floorDb) : floorDb;
}

void OctaveSmoothing::smoothBins (const std::vector<float>& bins, double sampleRate, Width width, std::vector<float>& grid)
{
    smoothBinsOver (bins, sampleRate, bandOctaves (width), grid);
}

void OctaveSmoothing::resampleBinsByPower (const std::vector<float>& bins, double sampleRate, std::vector<float>& grid)
{
    smoothBinsOver (bins, sampleRate, 1.0 / DisplayGrid::pointsPerOctave, grid);
}

void OctaveSmoothing::smoothBinsOver (const std::vector<float>& bins, double sampleRate, double band, std::vector<float>& grid)
{
    DisplayGrid::resampleBins (bins, sampleRate, grid);

    if (grid.empty() || band <= 0.0)
        return;

    prepare (Source::bins, (int) bins.size(), sampleRate, band);
    sumPowers (bins);

    for (size_t i = 0; i < grid.size(); ++i)
        if (spans[i].first <= spans[i].last)
            grid[i] = bandLevelDb (spans[i]);
}

void OctaveSmoothing::smoothGrid (const std::vector<float>& grid, Width width, std::vector<float>& smoothed)
{
    smoothed = grid;

    if (grid.size() != (size_t) DisplayGrid::size || bandOctaves (width) <= 0.0)
        return;

    prepare (Source::grid, (int) grid.size(), 0.0, bandOctaves (width));
    sumPowers (grid);

    for (size_t i = 0; i < grid.size(); ++i)
        smoothed[i] = bandLevelDb (spans[i]);
}
