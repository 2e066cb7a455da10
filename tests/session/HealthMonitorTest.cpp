/*
 * Tests HealthMonitor, which judges HealthMetrics against eight rules in a fixed order and keeps
 * each rule's active flag, text and a log of findings. A rule switches on after three consecutive
 * true evaluations and off after eight consecutive false ones, with both counters capped at 100.
 * Each switch-on logs a finding with a time stamp. Programme rules wait for enough gated or
 * short-term seconds, the stereo rules wait for StereoProgramme's minimum steps, and the
 * quiet-master rule compares with a settable target. Each case starts from healthyMoment and a
 * fresh monitor, changing only the fields under test.
 */
#include "session/HealthMonitor.h"
#include "session/StereoProgramme.h"
#include "support/HealthFindings.h"

#include <gtest/gtest.h>

#include <functional>

using HealthFindings::healthyMoment;

namespace
{
    // Builds expected text from UTF-8 bytes, for messages that hold non-ASCII characters.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    /** Evaluates `metrics` `times` times, with time stamps 1, 2, 3 ... ms after `startMs`. */
    void evaluateTimes (HealthMonitor& monitor, const HealthMetrics& metrics, int times, juce::int64 startMs = 0)
    {
        // Stamps start at startMs + 1, so three evaluations from 5000 stamp 5001, 5002 and 5003,
        // which the expected finding times rely on.
        for (int i = 0; i < times; ++i)
            monitor.evaluate (metrics, startMs + i + 1);
    }

    /** Evaluations that judge a steady programme with every rule: the stereo rules wait
        for 15 s of loud programme, then switch on at the third evaluation that holds. */
    constexpr int programmeEvaluations = StereoProgramme::minimumSteps + HealthMonitor::evaluationsToRaise - 1;

    // One threshold case: set changes one field of a healthy moment, and raises says whether that
    // rule should end up active; every other rule must stay off.
    struct ThresholdCase
    {
        const char* name;
        int rule;                                    // index in rule order
        std::function<void (HealthMetrics&)> set;
        bool raises;
    };
}

// Rules start inactive with empty text, two critical, three warning and three information in that
// order, and a healthy moment fails the first rule's condition.
TEST (HealthMonitor, BuildsEightRulesWithTheirSeverities)
{
    HealthMonitor monitor;
    ASSERT_EQ (monitor.rules.size(), 8u);

    const Severity severities[] = { Severity::critical, Severity::critical, Severity::warning, Severity::warning,
                                    Severity::warning, Severity::information, Severity::information, Severity::information };

    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (monitor.rules[i].severity, severities[i]) << i;
        EXPECT_FALSE (monitor.rules[i].active);
        EXPECT_TRUE (monitor.rules[i].text.isEmpty());
    }

    EXPECT_FALSE (monitor.rules[0].condition (healthyMoment()));
}

TEST (HealthMonitor, EveryRuleAtAndBesideItsThreshold)
{
    // Strict comparisons: the threshold itself never raises a rule. The stereo rules
    // judge the recent loud programme's means (here a steady programme's own values).
    const ThresholdCase cases[] = {
        { "true peak -1.0", 0, [] (HealthMetrics& m) { m.maxTruePeakDb = -1.0f; }, false },
        { "true peak -0.9", 0, [] (HealthMetrics& m) { m.maxTruePeakDb = -0.9f; }, true },
        { "true peak -100 (none yet)", 0, [] (HealthMetrics& m) { m.maxTruePeakDb = -100.0f; }, false },
        { "bass corr -0.2", 1, [] (HealthMetrics& m) { m.lowEndCorrelation = -0.2f; }, false },
        { "bass corr -0.21", 1, [] (HealthMetrics& m) { m.lowEndCorrelation = -0.21f; }, true },
        { "bass corr 0.1 (uncorrelated)", 1, [] (HealthMetrics& m) { m.lowEndCorrelation = 0.1f; m.bassCorrelation = 0.1f; }, false },
        { "corr -0.2", 2, [] (HealthMetrics& m) { m.correlation = -0.2f; }, false },
        { "corr -0.21", 2, [] (HealthMetrics& m) { m.correlation = -0.21f; }, true },
        { "integrated -8.0", 3, [] (HealthMetrics& m) { m.integratedLufs = -8.0f; }, false },
        { "integrated -7.9", 3, [] (HealthMetrics& m) { m.integratedLufs = -7.9f; }, true },
        { "balance +0.3", 4, [] (HealthMetrics& m) { m.balance = 0.3f; }, false },
        { "balance -0.3", 4, [] (HealthMetrics& m) { m.balance = -0.3f; }, false },
        { "balance +0.31", 4, [] (HealthMetrics& m) { m.balance = 0.31f; }, true },
        { "balance -0.31", 4, [] (HealthMetrics& m) { m.balance = -0.31f; }, true },
        { "LRA 0.1", 5, [] (HealthMetrics& m) { m.loudnessRange = 0.1f; }, false },
        { "LRA 0.0 (none yet)", 5, [] (HealthMetrics& m) { m.loudnessRange = 0.0f; }, false },
        { "LRA 0.2", 5, [] (HealthMetrics& m) { m.loudnessRange = 0.2f; }, true },
        { "LRA 2.9", 5, [] (HealthMetrics& m) { m.loudnessRange = 2.9f; }, true },
        { "LRA 3.0", 5, [] (HealthMetrics& m) { m.loudnessRange = 3.0f; }, false },
        { "integrated -60", 6, [] (HealthMetrics& m) { m.integratedLufs = -60.0f; }, false },
        { "integrated -59.9", 6, [] (HealthMetrics& m) { m.integratedLufs = -59.9f; }, true },
        { "integrated -20.1", 6, [] (HealthMetrics& m) { m.integratedLufs = -20.1f; }, true },
        { "integrated -20", 6, [] (HealthMetrics& m) { m.integratedLufs = -20.0f; }, false },
        { "integrated -100 (none yet)", 6, [] (HealthMetrics& m) { m.integratedLufs = -100.0f; }, false },
        { "corr 0.98", 7, [] (HealthMetrics& m) { m.correlation = 0.98f; }, false },
        { "corr 0.99", 7, [] (HealthMetrics& m) { m.correlation = 0.99f; }, true },
    };

    // Each case runs programmeEvaluations, enough for even the stereo rules to judge, then checks
    // all eight flags, so a value that also raises a neighbouring rule is caught.
    for (const auto& c : cases)
    {
        HealthMonitor monitor;
        auto metrics = healthyMoment();
        c.set (metrics);
        evaluateTimes (monitor, metrics, programmeEvaluations);

        for (int r = 0; r < 8; ++r)
            EXPECT_EQ (monitor.rules[(size_t) r].active, r == c.rule && c.raises) << c.name << ", rule " << r + 1;
    }
}

TEST (HealthMonitor, ProgrammeRulesWaitForEnoughProgramme)
{
    // The running figures of the opening seconds are not the programme's: the level
    // rules need 10 s of gated programme, the range rule 60 s of short-term values.
    struct Case
    {
        const char* name;
        std::function<void (HealthMetrics&)> set;
        int rule;
        bool raises;
    };

    const Case cases[] = {
        { "quiet, 9.9 s gated", [] (HealthMetrics& m) { m.integratedLufs = -24.3f; m.gatedSeconds = 9.9f; }, HealthMonitor::quietMasterRule, false },
        { "quiet, 10 s gated", [] (HealthMetrics& m) { m.integratedLufs = -24.3f; m.gatedSeconds = 10.0f; }, HealthMonitor::quietMasterRule, true },
        { "loud, 9.9 s gated", [] (HealthMetrics& m) { m.integratedLufs = -6.0f; m.gatedSeconds = 9.9f; }, HealthMonitor::loudMasterRule, false },
        { "loud, 10 s gated", [] (HealthMetrics& m) { m.integratedLufs = -6.0f; m.gatedSeconds = 10.0f; }, HealthMonitor::loudMasterRule, true },
        { "LRA 0.2, 59.9 s", [] (HealthMetrics& m) { m.loudnessRange = 0.2f; m.rangeSeconds = 59.9f; }, HealthMonitor::lowRangeRule, false },
        { "LRA 0.2, 60 s", [] (HealthMetrics& m) { m.loudnessRange = 0.2f; m.rangeSeconds = 60.0f; }, HealthMonitor::lowRangeRule, true },
        { "true peak, no programme", [] (HealthMetrics& m) { m.maxTruePeakDb = 0.0f; m.gatedSeconds = m.rangeSeconds = 0.0f; }, HealthMonitor::truePeakRule, true },
    };

    for (const auto& c : cases)
    {
        HealthMonitor monitor;
        auto metrics = healthyMoment();
        c.set (metrics);
        // Three evaluations raise any rule once its programme length is met, so the seconds alone
        // decide these cases; true peak needs no programme at all.
        evaluateTimes (monitor, metrics, 3);

        for (int r = 0; r < HealthMonitor::numRules; ++r)
            EXPECT_EQ (monitor.rules[(size_t) r].active, r == c.rule && c.raises) << c.name << ", rule " << r + 1;
    }
}

TEST (HealthMonitor, AResetOfTheLoudnessSwitchesTheProgrammeRulesOffAndKeepsTheirText)
{
    HealthMonitor monitor;
    auto metrics = healthyMoment();
    metrics.integratedLufs = -23.0f;
    // At -23 LUFS, with healthyMoment's own gated seconds, quiet master raises at the third
    // evaluation.
    evaluateTimes (monitor, metrics, 3);
    ASSERT_TRUE (monitor.rules[HealthMonitor::quietMasterRule].active);

    // After a reset the histories start again: a running -40 over 2 s is no verdict.
    metrics.integratedLufs = -40.0f;
    metrics.gatedSeconds = 2.0f;
    // Stamps start at 10, after the earlier ones. Once evaluationsToClear evaluations have passed,
    // the rule is off, its text still shows the -23.0 it was raised with, and the log still holds
    // the one finding.
    evaluateTimes (monitor, metrics, HealthMonitor::evaluationsToClear, 10);
    const auto& rule = monitor.rules[HealthMonitor::quietMasterRule];
    EXPECT_FALSE (rule.active);
    EXPECT_EQ (rule.text, "Quiet master (-23.0 LUFS) vs -14 streaming target");
    EXPECT_EQ (monitor.copyFindings().size(), 1u);
}

TEST (HealthMonitor, ADisabledRuleNeverHolds)
{
    HealthMonitor monitor;
    monitor.setRuleEnabled (HealthMonitor::quietMasterRule, false);
    auto metrics = healthyMoment();
    metrics.integratedLufs = -30.0f;
    // Ten evaluations at -30 LUFS would raise quiet master if it were enabled; disabled, it
    // neither activates nor logs anything.
    evaluateTimes (monitor, metrics, 10);
    EXPECT_FALSE (monitor.rules[HealthMonitor::quietMasterRule].active);
    EXPECT_TRUE (monitor.copyFindings().empty());
}

TEST (HealthMonitor, MessagesByteForByte)
{
    struct MessageCase
    {
        int rule;
        std::function<void (HealthMetrics&)> set;
        const char* text;
    };

    const MessageCase cases[] = {
        { 0, [] (HealthMetrics& m) { m.maxTruePeakDb = 0.04f; },
          "True peak 0.0 dBTP \xe2\x80\x94 inter-sample clipping risk on lossy encodes" },
        { 0, [] (HealthMetrics& m) { m.maxTruePeakDb = -0.961f; },
          "True peak -0.96 dBTP \xe2\x80\x94 inter-sample clipping risk on lossy encodes" },
        { 0, [] (HealthMetrics& m) { m.maxTruePeakDb = -0.9996f; },
          "True peak -0.9996 dBTP \xe2\x80\x94 inter-sample clipping risk on lossy encodes" },
        { 0, [] (HealthMetrics& m) { m.maxTruePeakDb = -0.44f; },
          "True peak -0.4 dBTP \xe2\x80\x94 inter-sample clipping risk on lossy encodes" },
        { 1, [] (HealthMetrics& m) { m.lowEndCorrelation = -0.25f; },
          "Bass below 150Hz is not mono (corr -0.2) \xe2\x80\x94 it will weaken on club/vinyl systems" },
        { 2, [] (HealthMetrics& m) { m.correlation = -0.46f; },
          "Negative correlation (-0.5) \xe2\x80\x94 check stereo width / mono compatibility" },
        { 3, [] (HealthMetrics& m) { m.integratedLufs = -6.96f; },
          "Loud master (-7.0 LUFS) \xe2\x80\x94 most streaming platforms target around -14" },
        { 4, [] (HealthMetrics& m) { m.balance = -0.42f; }, "Stereo balance leaning left (-0.4)" },
        { 4, [] (HealthMetrics& m) { m.balance = 0.66f; }, "Stereo balance leaning right (0.7)" },
        { 5, [] (HealthMetrics& m) { m.loudnessRange = 1.24f; },
          "Low dynamic range (LRA 1.2 LU) \xe2\x80\x94 heavily compressed" },
        { 6, [] (HealthMetrics& m) { m.integratedLufs = -31.25f; }, "Quiet master (-31.2 LUFS) vs -14 streaming target" },
        { 7, [] (HealthMetrics& m) { m.correlation = 1.0f; }, "Signal is essentially mono" },
    };

    for (const auto& c : cases)
    {
        HealthMonitor monitor;
        auto metrics = healthyMoment();
        c.set (metrics);
        evaluateTimes (monitor, metrics, programmeEvaluations, 5000);

        const auto& rule = monitor.rules[(size_t) c.rule];
        EXPECT_TRUE (rule.active) << c.text;
        EXPECT_EQ (rule.text, utf8 (c.text));
        EXPECT_EQ (rule.text.toRawUTF8(), std::string (c.text));

        const auto findings = monitor.copyFindings();
        ASSERT_EQ (findings.size(), 1u) << c.text;
        EXPECT_EQ (findings[0].text, utf8 (c.text));
        EXPECT_EQ (findings[0].severity, rule.severity);
        // Rules that judge any moment or the whole programme raise at the third evaluation,
        // stamped 5003; the other rules raise only at the last of programmeEvaluations.
        EXPECT_EQ (findings[0].timeMs, rule.basis == HealthMonitor::Basis::anyMoment || rule.judgesWholeProgramme()
                                           ? 5003 : 5000 + programmeEvaluations);
    }
}

TEST (HealthMonitor, HysteresisOnAtTheThirdTrueOffAtTheEighthFalse)
{
    HealthMonitor monitor;
    auto& rule = monitor.rules[HealthMonitor::loudMasterRule];
    auto bad = healthyMoment();
    bad.integratedLufs = -6.0f;
    auto good = healthyMoment();

    monitor.evaluate (bad, 1);
    monitor.evaluate (bad, 2);
    EXPECT_FALSE (rule.active);
    monitor.evaluate (bad, 3);
    EXPECT_TRUE (rule.active);

    // While active the text follows the values; while switching off it keeps following
    // until the eighth false evaluation, and then keeps its last value.
    bad.integratedLufs = -5.0f;
    // While the rule is active, its text follows a new value at once.
    monitor.evaluate (bad, 4);
    EXPECT_TRUE (rule.text.contains ("(-5.0 LUFS)"));

    for (int i = 1; i <= 7; ++i)
    {
        // Seven evaluations from -9.1 to -9.7, none louder than the -8 threshold, keep the rule
        // active while its text follows each value.
        good.integratedLufs = -9.0f - 0.1f * (float) i;
        monitor.evaluate (good, 10 + i);
        EXPECT_TRUE (rule.active) << i;
    }

    EXPECT_TRUE (rule.text.contains ("(-9.7 LUFS)"));
    good.integratedLufs = -14.0f;
    // The eighth false evaluation switches the rule off; the text keeps -9.7 rather than this
    // evaluation's -14, and no finding is added.
    monitor.evaluate (good, 18);
    EXPECT_FALSE (rule.active);
    EXPECT_TRUE (rule.text.contains ("(-9.7 LUFS)"));
    EXPECT_EQ (monitor.copyFindings().size(), 1u);

    // A false in between restarts the count: true, true, false, true, true never raises.
    HealthMonitor flicker;
    // Every evaluation is stamped 0; the falses in third and sixth place reset the true count
    // before it reaches three.
    for (const bool isBad : { true, true, false, true, true, false, true, true })
        flicker.evaluate (isBad ? bad : good, 0);
    EXPECT_FALSE (flicker.rules[HealthMonitor::loudMasterRule].active);
    EXPECT_TRUE (flicker.copyFindings().empty());

    // A rule that comes back after switching off logs a new finding.
    evaluateTimes (monitor, bad, 3, 100);
    EXPECT_TRUE (rule.active);
    const auto findings = monitor.copyFindings();
    ASSERT_EQ (findings.size(), 2u);
    // The first raise keeps its stamp of 3, and the new raise, counted from 100, is stamped 103.
    EXPECT_EQ (findings[0].timeMs, 3);
    EXPECT_EQ (findings[1].timeMs, 103);

    // The counters stop at 100.
    evaluateTimes (monitor, bad, 150);
    // Counters saturate at 100, and a false evaluation zeroes the true count.
    EXPECT_EQ (rule.trueCount, 100);
    evaluateTimes (monitor, good, 150);
    EXPECT_EQ (rule.falseCount, 100);
    EXPECT_EQ (rule.trueCount, 0);
}

TEST (HealthMonitor, HeldTruePeakStaysOnUntilTheLoudnessIsReset)
{
    HealthMonitor monitor;
    auto metrics = healthyMoment();
    metrics.maxTruePeakDb = -0.9f;

    // The true peak is a held maximum. After it drops to -100, seven false evaluations keep the
    // rule on and the eighth, stamped 99, clears it.
    evaluateTimes (monitor, metrics, 50);
    EXPECT_TRUE (monitor.rules[0].active);

    metrics.maxTruePeakDb = -100.0f;
    evaluateTimes (monitor, metrics, 7);
    EXPECT_TRUE (monitor.rules[0].active);
    monitor.evaluate (metrics, 99);
    EXPECT_FALSE (monitor.rules[0].active);
}

TEST (HealthMonitor, TheLogKeepsTheNewest200)
{
    HealthMonitor monitor;
    auto bad = healthyMoment();
    bad.integratedLufs = -6.0f;
    const auto good = healthyMoment();

    // Each cycle raises the loud-master rule once (3 true) and clears it (8 false).
    for (int cycle = 0; cycle < 201; ++cycle)
    {
        // 201 raises go into a log that keeps 200, so the first raise (stamped 3) drops out and
        // cycles 1 to 200 remain, stamped 1003 to 200003.
        evaluateTimes (monitor, bad, 3, cycle * 1000);
        evaluateTimes (monitor, good, 8, cycle * 1000 + 10);
    }

    const auto findings = monitor.copyFindings();
    ASSERT_EQ (findings.size(), 200u);
    EXPECT_EQ (findings.front().timeMs, 1003);
    EXPECT_EQ (findings.back().timeMs, 200003);
    // The test also requires room for at least 201 entries in the findings storage.
    EXPECT_GE (monitor.findings.capacity(), 201u);
}

TEST (HealthMonitor, QueriesAndReadout)
{
    HealthMonitor monitor;
    EXPECT_EQ (monitor.getMaxActiveSeverity(), Severity::none);
    EXPECT_EQ (monitor.getActiveCount(), 0);
    EXPECT_EQ (monitor.getTopActiveRule(), nullptr);
    EXPECT_EQ (monitor.getReadoutText(), "Mix health: OK");

    // Severities 2 (balance), 3 (bass), 3 (true peak): the first severity-3 rule in rule
    // order is on top.
    auto metrics = healthyMoment();
    metrics.balance = 0.5f;
    metrics.lowEndCorrelation = -0.5f;
    metrics.maxTruePeakDb = 0.5f;
    // All three rules raise together; the readout is the top rule's text, three spaces, then a
    // count of the other active rules.
    evaluateTimes (monitor, metrics, programmeEvaluations);

    EXPECT_EQ (monitor.getMaxActiveSeverity(), Severity::critical);
    EXPECT_EQ (monitor.getActiveCount(), 3);
    EXPECT_EQ (monitor.getTopActiveRule(), &monitor.rules[0]);
    EXPECT_EQ (monitor.getReadoutText(), utf8 ("True peak 0.5 dBTP \xe2\x80\x94 inter-sample clipping risk on lossy encodes   (+2 more)"));

    // One active rule: no suffix.
    HealthMonitor single;
    auto quiet = healthyMoment();
    quiet.integratedLufs = -30.0f;
    // With a single active rule, the readout is its text alone.
    evaluateTimes (single, quiet, 3);
    EXPECT_EQ (single.getMaxActiveSeverity(), Severity::information);
    EXPECT_EQ (single.getReadoutText(), "Quiet master (-30.0 LUFS) vs -14 streaming target");
}

TEST (HealthMonitor, QuietMasterComparesWithTheTarget)
{
    struct Case
    {
        float targetLufs, integratedLufs;
        bool raises;
        const char* text;
    };

    // Quiet is more than 6 LU under the target; the streaming reference keeps its words.
    const Case cases[] = {
        { -14.0f, -20.0f, false, "" },
        { -14.0f, -20.1f, true, "Quiet master (-20.1 LUFS) vs -14 streaming target" },
        { -23.0f, -24.3f, false, "" },
        { -23.0f, -29.0f, false, "" },
        { -23.0f, -30.0f, true, "Quiet master (-30.0 LUFS) vs -23.0 LUFS meter target" },
        { -16.0f, -22.5f, true, "Quiet master (-22.5 LUFS) vs -16.0 LUFS meter target" },
        { -9.0f, -16.0f, true, "Quiet master (-16.0 LUFS) vs -9.0 LUFS meter target" },
        { -30.0f, -59.0f, true, "Quiet master (-59.0 LUFS) vs -30.0 LUFS meter target" },
        { -30.0f, -60.0f, false, "" },         // no programme to speak of
    };

    for (const auto& c : cases)
    {
        HealthMonitor monitor;
        monitor.setTargetLufs (c.targetLufs);
        EXPECT_EQ (monitor.getTargetLufs(), c.targetLufs);
        auto metrics = healthyMoment();
        metrics.integratedLufs = c.integratedLufs;
        // Targets other than -14 are printed with one decimal as the meter target; at -60 LUFS and
        // below nothing raises, whatever the target.
        evaluateTimes (monitor, metrics, 3);

        const auto& rule = monitor.rules[HealthMonitor::quietMasterRule];
        EXPECT_EQ (rule.active, c.raises) << c.targetLufs << " / " << c.integratedLufs;

        if (c.raises)
            EXPECT_EQ (rule.text, c.text);
    }

    // A new target applies at the next evaluation, and the text follows it.
    HealthMonitor monitor;
    auto metrics = healthyMoment();
    metrics.integratedLufs = -21.0f;
    evaluateTimes (monitor, metrics, 3);
    ASSERT_TRUE (monitor.rules[HealthMonitor::quietMasterRule].active);
    // A changed target updates the text at the next evaluation; at the later -23 target, -21 LUFS
    // is no longer quiet, so the rule clears after evaluationsToClear evaluations.
    monitor.setTargetLufs (-18.0f);
    monitor.evaluate (metrics, 10);
    EXPECT_EQ (monitor.rules[HealthMonitor::quietMasterRule].text, "Quiet master (-21.0 LUFS) vs -18.0 LUFS meter target");
    monitor.setTargetLufs (-23.0f);
    evaluateTimes (monitor, metrics, HealthMonitor::evaluationsToClear, 20);
    EXPECT_FALSE (monitor.rules[HealthMonitor::quietMasterRule].active);
}

TEST (HealthMetrics, BassCorrelationFromTheTwoLowestBands)
{
    struct Case { float subCorr, subDb, lowCorr, lowDb, expected; };
    // A band level of -55 or -100 dB counts as silent. Two silent bands give 1.0, one silent band
    // leaves the other band's correlation, two live bands give the lower one, and the result is
    // limited to 1.
    const Case cases[] = {
        { -0.8f, -100.0f, -0.5f, -100.0f, 1.0f },   // both silent: rule 2 cannot fire
        { -0.8f, -55.0f, -0.5f, -55.0f, 1.0f },     // at the floor counts as silent
        { -0.8f, -30.0f, 0.9f, -100.0f, -0.8f },
        { 0.7f, -100.0f, 0.2f, -30.0f, 0.2f },
        { 0.7f, -30.0f, 0.2f, -30.0f, 0.2f },
        { 0.1f, -30.0f, 0.6f, -30.0f, 0.1f },
        { 1.2f, -30.0f, 1.5f, -100.0f, 1.0f },     // limited to 1
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (HealthMetrics::bassCorrelationFrom (c.subCorr, c.subDb, c.lowCorr, c.lowDb), c.expected)
            << c.subCorr << " @ " << c.subDb << ", " << c.lowCorr << " @ " << c.lowDb;
}
