#include "session/HealthMonitor.h"
#include "session/StereoProgramme.h"
#include "support/HealthFindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using HealthFindings::healthyMoment;

namespace
{
    /** A stretch of programme: this many seconds of health steps (96 ms each) with the
        healthy moment changed by `change`. */
    struct Stretch
    {
        double seconds;
        std::function<void (HealthMetrics&)> change;
    };

    struct Outcome
    {
        bool everRaised = false;
        bool activeAtEnd = false;
        int switchOns = 0;
        juce::String text;
    };

    Outcome play (HealthMonitor::RuleIndex rule, const std::vector<Stretch>& stretches)
    {
        HealthMonitor monitor;
        Outcome outcome;
        juce::int64 nowMs = 0;

        for (const auto& stretch : stretches)
        {
            const int steps = (int) std::lround (stretch.seconds / StereoProgramme::stepSeconds);

            for (int i = 0; i < steps; ++i)
            {
                auto metrics = healthyMoment();

                if (stretch.change != nullptr)
                    stretch.change (metrics);

                monitor.evaluate (metrics, nowMs += 96);
                outcome.everRaised = outcome.everRaised || monitor.rules[(size_t) rule].active;
            }
        }

        outcome.activeAtEnd = monitor.rules[(size_t) rule].active;
        outcome.text = monitor.rules[(size_t) rule].text;
        outcome.switchOns = (int) monitor.copyFindings().size();
        return outcome;
    }

    const auto healthy = [] (HealthMetrics&) {};
    const auto outOfPhase = [] (HealthMetrics& m) { m.correlation = -0.9f; };
    const auto wideBass = [] (HealthMetrics& m) { m.lowEndCorrelation = -0.6f; m.bassCorrelation = -0.7f; };
    const auto pannedRight = [] (HealthMetrics& m) { m.balance = 0.8f; };
    const auto mono = [] (HealthMetrics& m) { m.correlation = 1.0f; };

    struct RuleCase
    {
        const char* name;
        HealthMonitor::RuleIndex rule;
        std::vector<Stretch> programme;
        bool raises;
    };
}

TEST (StereoProgramme, BriefDipsDoNotRaiseSustainedFaultsDo)
{
    const RuleCase cases[] = {
        // Negative correlation.
        { "3 s out of phase in 60 s", HealthMonitor::negativeCorrelationRule,
          { { 30.0, healthy }, { 3.0, outOfPhase }, { 27.0, healthy } }, false },
        { "every other step out of phase (mean -0.15)", HealthMonitor::negativeCorrelationRule,
          { { 60.0, [n = 0] (HealthMetrics& m) mutable { m.correlation = (n++ % 2 == 0) ? -0.8f : 0.5f; } } }, false },
        { "20 s out of phase after 20 s", HealthMonitor::negativeCorrelationRule,
          { { 20.0, healthy }, { 20.0, outOfPhase } }, true },
        { "one channel's polarity inverted throughout", HealthMonitor::negativeCorrelationRule,
          { { 40.0, [] (HealthMetrics& m) { m.correlation = -0.97f; m.lowEndCorrelation = -0.99f; } } }, true },
        { "out of phase, but only in quiet passages", HealthMonitor::negativeCorrelationRule,
          { { 60.0, [] (HealthMetrics& m) { m.correlation = -0.9f; m.momentaryLufs = -38.0f; } } }, false },

        // Bass not mono.
        { "3 s of wide bass in 60 s", HealthMonitor::bassMonoRule,
          { { 30.0, healthy }, { 3.0, wideBass }, { 27.0, healthy } }, false },
        { "25 s of wide bass after 20 s", HealthMonitor::bassMonoRule,
          { { 20.0, healthy }, { 25.0, wideBass } }, true },
        { "uncorrelated bass throughout (a stereo-miked hall)", HealthMonitor::bassMonoRule,
          { { 60.0, [] (HealthMetrics& m) { m.lowEndCorrelation = 0.05f; m.bassCorrelation = -0.1f; } } }, false },
        { "wide bass 30 dB under the programme", HealthMonitor::bassMonoRule,
          { { 60.0, [] (HealthMetrics& m) { m.lowEndCorrelation = -0.6f; m.bassLevelDb = -46.0f; } } }, false },
        { "mono-incompatible bass throughout", HealthMonitor::bassMonoRule, { { 40.0, wideBass } }, true },

        // Balance.
        { "a 5 s panned solo in 60 s", HealthMonitor::balanceRule,
          { { 30.0, healthy }, { 5.0, pannedRight }, { 25.0, healthy } }, false },
        { "25 s leaning right after 20 s", HealthMonitor::balanceRule,
          { { 20.0, healthy }, { 25.0, pannedRight } }, true },
        { "hard-panned mix", HealthMonitor::balanceRule, { { 40.0, [] (HealthMetrics& m) { m.balance = -1.0f; } } }, true },

        // Mono.
        { "a 10 s mono intro, then stereo", HealthMonitor::monoRule, { { 10.0, mono }, { 50.0, healthy } }, false },
        { "5 s mono in 60 s", HealthMonitor::monoRule, { { 30.0, healthy }, { 5.0, mono }, { 25.0, healthy } }, false },
        { "a mono programme", HealthMonitor::monoRule, { { 40.0, mono } }, true },
    };

    for (const auto& c : cases)
    {
        const auto outcome = play (c.rule, c.programme);
        EXPECT_EQ (outcome.everRaised, c.raises) << c.name;

        if (c.raises)
            EXPECT_TRUE (outcome.activeAtEnd) << c.name;
    }
}

TEST (StereoProgramme, NothingIsJudgedBeforeFifteenSecondsOfLoudProgramme)
{
    // A whole programme out of phase: the rule waits for 15 s of it (157 steps)
    // and switches on at the third step that holds.
    EXPECT_FALSE (play (HealthMonitor::negativeCorrelationRule, { { 14.9, outOfPhase } }).everRaised);
    EXPECT_TRUE (play (HealthMonitor::negativeCorrelationRule, { { 15.3, outOfPhase } }).everRaised);

    // Silence in between does not count, and does not push the fault out of the window.
    const auto outcome = play (HealthMonitor::negativeCorrelationRule,
                               { { 10.0, outOfPhase },
                                 { 60.0, [] (HealthMetrics& m) { m.momentaryLufs = -100.0f; m.correlation = 0.0f; } },
                                 { 6.0, outOfPhase } });
    EXPECT_TRUE (outcome.everRaised);
}

TEST (StereoProgramme, HysteresisKeepsARuleOnNearItsThreshold)
{
    // Raised at a mean of -0.9, then the mix hovers at -0.14 (between the clearing
    // -0.1 and the raising -0.2): one finding, still on. Back to 0.5: off.
    const auto hovering = [] (HealthMetrics& m) { m.correlation = -0.14f; };
    auto outcome = play (HealthMonitor::negativeCorrelationRule, { { 20.0, outOfPhase }, { 120.0, hovering } });
    EXPECT_TRUE (outcome.activeAtEnd);
    EXPECT_EQ (outcome.switchOns, 1);
    EXPECT_EQ (outcome.text, juce::String (juce::CharPointer_UTF8 ("Negative correlation (-0.1) \xe2\x80\x94 check stereo width / mono compatibility")));

    outcome = play (HealthMonitor::negativeCorrelationRule, { { 20.0, outOfPhase }, { 60.0, healthy } });
    EXPECT_TRUE (outcome.everRaised);
    EXPECT_FALSE (outcome.activeAtEnd);
}

TEST (StereoProgramme, MessagesQuoteTheProgrammesFigures)
{
    EXPECT_EQ (play (HealthMonitor::balanceRule, { { 20.0, [] (HealthMetrics& m) { m.balance = -0.62f; } } }).text,
               "Stereo balance leaning left (-0.6)");
    EXPECT_EQ (play (HealthMonitor::bassMonoRule, { { 20.0, wideBass } }).text,
               juce::String (juce::CharPointer_UTF8 ("Bass below 150Hz is not mono (corr -0.6) \xe2\x80\x94 it will weaken on club/vinyl systems")));
}

TEST (StereoProgramme, GatesAndMeans)
{
    auto m = healthyMoment();
    EXPECT_TRUE (StereoProgramme::isLoudProgramme (m));
    m.momentaryLufs = -34.0f;                   // exactly 20 LU under the integrated loudness
    EXPECT_TRUE (StereoProgramme::isLoudProgramme (m));
    m.momentaryLufs = -34.1f;
    EXPECT_FALSE (StereoProgramme::isLoudProgramme (m));
    m.integratedLufs = -100.0f;                 // no integrated loudness yet: the absolute gate only
    EXPECT_TRUE (StereoProgramme::isLoudProgramme (m));
    m.momentaryLufs = -70.0f;
    EXPECT_FALSE (StereoProgramme::isLoudProgramme (m));

    m = healthyMoment();                        // -14 LUFS: bass counts from -36.3 dB
    m.bassLevelDb = -36.2f;
    EXPECT_TRUE (StereoProgramme::hasBass (m));
    m.bassLevelDb = -36.4f;
    EXPECT_FALSE (StereoProgramme::hasBass (m));
    m.momentaryLufs = -40.0f;
    m.bassLevelDb = -55.0f;                     // the band floor
    EXPECT_FALSE (StereoProgramme::hasBass (m));

    // The window's figures are the means of its loud steps; quiet steps are skipped.
    StereoProgramme programme;
    HealthMetrics figures;
    programme.fill (figures);
    EXPECT_EQ (figures.stereoSeconds, 0.0f);
    EXPECT_EQ (figures.programmeCorrelation, 1.0f);
    EXPECT_EQ (figures.programmeBassCorrelation, 1.0f);

    for (int i = 0; i < 4; ++i)
    {
        auto step = healthyMoment();
        step.correlation = i < 2 ? 1.0f : 0.0f;
        step.balance = i == 0 ? 0.4f : 0.0f;
        step.lowEndCorrelation = i == 3 ? -0.5f : 0.5f;
        step.bassLevelDb = i == 1 ? -100.0f : -24.0f;
        programme.add (step);
        step.momentaryLufs = -60.0f;            // quiet: left out
        step.correlation = -1.0f;
        programme.add (step);
    }

    programme.fill (figures);
    EXPECT_EQ (programme.getNumSteps(), 4);
    EXPECT_FLOAT_EQ (figures.stereoSeconds, 4 * 0.096f);
    EXPECT_FLOAT_EQ (figures.bassSeconds, 3 * 0.096f);
    EXPECT_FLOAT_EQ (figures.programmeCorrelation, 0.5f);
    EXPECT_FLOAT_EQ (figures.programmeBalance, 0.1f);
    EXPECT_FLOAT_EQ (figures.programmeBassCorrelation, (0.5f + 0.5f - 0.5f) / 3.0f);
    EXPECT_FLOAT_EQ (figures.monoShare, 0.5f);

    // A full window drops its oldest step for each new one.
    for (int i = 0; i < StereoProgramme::windowSteps; ++i)
    {
        auto step = healthyMoment();
        step.correlation = -0.25f;
        programme.add (step);
    }

    programme.fill (figures);
    EXPECT_EQ (programme.getNumSteps(), StereoProgramme::windowSteps);
    EXPECT_NEAR (figures.programmeCorrelation, -0.25f, 1.0e-6f);

    programme.reset();
    EXPECT_EQ (programme.getNumSteps(), 0);
}

// An undone reset: the window before it, then the steps since, oldest first; a full
// window keeps the newest.
TEST (StereoProgramme, AppendedStepsFollowTheWindow)
{
    const auto steps = [] (StereoProgramme& programme, int count, float correlation)
    {
        for (int i = 0; i < count; ++i)
        {
            auto step = healthyMoment();
            step.correlation = correlation;
            programme.add (step);
        }
    };

    StereoProgramme before, since;
    steps (before, 10, 0.2f);
    steps (since, 5, 1.0f);
    before.append (since);

    HealthMetrics figures;
    before.fill (figures);
    EXPECT_EQ (before.getNumSteps(), 15);
    EXPECT_FLOAT_EQ (figures.programmeCorrelation, (10 * 0.2f + 5 * 1.0f) / 15.0f);

    // Appended to a full window that has wrapped (five of its 0.2 steps left already),
    // only the newest steps stay: the other five 0.2 ones leave.
    StereoProgramme full;
    steps (full, 10, 0.2f);
    steps (full, StereoProgramme::windowSteps - 5, -0.5f);
    full.append (since);
    full.fill (figures);
    EXPECT_EQ (full.getNumSteps(), StereoProgramme::windowSteps);
    EXPECT_NEAR (figures.programmeCorrelation,
                 ((StereoProgramme::windowSteps - 5) * -0.5f + 5 * 1.0f) / StereoProgramme::windowSteps, 1.0e-5f);
}

TEST (HealthMetrics, LowEndCorrelationWeighsTheTwoLowestBandsByTheirPower)
{
    struct Case { float subCorr, subDb, lowCorr, lowDb, correlation, levelDb; };
    const Case cases[] = {
        { -0.8f, -100.0f, -0.5f, -100.0f, 1.0f, -100.0f },     // neither carries signal
        { -0.8f, -55.0f, 0.2f, -30.0f, 0.2f, -30.0f },          // the band floor has no power
        { -0.8f, -30.0f, 0.4f, -30.0f, -0.2f, -26.9897f },      // equal power: the mean
        { -1.0f, -40.0f, 1.0f, -20.0f, 0.980198f, -19.9568f },  // the louder band rules
        { 1.2f, -30.0f, 1.5f, -100.0f, 1.0f, -30.0f },          // limited to 1
    };

    for (const auto& c : cases)
    {
        float correlation = 0.0f, levelDb = 0.0f;
        HealthMetrics::lowEndFrom (c.subCorr, c.subDb, c.lowCorr, c.lowDb, correlation, levelDb);
        EXPECT_NEAR (correlation, c.correlation, 1.0e-5f) << c.subCorr << " @ " << c.subDb << ", " << c.lowCorr << " @ " << c.lowDb;
        EXPECT_NEAR (levelDb, c.levelDb, 1.0e-3f) << c.subCorr << " @ " << c.subDb << ", " << c.lowCorr << " @ " << c.lowDb;
    }
}
