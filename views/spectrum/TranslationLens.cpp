#include "TranslationLens.h"

#include <cmath>

namespace TranslationLens
{
    const std::vector<Breakpoint>& table (Mode mode)
    {
        static const std::vector<Breakpoint> phoneCurve { { 20, -50 }, { 150, -40 }, { 300, -18 }, { 500, -6 }, { 800, -1 },
                                                          { 2000, 2 }, { 4000, 3 }, { 8000, 0 }, { 12000, -4 }, { 20000, -14 } };
        static const std::vector<Breakpoint> earbudsCurve { { 20, -10 }, { 60, -6 }, { 120, -3 }, { 300, 0 }, { 2500, 2 },
                                                            { 5000, 1 }, { 10000, -1 }, { 14000, -4 }, { 20000, -9 } };
        static const std::vector<Breakpoint> carCurve { { 20, 0 }, { 50, 4 }, { 100, 4 }, { 250, 0 }, { 1000, -2 },
                                                        { 3000, -2 }, { 6000, 0 }, { 12000, -3 }, { 20000, -8 } };
        static const std::vector<Breakpoint> clubCurve { { 20, -12 }, { 35, -2 }, { 50, 3 }, { 100, 3 }, { 300, 0 },
                                                         { 2000, 0 }, { 6000, -1 }, { 10000, -3 }, { 20000, -9 } };
        static const std::vector<Breakpoint> none;

        switch (mode)
        {
            case Mode::phone: return phoneCurve;
            case Mode::buds:  return earbudsCurve;
            case Mode::car:   return carCurve;
            case Mode::club:  return clubCurve;
            default: return none;
        }
    }

    std::vector<float> curveFor (Mode mode)
    {
        const auto& points = table (mode);
        std::vector<float> curve;

        if (points.empty())
            return curve;

        constexpr int gridSize = 480;
        curve.reserve (gridSize);

        for (int i = 0; i < gridSize; ++i)
        {
            const double f = juce::jlimit ((double) points.front().hz, (double) points.back().hz, 20.0 * std::exp2 (i / 48.0));
            double gain = points.back().db;

            for (size_t j = 1; j < points.size(); ++j)
            {
                if (f <= points[j].hz)
                {
                    const auto& a = points[j - 1];
                    const auto& b = points[j];
                    gain = a.db + std::log (f / a.hz) / std::log ((double) b.hz / a.hz) * (b.db - a.db);
                    break;
                }
            }

            curve.push_back ((float) gain);
        }

        return curve;
    }

    juce::String name (Mode mode)
    {
        switch (mode)
        {
            case Mode::phone: return "PHONE";
            case Mode::buds:  return "BUDS";
            case Mode::car:   return "CAR";
            case Mode::club:  return "CLUB";
            default: return "OFF";
        }
    }

    Mode next (Mode mode) noexcept
    {
        return (Mode) ((((long long) mode + 1) % numModes + numModes) % numModes);
    }

    std::vector<Run> shadedRuns (const std::vector<float>& curve)
    {
        std::vector<Run> runs;
        int start = -1;

        for (int i = 0; i <= (int) curve.size(); ++i)
        {
            const bool below = i < (int) curve.size() && curve[(size_t) i] < shadeBelowDb;

            if (below && start < 0)
                start = i;
            else if (! below && start >= 0)
            {
                runs.push_back ({ start, i - 1 });
                start = -1;
            }
        }

        return runs;
    }
}
