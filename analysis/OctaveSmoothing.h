#pragma once

#include <vector>

/**
    Fractional-octave smoothing onto the spectrum display grid (DisplayGrid): each
    grid point becomes the average linear power of the values within half a band
    either side of it (a band of 1/12, 1/6 or 1/3 octave centred on the point, on a
    logarithmic axis), back in dB. Averaging power, not dB, keeps a band's level
    where its energy is: a noise floor reads at its power level and a lone tone is
    spread over the band, as a band-pass analyser would show it.

    Two sources are smoothed: analyser bins (DC upwards, evenly spaced up to half the
    sample rate), where a band holding no bin (the lowest octaves, with a few hertz
    per band) keeps the unsmoothed grid value; and display grids (references, stored
    spectra), whose 48 points per octave give every band at least two points.

    Each object keeps the bands' first and last source indices for the source shape
    (bin count and rate, or the grid) and width it last smoothed, and its working
    buffers; once those are sized, smoothing allocates nothing. Plain arithmetic with
    no state beyond that cache. [any one thread per object]
*/
class OctaveSmoothing
{
public:
    /** The band widths, by the denominator of their fraction of an octave; the code is
        what the pane's state stores. Any other code smooths nothing, like `off`. */
    enum class Width : int
    {
        off = 0,
        twelfth = 12,
        sixth = 6,
        third = 3
    };

    /** The widths in the order a user steps through them. */
    static constexpr Width allWidths[] = { Width::off, Width::twelfth, Width::sixth, Width::third };

    /** The band's width in octaves: 1/12, 1/6, 1/3; 0 for `off` and unknown codes. */
    static double bandOctaves (Width width) noexcept;

    /** "OFF", "1/12", "1/6", "1/3" (unknown codes read "OFF"). */
    static const char* name (Width width) noexcept;

    /** Analyser bins (levels in dB, bin k at k x sampleRate / (2 x bins.size()) Hz) onto
        the display grid in `grid`: DisplayGrid::resampleBins, then every point whose band
        holds at least one bin (DC excluded) replaced by the band's mean power in dB, at
        least `floorDb`. Empty for no bins or a rate of 0 or less. */
    void smoothBins (const std::vector<float>& bins, double sampleRate, Width width, std::vector<float>& grid);

    /** Analyser bins onto the display grid by power: each point the mean power of the
        bins within half a grid step (1/96 octave) either side, where DisplayGrid takes
        their maximum; points with no bin there keep the interpolated value. What is
        compared (references, the tone-match view) is resampled so: a maximum over a
        noisy live spectrum reads higher than the mean of a steady long-term one, and a
        tone's maximum covers a whole grid step however few bins it occupies. */
    void resampleBinsByPower (const std::vector<float>& bins, double sampleRate, std::vector<float>& grid);

    /** A display grid smoothed into `smoothed` (not the same vector), the same size;
        the bands are cut at the grid's ends. `off`, and a curve that is not a display
        grid (another size), copy it unsmoothed. */
    void smoothGrid (const std::vector<float>& grid, Width width, std::vector<float>& smoothed);

    /** Levels in dB never go below this. */
    static constexpr float floorDb = -100.0f;

private:
    /** The source indices a band spans, inclusive; first > last: none. */
    struct Span
    {
        int first = 0, last = -1;
    };

    enum class Source
    {
        none,
        bins,
        grid
    };

    /** Works out `spans` unless they are already for this source and band. */
    void prepare (Source source, int count, double sampleRate, double bandOctaves);
    void smoothBinsOver (const std::vector<float>& bins, double sampleRate, double bandOctaves, std::vector<float>& grid);
    /** `prefixPower[k]`: the linear power of values 0 ... k - 1 summed. */
    void sumPowers (const std::vector<float>& levelsDb);
    float bandLevelDb (const Span& span) const noexcept;

    std::vector<Span> spans;
    std::vector<double> prefixPower;
    Source preparedSource = Source::none;
    int preparedCount = -1;
    double preparedRate = 0.0;
    double preparedBandOctaves = 0.0;
};
