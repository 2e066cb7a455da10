#pragma once

#include "../session/HealthMonitor.h"

#include <vector>

/**
    What each Mix Health rule did over a file, summed up from the monitor's
    evaluations: how often it switched on, for how many evaluations it was
    active (so the share of the file), when it first switched on and its worst
    value while active, with the rule's text at that moment.

    The worst value is the figure the rule looks at (`HealthMonitor::Rule::value`),
    in the direction that makes it fire: the highest true peak, the lowest
    correlation, the balance furthest from the centre (with its sign), ...

    The rules about the whole programme (loud and quiet master, low range) are not
    summed up from the running values of the way there: `judgeWholeFile` judges
    them once on the file's final figures.

    [any thread] One per file.
*/
class FindingsSummary
{
public:
    struct RuleSummary
    {
        int rule = 0;              ///< the rule's place in the monitor's fixed order
        Severity severity = Severity::none;
        juce::String text;         ///< the rule's text at its worst value
        int switchOns = 0;
        int activeSteps = 0;
        double firstSeconds = 0.0; ///< media time it first switched on
        float worstValue = 0.0f;   ///< in the rule's own unit (dBTP, LUFS, LU, correlation, balance)
        /** Judged once on the file's final figures: no switch-ons, share or first time. */
        bool wholeFile = false;
    };

    /** Call after every `evaluate` of the monitor, with the metrics it judged (what
        `evaluate` returns) and the step's media time in ms. */
    void addStep (const HealthMonitor& monitor, const HealthMetrics& metrics, juce::int64 stepMs);

    /** Replaces the running summary of every rule that judges the whole programme
        (`HealthMonitor::Rule::judgesWholeProgramme`) by its verdict on `finalMetrics`,
        the figures at the end of the file: it fired when its condition holds there
        on enough programme and it is enabled. */
    void judgeWholeFile (const HealthMonitor& monitor, const HealthMetrics& finalMetrics);

    /** Steps taken, active or not. */
    int getNumSteps() const noexcept { return numSteps; }

    /** The rules that switched on at least once, in the monitor's order. */
    std::vector<RuleSummary> getRulesThatFired() const;

    /** The share of the steps a rule was active, 0 ... 1. */
    double activeShare (const RuleSummary& rule) const noexcept;

private:
    struct Tracked
    {
        RuleSummary summary;
        bool wasActive = false;
        bool hasWorst = false;
    };

    std::vector<Tracked> tracked;
    int numSteps = 0;
};
