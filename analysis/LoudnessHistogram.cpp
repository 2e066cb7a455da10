#include "LoudnessHistogram.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    /** BS.1770-4 section 2.8: loudness offset of the K-weighted mean square, dB. */
    constexpr double offsetDb = -0.691;
    constexpr double silencePower = 1.0e-10;

    double toPower (double lufs) noexcept { return std::pow (10.0, (lufs - offsetDb) / 10.0); }

    /** The energy each bin's centre stands for, computed once for every histogram. */
    const std::vector<double>& centrePowers()
    {
        static const std::vector<double> powers = []
        {
            std::vector<double> table ((size_t) LoudnessHistogram::numBins);
            for (int b = 0; b < LoudnessHistogram::numBins; ++b)
                table[(size_t) b] = toPower (LoudnessHistogram::centreOf (b));
            return table;
        }();
        return powers;
    }

    /** The relative gate: the mean energy of all values in LUFS plus `offsetLu`, or
        `silentGate` when that mean is silence. */
    float relativeGate (const LoudnessHistogram::Snapshot& s, float offsetLu, float silentGate) noexcept
    {
        const double mean = s.energy / (double) s.count;
        return mean <= silencePower ? silentGate : (float) (10.0 * std::log10 (mean) + offsetDb) + offsetLu;
    }
}

LoudnessHistogram::LoudnessHistogram()
    : counts ((size_t) numBins, 0u)
{
    exact.reserve ((size_t) exactCapacity);
    centrePowers();
}

int LoudnessHistogram::binOf (float lufs) noexcept
{
    const double position = std::floor (((double) lufs - lowestLufs) / binWidthLu);
    return (int) std::clamp (position, 0.0, (double) (numBins - 1));
}

double LoudnessHistogram::centreOf (int bin) noexcept
{
    return lowestLufs + ((double) bin + 0.5) * binWidthLu;
}

void LoudnessHistogram::add (float lufs) noexcept
{
    const int bin = binOf (lufs);
    ++counts[(size_t) bin];
    ++count;
    energy += toPower ((double) lufs);

    // Kept sorted, while every value is kept: a reader then finds the gate and the
    // percentiles by position. Once a value is missing no later one is kept.
    if (count == (std::uint64_t) exact.size() + 1 && exact.size() < (size_t) exactCapacity)
        exact.insert (std::upper_bound (exact.begin(), exact.end(), lufs), lufs);

    lowestBin = std::min (lowestBin, bin);
    highestBin = std::max (highestBin, bin);
}

void LoudnessHistogram::clear() noexcept
{
    if (highestBin >= lowestBin)
        std::fill (counts.begin() + lowestBin, counts.begin() + highestBin + 1, 0u);

    count = 0;
    energy = 0.0;
    exact.clear();
    lowestBin = numBins;
    highestBin = -1;
}

void LoudnessHistogram::add (const Snapshot& other) noexcept
{
    if (other.count == 0)
        return;

    const bool bothExact = count == (std::uint64_t) exact.size() && other.isExact()
                        && count + other.count <= (std::uint64_t) exactCapacity;

    for (size_t i = 0; i < other.counts.size(); ++i)
        if (other.counts[i] != 0)
        {
            const int bin = other.lowestBin + (int) i;
            counts[(size_t) bin] += other.counts[i];
            lowestBin = std::min (lowestBin, bin);
            highestBin = std::max (highestBin, bin);
        }

    count += other.count;
    energy += other.energy;

    if (bothExact)
    {
        // Merged from the back within the reserved storage.
        size_t mine = exact.size(), theirs = other.exact.size();
        exact.resize (mine + theirs);

        for (size_t out = exact.size(); out-- > 0;)
            exact[out] = (theirs == 0 || (mine > 0 && exact[mine - 1] > other.exact[theirs - 1])) ? exact[--mine] : other.exact[--theirs];
    }
    else
    {
        exact.clear();   // the values no longer all kept
    }
}

void LoudnessHistogram::Snapshot::add (const Snapshot& other)
{
    if (other.count == 0)
        return;

    if (count == 0)
    {
        *this = other;
        return;
    }

    const bool bothExact = isExact() && other.isExact() && count + other.count <= (std::uint64_t) exactCapacity;
    const int first = std::min (lowestBin, other.lowestBin);
    const int last = std::max (lowestBin + (int) counts.size(), other.lowestBin + (int) other.counts.size());
    std::vector<std::uint32_t> merged ((size_t) (last - first), 0);

    for (size_t i = 0; i < counts.size(); ++i)
        merged[(size_t) (lowestBin - first) + i] += counts[i];

    for (size_t i = 0; i < other.counts.size(); ++i)
        merged[(size_t) (other.lowestBin - first) + i] += other.counts[i];

    counts = std::move (merged);
    lowestBin = first;
    count += other.count;
    energy += other.energy;

    if (bothExact)
    {
        const auto middle = exact.insert (exact.end(), other.exact.begin(), other.exact.end());
        std::inplace_merge (exact.begin(), middle, exact.end());
    }
    else
    {
        // Beyond the exact capacity every value stands for its bin; the kept values
        // only mark the snapshot as inexact.
        exact.clear();
    }
}

void LoudnessHistogram::snapshotTo (Snapshot& destination) const
{
    destination.count = count;
    destination.energy = energy;
    destination.lowestBin = lowestBin;

    if (highestBin >= lowestBin)
        destination.counts.assign (counts.begin() + lowestBin, counts.begin() + highestBin + 1);
    else
        destination.counts.clear();

    destination.exact.assign (exact.begin(), exact.end());
}

float LoudnessHistogram::integratedLufs() const
{
    Snapshot snapshot;
    snapshotTo (snapshot);
    return integratedLufs (snapshot);
}

float LoudnessHistogram::loudnessRange() const
{
    Snapshot snapshot;
    snapshotTo (snapshot);
    return loudnessRange (snapshot);
}

float LoudnessHistogram::integratedLufs (const Snapshot& s)
{
    if (s.count == 0)
        return -100.0f;

    const float gate = relativeGate (s, -10.0f, -110.0f);
    const int gateBin = binOf (gate);
    const auto& powers = centrePowers();
    double gatedEnergy = 0.0;
    std::uint64_t gatedCount = 0;

    // binOf never decreases with the value: every bin above the gate's lies wholly
    // above the gate, every bin below wholly at or under it. The gate's own bin is
    // settled value by value while they are all kept, else by its centre.
    int firstWhole = gateBin + 1;

    if (s.isExact())
    {
        for (auto v = std::upper_bound (s.exact.begin(), s.exact.end(), gate); v != s.exact.end() && binOf (*v) == gateBin; ++v)
        {
            gatedEnergy += toPower ((double) *v);
            ++gatedCount;
        }
    }
    else if (centreOf (gateBin) > (double) gate)
    {
        firstWhole = gateBin;
    }

    const int highest = s.lowestBin + (int) s.counts.size() - 1;

    for (int b = std::max (firstWhole, s.lowestBin); b <= highest; ++b)
    {
        const auto n = s.counts[(size_t) (b - s.lowestBin)];
        gatedEnergy += (double) n * powers[(size_t) b];
        gatedCount += n;
    }

    if (gatedCount == 0)
        return -100.0f;

    const double mean = gatedEnergy / (double) gatedCount;
    return mean <= silencePower ? -100.0f : (float) (10.0 * std::log10 (mean) + offsetDb);
}

float LoudnessHistogram::loudnessRange (const Snapshot& s)
{
    if (s.count < 2)
        return 0.0f;

    const float gate = relativeGate (s, -20.0f, -120.0f);

    // While every value is kept (sorted), the kept values are a tail of them; beyond
    // that, the bins above the gate stand for theirs by their centres.
    std::uint64_t kept = 0;
    std::function<double (std::uint64_t)> valueAt;
    size_t firstKept = 0;
    int firstWhole = 0;
    const int highest = s.lowestBin + (int) s.counts.size() - 1;

    if (s.isExact())
    {
        firstKept = (size_t) (std::upper_bound (s.exact.begin(), s.exact.end(), gate) - s.exact.begin());
        kept = s.exact.size() - firstKept;
        valueAt = [&] (std::uint64_t index) { return (double) s.exact[firstKept + (size_t) index]; };
    }
    else
    {
        const int gateBin = binOf (gate);
        firstWhole = std::max (centreOf (gateBin) > (double) gate ? gateBin : gateBin + 1, s.lowestBin);

        for (int b = firstWhole; b <= highest; ++b)
            kept += s.counts[(size_t) (b - s.lowestBin)];

        valueAt = [&] (std::uint64_t index)
        {
            std::uint64_t seen = 0;

            for (int b = firstWhole; b <= highest; ++b)
            {
                seen += s.counts[(size_t) (b - s.lowestBin)];
                if (index < seen)
                    return centreOf (b);
            }

            return centreOf (highest);
        };
    }

    if (kept < 2)
        return 0.0f;

    const auto last = kept - 1;
    const auto percentile = [&] (double p)
    {
        const double x = (double) last * p;
        const auto i = (std::uint64_t) std::floor (x);
        const double f = x - (double) i;
        return (float) ((1.0 - f) * valueAt (i) + f * valueAt (std::min (i + 1, last)));
    };

    return std::max (percentile (0.95) - percentile (0.10), 0.0f);
}
