#pragma once

#include "HealthMetrics.h"
#include "Severity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/**
    "Mix Health": eight fixed rules over a HealthMetrics snapshot, each with a
    severity and a plain-language message. A rule switches on after three
    consecutive true evaluations and off after eight consecutive false ones; each
    switch-on appends a time-stamped Finding to a log of the newest 200.

    The level rules (loud and quiet master) judge the integrated loudness only once
    it rests on `minimumGatedSeconds` of gated programme, and the low-range rule
    judges the loudness range only once it rests on `minimumRangeSeconds` of
    short-term values; both restart with the loudness (RESET, a click on the meter),
    so a running value of the opening seconds is never reported as the programme's.

    Severity: 1 information, 2 warning, 3 critical, 0 none.

    Threads: `evaluate` and the rule queries run on one thread (the message thread
    in the plug-in, the analysing thread in the command line); `rules` is not
    locked. `findings` is guarded by `lock`: `evaluate` appends under it and
    readers copy it under it (`copyFindings`). [message thread]
*/
class HealthMonitor
{
public:
    /** The rules' places in `rules`. */
    enum RuleIndex
    {
        truePeakRule, bassMonoRule, negativeCorrelationRule, loudMasterRule,
        balanceRule, lowRangeRule, quietMasterRule, monoRule, numRules
    };

    /** What a rule's figure must rest on before the rule may judge it. */
    enum class Basis
    {
        anyMoment,            ///< a momentary figure: judged at once
        gatedProgramme,       ///< the integrated loudness: `minimumGatedSeconds`
        rangeProgramme        ///< the loudness range: `minimumRangeSeconds`
    };

    struct Rule
    {
        Severity severity = Severity::information;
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
        /** The size of `value`, not its sign, is what is worse (the balance). */
        bool magnitudeIsWorse = false;
        Basis basis = Basis::anyMoment;
        /** A disabled rule's condition never holds (the command line turns the level
            rules off when a delivery check judges the loudness instead). */
        bool enabled = true;

        /** The figure rests on the programme `basis` asks for. */
        bool restsOnEnoughProgramme (const HealthMetrics& metrics) const noexcept;

        /** Enabled, its figure rests on enough programme and the condition is true. */
        bool holds (const HealthMetrics& metrics) const;
    };

    struct Finding
    {
        Severity severity = Severity::none;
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

    /** Gated programme the level rules need before they judge the integrated
        loudness, seconds: the BS.1770 gate works on 400 ms blocks, and over the first
        seconds the running value follows the opening rather than the programme. */
    static constexpr float minimumGatedSeconds = 10.0f;
    /** Short-term values the low-range rule needs before it judges the loudness range,
        seconds: twenty independent 3 s windows, so that the 10th percentile of EBU
        Tech 3342 rests on two of them rather than on one phrase. */
    static constexpr float minimumRangeSeconds = 60.0f;

    /** The readout when no rule is active. */
    static constexpr const char* allClearText = "Mix health: OK";

    /** Builds the rules. */
    HealthMonitor();

    /** Replaces `rules` with the eight rules, inactive, in their fixed order. */
    void buildRules();

    /** Turns a rule on or off for good (see `Rule::enabled`); a disabled rule that is
        active switches off through the usual false evaluations. */
    void setRuleEnabled (RuleIndex rule, bool enabled);

    /** Runs every rule over `metrics`; rules that switch on log a Finding stamped
        `nowMs`. The caller skips it while `metrics.hasSignal` is false. */
    void evaluate (const HealthMetrics& metrics, juce::int64 nowMs);

    /** The highest severity among active rules; Severity::none if none. */
    Severity getMaxActiveSeverity() const noexcept;

    /** The number of active rules. */
    int getActiveCount() const noexcept;

    /** The active rule of highest severity, the first in rule order among equals;
        nullptr if none is active. */
    const Rule* getTopActiveRule() const noexcept;

    /** The health readout: the top active rule's text, or "Mix health: OK"; with two
        or more active rules "   (+N more)" follows, N being the others. */
    juce::String getReadoutText() const;

    /** The findings logged with the time stamp `nowMs` (the newest step's), oldest
        first, copied under `lock`. [any thread] */
    std::vector<Finding> copyFindingsAt (juce::int64 nowMs) const;

    /** A copy of the log, oldest first, taken under `lock`. [any thread] */
    std::vector<Finding> copyFindings() const;

    /** A number as the messages show it: fixed, one decimal ("-0.4", "1.2"). */
    static juce::String formatOneDecimal (float value);

    /** A true peak as the messages show it: one decimal, or as many more (up to four)
        as a value just above -1 dBTP needs to read above it ("-0.96", not "-1.0"). */
    static juce::String formatTruePeak (float value);

    std::vector<Rule> rules;
    juce::CriticalSection lock;
    /** Oldest first, at most `maxFindings`. Guarded by `lock`. */
    std::vector<Finding> findings;

private:
    void logFinding (const Rule& rule, juce::int64 nowMs);

    JUCE_DECLARE_NON_COPYABLE (HealthMonitor)
};
