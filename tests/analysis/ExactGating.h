#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** The gated loudness figures computed over every value itself (sorted and summed
    in full), as BS.1770-4 and EBU Tech 3342 state them: the reference the
    histogram-based analyser is measured against. */
namespace exactgating
{
    inline double toPower (float lufs) { return std::pow (10.0, ((double) lufs + 0.691) / 10.0); }

    inline float gate (const std::vector<float>& values, float offsetLu, float silentGate)
    {
        double total = 0.0;
        for (float v : values)
            total += toPower (v);
        const double mean = total / (double) values.size();
        return mean <= 1.0e-10 ? silentGate : (float) (10.0 * std::log10 (mean) - 0.691) + offsetLu;
    }

    /** Integrated loudness of momentary values above -70 LUFS; -100 for none. */
    inline float integrated (const std::vector<float>& momentary)
    {
        if (momentary.empty())
            return -100.0f;

        const float g = gate (momentary, -10.0f, -110.0f);
        double total = 0.0;
        int count = 0;

        for (float v : momentary)
            if (v > g)
            {
                total += toPower (v);
                ++count;
            }

        if (count == 0 || total / count <= 1.0e-10)
            return -100.0f;

        return (float) (10.0 * std::log10 (total / count) - 0.691);
    }

    /** Loudness range of short-term values above -70 LUFS; 0 with fewer than two. */
    inline float range (std::vector<float> shortTerm)
    {
        if (shortTerm.size() < 2)
            return 0.0f;

        const float g = gate (shortTerm, -20.0f, -120.0f);
        shortTerm.erase (std::remove_if (shortTerm.begin(), shortTerm.end(), [g] (float v) { return ! (v > g); }), shortTerm.end());

        if (shortTerm.size() < 2)
            return 0.0f;

        std::sort (shortTerm.begin(), shortTerm.end());
        const auto last = shortTerm.size() - 1;
        const auto percentile = [&] (double p)
        {
            const double x = (double) last * p;
            const auto i = (size_t) std::floor (x);
            const double f = x - (double) i;
            return (float) ((1.0 - f) * shortTerm[i] + f * shortTerm[std::min (i + 1, last)]);
        };

        return std::max (percentile (0.95) - percentile (0.10), 0.0f);
    }
}
