#pragma once

#include <cstdint>
#include <vector>

/**
    Every loudness value stored since the last clear, as counts in bins 0.002 LU
    wide from -70 LUFS (exclusive) to +20 LUFS (values above land in the top bin),
    with the exact count and energy of all of them, and the values themselves for
    the first hour (36000 of them). Memory is fixed at construction and an addition
    costs the same after a minute or ten years, so gating runs over programmes of
    any length.

    Up to an hour the gated figures are exact: the kept values are sorted, so the
    gate and the percentiles are found by position, and only the values in the
    gate's own bin are looked at one by one; energies above it come from the bin
    centres (off by at most 0.001 LU). Beyond the first hour every value stands for its bin centre,
    so the results stay within a few thousandths of an LU of the exact ones unless
    values crowd the single bin the gate falls in. The mean energy that sets the
    relative gates is exact at any length.

    Threads: none of its own; the owner guards it. `add` never allocates: it
    increments a bin and, during the first hour, inserts into the sorted values
    (moving at most 144 kB). Readers take a Snapshot (the used span of the bins and the kept
    values) under the owner's lock and compute from it outside.
*/
class LoudnessHistogram
{
public:
    /** Values at or below this are not stored (BS.1770-4 section 2.8: absolute gate). */
    static constexpr double lowestLufs = -70.0;
    static constexpr double highestLufs = 20.0;
    static constexpr double binWidthLu = 0.002;
    static constexpr int numBins = 45000;   // (highest - lowest) / width
    /** Values kept as they are: one hour at one value per 100 ms. */
    static constexpr int exactCapacity = 36000;

    /** What the gating needs, copied out of a histogram. Its vectors keep their
        storage from one snapshot to the next. */
    struct Snapshot
    {
        std::uint64_t count = 0;
        double energy = 0.0;
        int lowestBin = 0;
        /** Counts of bins lowestBin, lowestBin + 1, ... up to the highest used bin. */
        std::vector<std::uint32_t> counts;
        /** The values, sorted, while there are no more than `exactCapacity`. */
        std::vector<float> exact;

        bool isExact() const noexcept { return count == (std::uint64_t) exact.size(); }

        /** Adds another snapshot's values, as if both programmes had been stored in
            one histogram: counts, energy and (while the total fits `exactCapacity`)
            the sorted values. Allocates. */
        void add (const Snapshot& other);
    };

    LoudnessHistogram();

    /** Stores one value above -70 LUFS. [audio thread] Never allocates. */
    void add (float lufs) noexcept;

    /** Forgets every value; storage is kept. */
    void clear() noexcept;

    /** Stores the values of `other` as well, as if they had been added one by one:
        counts, energy and (while the total fits `exactCapacity`) the sorted values.
        Never allocates: the kept values' storage is reserved at construction. */
    void add (const Snapshot& other) noexcept;

    /** Values stored. */
    std::uint64_t getCount() const noexcept { return count; }

    /** Copies the used span and the kept values into `destination`; allocates only
        when its vectors must grow. */
    void snapshotTo (Snapshot& destination) const;

    /** The integrated loudness of momentary values (BS.1770-4: the mean energy of the
        values above a relative gate 10 LU below the mean of all); -100 when there is none. */
    static float integratedLufs (const Snapshot& snapshot);

    /** The loudness range of short-term values (EBU Tech 3342: 10th to 95th percentile of
        the values above a relative gate 20 LU below their mean); 0 with fewer than two. */
    static float loudnessRange (const Snapshot& snapshot);

    /** The same, over this histogram directly. */
    float integratedLufs() const;
    float loudnessRange() const;

    /** The bin of a value, and the value a bin stands for (its centre), LUFS. */
    static int binOf (float lufs) noexcept;
    static double centreOf (int bin) noexcept;

private:
    std::vector<std::uint32_t> counts;
    std::vector<float> exact;
    std::uint64_t count = 0;
    /** The sum of every stored value's energy, 10^((L + 0.691) / 10). */
    double energy = 0.0;
    int lowestBin = numBins;
    int highestBin = -1;
};
