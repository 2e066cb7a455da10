#include "HealthMonitor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    /** " — " in the messages is an em dash (U+2014). */
    const char* const dash = " \xe2\x80\x94 ";

    /** The quiet-master message's target: "-14 streaming target" for the streaming
        reference, otherwise the meter's target with one decimal ("-23.0 LUFS meter target"). */
    juce::String describeTarget (float targetLufs)
    {
        if (std::abs (targetLufs - HealthMonitor::streamingReferenceLufs) < 0.05f)
            return "-14 streaming target";

        return HealthMonitor::formatOneDecimal (targetLufs) + " LUFS meter target";
    }
}

HealthMonitor::HealthMonitor()
{
    // One slot over the cap, so that appending before dropping the oldest never reallocates.
    findings.reserve ((size_t) maxFindings + 1);
    buildRules();
}

juce::String HealthMonitor::formatOneDecimal (float value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.1f", (double) value);
    return text;
}

juce::String HealthMonitor::formatTruePeak (float value)
{
    // Just above the -1 dBTP threshold, one decimal would read -1.0: more show it above.
    for (int decimals = 2; decimals <= 4 && formatOneDecimal (value) == "-1.0" && value > -1.0f; ++decimals)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.*f", decimals, (double) value);

        if (std::atof (text) > -1.0 || decimals == 4)
            return text;
    }

    return formatOneDecimal (value);
}

void HealthMonitor::buildRules()
{
    const auto x = [] (float value) { return formatOneDecimal (value); };

    rules.clear();
    rules.reserve (8);
    stereoProgramme.reset();

    const auto add = [this] (Severity severity, std::function<bool (const HealthMetrics&)> condition,
                             std::function<juce::String (const HealthMetrics&)> message,
                             std::function<float (const HealthMetrics&)> value, bool higherIsWorse,
                             Basis basis = Basis::anyMoment, bool magnitudeIsWorse = false)
    {
        Rule rule;
        rule.severity = severity;
        rule.condition = std::move (condition);
        rule.message = std::move (message);
        rule.value = std::move (value);
        rule.higherIsWorse = higherIsWorse;
        rule.basis = basis;
        rule.magnitudeIsWorse = magnitudeIsWorse;
        rules.push_back (std::move (rule));
    };

    add (Severity::critical, [] (const HealthMetrics& m) { return m.maxTruePeakDb > -1.0f; },
         [] (const HealthMetrics& m)
         {
             return "True peak " + formatTruePeak (m.maxTruePeakDb) + " dBTP" + utf8 (dash) + "inter-sample clipping risk on lossy encodes";
         },
         [] (const HealthMetrics& m) { return m.maxTruePeakDb; }, true);

    add (Severity::critical, [] (const HealthMetrics& m) { return m.programmeBassCorrelation < bassCorrelationToRaise; },
         [x] (const HealthMetrics& m)
         {
             return "Bass below 150Hz is not mono (corr " + x (m.programmeBassCorrelation) + ")" + utf8 (dash)
                  + "it will weaken on club/vinyl systems";
         },
         [] (const HealthMetrics& m) { return m.programmeBassCorrelation; }, false, Basis::bassProgramme);
    rules.back().stillHolds = [] (const HealthMetrics& m) { return m.programmeBassCorrelation < bassCorrelationToClear; };

    add (Severity::warning, [] (const HealthMetrics& m) { return m.programmeCorrelation < correlationToRaise; },
         [x] (const HealthMetrics& m)
         { return "Negative correlation (" + x (m.programmeCorrelation) + ")" + utf8 (dash) + "check stereo width / mono compatibility"; },
         [] (const HealthMetrics& m) { return m.programmeCorrelation; }, false, Basis::stereoProgramme);
    rules.back().stillHolds = [] (const HealthMetrics& m) { return m.programmeCorrelation < correlationToClear; };

    add (Severity::warning, [] (const HealthMetrics& m) { return m.integratedLufs > -8.0f; },
         [x] (const HealthMetrics& m)
         {
             return "Loud master (" + x (m.integratedLufs) + " LUFS)" + utf8 (dash)
                  + "most streaming platforms target around -14";
         },
         [] (const HealthMetrics& m) { return m.integratedLufs; }, true, Basis::gatedProgramme);

    add (Severity::warning, [] (const HealthMetrics& m) { return std::abs (m.programmeBalance) > balanceToRaise; },
         [x] (const HealthMetrics& m)
         {
             return juce::String ("Stereo balance leaning ") + (m.programmeBalance < 0.0f ? "left" : "right")
                  + " (" + x (m.programmeBalance) + ")";
         },
         [] (const HealthMetrics& m) { return m.programmeBalance; }, true, Basis::stereoProgramme, true);
    rules.back().stillHolds = [] (const HealthMetrics& m) { return std::abs (m.programmeBalance) > balanceToClear; };

    add (Severity::information, [] (const HealthMetrics& m) { return m.loudnessRange > 0.1f && m.loudnessRange < 3.0f; },
         [x] (const HealthMetrics& m)
         { return "Low dynamic range (LRA " + x (m.loudnessRange) + " LU)" + utf8 (dash) + "heavily compressed"; },
         [] (const HealthMetrics& m) { return m.loudnessRange; }, false, Basis::rangeProgramme);

    // The target is read when the rule runs, so that a new one applies at once.
    add (Severity::information,
         [this] (const HealthMetrics& m) { return m.integratedLufs > -60.0f && m.integratedLufs < targetLufs - quietBelowTargetLu; },
         [this, x] (const HealthMetrics& m) { return "Quiet master (" + x (m.integratedLufs) + " LUFS) vs " + describeTarget (targetLufs); },
         [] (const HealthMetrics& m) { return m.integratedLufs; }, false, Basis::gatedProgramme);

    add (Severity::information, [] (const HealthMetrics& m) { return m.monoShare > monoShareToRaise; },
         [] (const HealthMetrics&) { return juce::String ("Signal is essentially mono"); },
         [] (const HealthMetrics& m) { return m.programmeCorrelation; }, true, Basis::stereoProgramme);
    rules.back().stillHolds = [] (const HealthMetrics& m) { return m.monoShare > monoShareToClear; };
}

bool HealthMonitor::Rule::restsOnEnoughProgramme (const HealthMetrics& metrics) const noexcept
{
    switch (basis)
    {
        case Basis::gatedProgramme:  return metrics.gatedSeconds >= minimumGatedSeconds;
        case Basis::rangeProgramme:  return metrics.rangeSeconds >= minimumRangeSeconds;
        case Basis::stereoProgramme: return metrics.stereoSeconds >= minimumStereoSeconds;
        case Basis::bassProgramme:   return metrics.stereoSeconds >= minimumStereoSeconds
                                         && metrics.bassSeconds >= minimumBassSeconds;
        case Basis::anyMoment:       break;
    }

    return true;
}

bool HealthMonitor::Rule::holds (const HealthMetrics& metrics) const
{
    if (! enabled || ! restsOnEnoughProgramme (metrics))
        return false;

    return active && stillHolds != nullptr ? stillHolds (metrics) : condition (metrics);
}

void HealthMonitor::setTargetLufs (float newTargetLufs)
{
    targetLufs = newTargetLufs;
}

void HealthMonitor::restartProgramme() noexcept
{
    stereoProgramme.reset();
}

void HealthMonitor::resumeProgramme (StereoProgramme earlier) noexcept
{
    earlier.append (stereoProgramme);
    stereoProgramme = earlier;
}

void HealthMonitor::setRuleEnabled (RuleIndex rule, bool enabled)
{
    jassert (rule >= 0 && rule < (int) rules.size());
    rules[(size_t) rule].enabled = enabled;
}

HealthMetrics HealthMonitor::evaluate (const HealthMetrics& momentMetrics, juce::int64 nowMs)
{
    stereoProgramme.add (momentMetrics);
    auto metrics = momentMetrics;
    stereoProgramme.fill (metrics);

    for (auto& rule : rules)
    {
        if (rule.holds (metrics))
        {
            const int old = rule.trueCount;
            rule.trueCount = std::min (old, 99) + 1;
            rule.falseCount = 0;

            if (rule.active)
            {
                rule.text = rule.message (metrics);
            }
            else if (old >= evaluationsToRaise - 1)
            {
                rule.active = true;
                rule.text = rule.message (metrics);
                logFinding (rule, nowMs);
            }
        }
        else
        {
            const int old = rule.falseCount;
            rule.falseCount = std::min (old, 99) + 1;
            rule.trueCount = 0;

            if (! rule.active)
                continue;

            // A figure that rests on too little programme (just after a reset) is no
            // value to quote: the text keeps the last one that was.
            if (old >= evaluationsToClear - 1)
                rule.active = false;
            else if (rule.enabled && rule.restsOnEnoughProgramme (metrics))
                rule.text = rule.message (metrics);
        }
    }

    return metrics;
}

void HealthMonitor::logFinding (const Rule& rule, juce::int64 nowMs)
{
    const juce::ScopedLock sl (lock);
    findings.push_back ({ rule.severity, rule.text, nowMs });

    if ((int) findings.size() > maxFindings)
        findings.erase (findings.begin());
}

Severity HealthMonitor::getMaxActiveSeverity() const noexcept
{
    auto severity = Severity::none;

    for (const auto& rule : rules)
        if (rule.active)
            severity = std::max (severity, rule.severity);

    return severity;
}

int HealthMonitor::getActiveCount() const noexcept
{
    int count = 0;

    for (const auto& rule : rules)
        count += rule.active ? 1 : 0;

    return count;
}

const HealthMonitor::Rule* HealthMonitor::getTopActiveRule() const noexcept
{
    const Rule* top = nullptr;

    for (const auto& rule : rules)
        if (rule.active && (top == nullptr || rule.severity > top->severity))
            top = &rule;

    return top;
}

juce::String HealthMonitor::getReadoutText() const
{
    const auto* top = getTopActiveRule();
    auto text = top != nullptr ? top->text : juce::String (allClearText);
    const int activeCount = getActiveCount();

    if (activeCount >= 2)
        text << "   (+" << (activeCount - 1) << " more)";

    return text;
}

std::vector<HealthMonitor::Finding> HealthMonitor::copyFindings() const
{
    const juce::ScopedLock sl (lock);
    return findings;
}

std::vector<HealthMonitor::Finding> HealthMonitor::copyFindingsAt (juce::int64 nowMs) const
{
    const juce::ScopedLock sl (lock);
    auto first = findings.end();

    while (first != findings.begin() && std::prev (first)->timeMs == nowMs)
        --first;

    return { first, findings.end() };
}
