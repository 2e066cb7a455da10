#include "FindingsSummary.h"

#include <cmath>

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

        const float value = rule.value != nullptr ? rule.value (metrics) : 0.0f;
        const auto badness = [&rule] (float v) { return rule.magnitudeIsWorse ? std::abs (v) : v; };

        if (! t.hasWorst || (rule.higherIsWorse ? badness (value) > badness (s.worstValue)
                                                : badness (value) < badness (s.worstValue)))
        {
            s.worstValue = value;
            s.text = rule.text;
            t.hasWorst = true;
        }
    }
}

void FindingsSummary::judgeWholeFile (const HealthMonitor& monitor, const HealthMetrics& finalMetrics)
{
    if (tracked.size() < monitor.rules.size())
        tracked.resize (monitor.rules.size());

    for (size_t r = 0; r < monitor.rules.size(); ++r)
    {
        const auto& rule = monitor.rules[r];

        if (! rule.judgesWholeProgramme())
            continue;

        auto& t = tracked[r];
        t = {};

        if (! rule.holds (finalMetrics))
            continue;

        auto& s = t.summary;
        s.rule = (int) r;
        s.severity = rule.severity;
        s.text = rule.message (finalMetrics);
        s.switchOns = 1;
        s.activeSteps = numSteps;
        s.worstValue = rule.value != nullptr ? rule.value (finalMetrics) : 0.0f;
        s.wholeFile = true;
        t.hasWorst = true;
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
