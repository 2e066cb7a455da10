#pragma once

#include "HealthMetrics.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/**
    "Mix Health": eight fixed rules over a HealthMetrics snapshot, each with a
    severity and a plain-language message. A rule switches on after three
    consecutive true evaluations and off after eight consecutive false ones; each
    switch-on appends a time-stamped Finding to a log of the newest 200.

    Severity: 1 information, 2 warning, 3 critical, 0 none.

    Threads: `evaluate` and the rule queries run on one thread (the message thread
    in the plug-in, the analysing thread in the command line); `rules` is not
    locked. `findings` is guarded by `lock`: `evaluate` appends under it and
    readers copy it under it (`copyFindings`). [message thread]
*/
class HealthMonitor
{
public:
    struct Rule
    {
        /** 1 information, 2 warning, 3 critical. */
        int severity = 1;
        std::function<bool (const HealthMetrics&)> condition;
        std::function<juce::String (const HealthMetrics&)> message;
        /** The rule is currently raised. */
        bool active = false;
        /** Consecutive evaluations with the condition true, at most 100. */
        int trueCount = 0;
        /** Consecutive evaluations with the condition false, at most 100. */
        int falseCount = 0;
        /** The current message; keeps its last value when the rule switches off. */
        juce::String text;
        /** The figure the rule looks at, in its own unit, and which way of it is worse
            (the highest true peak, the lowest correlation, ...). */
        std::function<float (const HealthMetrics&)> value;
        bool higherIsWorse = true;
    };

    struct Finding
    {
        int severity = 0;
        /** The rule's message when it switched on. */
        juce::String text;
        /** The millisecond time stamp `evaluate` was given when the rule switched on. */
        juce::int64 timeMs = 0;
    };

    /** The log keeps the newest this many findings. */
    static constexpr int maxFindings = 200;
    /** Consecutive true evaluations that switch a rule on. */
    static constexpr int evaluationsToRaise = 3;
    /** Consecutive false evaluations that switch a rule off. */
    static constexpr int evaluationsToClear = 8;

    /** The readout when no rule is active. */
    static constexpr const char* allClearText = "Mix health: OK";

    /** Builds the rules. */
    HealthMonitor();

    /** Replaces `rules` with the eight rules, inactive, in their fixed order. */
    void buildRules();

    /** Runs every rule over `metrics`; rules that switch on log a Finding stamped
        `nowMs`. The caller skips it while `metrics.hasSignal` is false. */
    void evaluate (const HealthMetrics& metrics, juce::int64 nowMs);

    /** The highest severity among active rules; 0 if none. */
    int getMaxActiveSeverity() const noexcept;

    /** The number of active rules. */
    int getActiveCount() const noexcept;

    /** The active rule of highest severity, the first in rule order among equals;
        nullptr if none is active. */
    const Rule* getTopActiveRule() const noexcept;

    /** The health readout: the top active rule's text, or "Mix health: OK"; with two
        or more active rules "   (+N more)" follows, N being the others. */
    juce::String getReadoutText() const;

    /** A copy of the log, oldest first, taken under `lock`. [any thread] */
    std::vector<Finding> copyFindings() const;

    /** A number as the messages show it: fixed, one decimal ("-0.4", "1.2"). */
    static juce::String formatOneDecimal (float value);

    std::vector<Rule> rules;
    juce::CriticalSection lock;
    /** Oldest first, at most `maxFindings`. Guarded by `lock`. */
    std::vector<Finding> findings;

private:
    void logFinding (const Rule& rule, juce::int64 nowMs);

    JUCE_DECLARE_NON_COPYABLE (HealthMonitor)
};
