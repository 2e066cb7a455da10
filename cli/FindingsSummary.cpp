#include "FindingsSummary.h"

#include <cmath>

float FindingsSummary::valueOf (int rule, const HealthMetrics& m, bool& higherIsWorse) noexcept
{
    switch (rule)
    {
        case 0:  higherIsWorse = true;  return m.maxTruePeakDb;
        case 1:  higherIsWorse = false; return m.bassCorrelation;
        case 2:  higherIsWorse = false; return m.correlation;
        case 3:  higherIsWorse = true;  return m.integratedLufs;
        case 4:  higherIsWorse = true;  return std::abs (m.balance);
        case 5:  higherIsWorse = false; return m.loudnessRange;
        case 6:  higherIsWorse = false; return m.integratedLufs;
        case 7:  higherIsWorse = true;  return m.correlation;
        default: higherIsWorse = true;  return 0.0f;
    }
}

void FindingsSummary::addStep (const HealthMonitor& monitor, const HealthMetrics& metrics, juce::int64 stepMs)
{
    ++numSteps;

    if (tracked.size() < monitor.rules.size())
        tracked.resize (monitor.rules.size());

    for (size_t r = 0; r < monitor.rules.size(); ++r)
    {
        const auto& rule = monitor.rules[r];
        auto& t = tracked[r];

        if (! rule.active)
        {
            t.wasActive = false;
            continue;
        }

        auto& s = t.summary;

        if (! t.wasActive)
        {
            if (s.switchOns == 0)
            {
                s.rule = (int) r;
                s.severity = rule.severity;
                s.firstSeconds = (double) stepMs / 1000.0;
            }

            ++s.switchOns;
            t.wasActive = true;
        }

        ++s.activeSteps;

        bool higherIsWorse = true;
        const float value = valueOf ((int) r, metrics, higherIsWorse);

        if (! t.hasWorst || (higherIsWorse ? value > s.worstValue : value < s.worstValue))
        {
            s.worstValue = value;
            s.text = rule.text;
            t.hasWorst = true;
        }
    }
}

std::vector<FindingsSummary::RuleSummary> FindingsSummary::getRulesThatFired() const
{
    std::vector<RuleSummary> result;

    for (const auto& t : tracked)
        if (t.summary.switchOns > 0)
            result.push_back (t.summary);

    return result;
}

double FindingsSummary::activeShare (const RuleSummary& rule) const noexcept
{
    return numSteps > 0 ? (double) rule.activeSteps / (double) numSteps : 0.0;
}
