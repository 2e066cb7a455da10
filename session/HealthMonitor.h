#pragma once

#include "HealthMetrics.h"
#include "Severity.h"
#include "StereoProgramme.h"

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

    The stereo rules (bass not mono, negative correlation, balance, mono) judge the
    recent loud programme rather than the moment (StereoProgramme): the mean
    correlation, bass correlation and balance of the last 30 s of loud programme
    and the share of it that is mono. They wait for 15 s of loud programme (the bass
    rule for 7.5 s of bass in it), and once on they stay on until the figure is well
    clear of the threshold (`Rule::stillHolds`), so a mix near a threshold does not flap.

    The quiet-master rule compares the integrated loudness with the loudness target
    (`setTargetLufs`, -14 unless told).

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
        rangeProgramme,       ///< the loudness range: `minimumRangeSeconds`
        stereoProgramme,      ///< the recent loud programme's stereo figures: `minimumStereoSeconds`
        bassProgramme         ///< ... and of its bass: `minimumBassSeconds` of bass as well
    };

    struct Rule
    {
        Severity severity = Severity::information;
        std::function<bool (const HealthMetrics&)> condition;
        std::function<juce::String (const HealthMetrics&)> message;
        /** While the rule is active this test replaces `condition`: a looser one keeps
            it on until the figure is clearly back (hysteresis). Empty: `condition`. */
        std::function<bool (const HealthMetrics&)> stillHolds;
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

        /** Enabled, its figure rests on enough programme and the condition is true
            (`stillHolds` while the rule is active, when it has one). */
        bool holds (const HealthMetrics& metrics) const;

        /** The rule judges the whole programme since the last loudness reset (the
            level and range rules), not a moment or a recent stretch of it. */
        bool judgesWholeProgramme() const noexcept
        {
            return basis == Basis::gatedProgramme || basis == Basis::rangeProgramme;
        }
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
    /** Loud programme the stereo rules need in their window, seconds. */
    static constexpr float minimumStereoSeconds = StereoProgramme::minimumSteps * StereoProgramme::stepSeconds;
    /** Programme with bass the bass rule needs in the window, seconds: half the
        stereo minimum, so that a short bass note is not the whole verdict. */
    static constexpr float minimumBassSeconds = 0.5f * minimumStereoSeconds;

    /** The negative-correlation rule: the recent loud programme's mean correlation
        below this, where its mono fold-down keeps under 80 % of the channels' power
        (1 + correlation); the description's momentary -0.2, taken as the programme's. */
    static constexpr float correlationToRaise = -0.2f;
    /** ... and it stays on until the mean is back above this. */
    static constexpr float correlationToClear = -0.1f;
    /** The bass rule: the mean correlation below 150 Hz of the recent loud programme
        with bass below this. Uncorrelated bass (about 0, the sound of a stereo-miked
        orchestra or a hall) keeps its power in mono; below -0.2 it cancels, keeping
        under 80 %, more than 4 dB under a mono bass. */
    static constexpr float bassCorrelationToRaise = -0.2f;
    static constexpr float bassCorrelationToClear = -0.1f;
    /** The balance rule: the recent loud programme's mean balance beyond this, one side
        5.4 dB above the other ((1 + 0.3) / (1 - 0.3) in level). */
    static constexpr float balanceToRaise = 0.3f;
    /** ... and it stays on until the mean is back within this (3.5 dB). */
    static constexpr float balanceToClear = 0.2f;
    /** The mono rule: more than this share of the recent loud programme mono (momentary
        correlation above 0.98): a mix, not a mono intro or a solo. */
    static constexpr float monoShareToRaise = 0.9f;
    static constexpr float monoShareToClear = 0.75f;

    /** The quiet-master rule's target when none is set, LUFS: the streaming reference
        most platforms normalise to (as MixReport::streamingReferenceLufs). */
    static constexpr float streamingReferenceLufs = -14.0f;
    /** The quiet-master rule fires this far below the target, LU: -20 LUFS against
        the -14 streaming reference, a turn-up that most platforms limit or refuse. */
    static constexpr float quietBelowTargetLu = 6.0f;

    /** The readout when no rule is active. */
    static constexpr const char* allClearText = "Mix health: OK";

    /** Builds the rules. */
    HealthMonitor();

    /** Replaces `rules` with the eight rules, inactive, in their fixed order, and
        empties the stereo programme they judge. */
    void buildRules();

    /** Turns a rule on or off for good (see `Rule::enabled`); a disabled rule that is
        active switches off through the usual false evaluations. */
    void setRuleEnabled (RuleIndex rule, bool enabled);

    /** Adds `metrics` to the stereo programme, then runs every rule over them with
        the programme's stereo figures filled in; rules that switch on log a Finding
        stamped `nowMs`. Returns the metrics the rules judged. The caller skips it while
        `metrics.hasSignal` is false. */
    HealthMetrics evaluate (const HealthMetrics& metrics, juce::int64 nowMs);

    /** The loudness target the quiet-master rule compares with, LUFS (the meter's
        target); its message names it. Takes effect at the next evaluation. */
    void setTargetLufs (float newTargetLufs);
    float getTargetLufs() const noexcept { return targetLufs; }

    /** The loudness was reset (RESET, a click on the meter) or a new programme starts:
        the stereo rules judge only what comes next. */
    void restartProgramme() noexcept;

    /** The stereo rules' window of recent loud programme, for an undoable restart. */
    const StereoProgramme& getStereoProgramme() const noexcept { return stereoProgramme; }
    /** Undoes a restart: `earlier` (the window before it) followed by what came since. */
    void resumeProgramme (StereoProgramme earlier) noexcept;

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
    StereoProgramme stereoProgramme;
    float targetLufs = streamingReferenceLufs;

    void logFinding (const Rule& rule, juce::int64 nowMs);

    JUCE_DECLARE_NON_COPYABLE (HealthMonitor)
};
