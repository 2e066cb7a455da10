#include "cli/FindingsSummary.h"

#include <gtest/gtest.h>

namespace
{
    HealthMetrics healthy()
    {
        HealthMetrics m;
        m.hasSignal = true;
        m.integratedLufs = m.shortTermLufs = m.momentaryLufs = -14.0f;
        m.maxTruePeakDb = -3.0f;
        m.loudnessRange = 6.0f;
        m.correlation = 0.5f;
        m.gatedSeconds = m.rangeSeconds = 600.0f;
        return m;
    }

    /** Evaluates the monitor on each metrics in turn and sums the steps up. */
    FindingsSummary run (HealthMonitor& monitor, const std::vector<HealthMetrics>& steps)
    {
        FindingsSummary summary;
        juce::int64 ms = 0;

        for (const auto& m : steps)
        {
            const auto judged = monitor.evaluate (m, ms += 96);
            summary.addStep (monitor, judged, ms);
        }

        return summary;
    }
}

TEST (FindingsSummary, TheWorstBalanceKeepsItsSide)
{
    // The rule judges the programme's mean balance: 170 steps at 0.4, then 30 at 0.8,
    // end on a mean of 0.46, the worst it was.
    for (const float side : { -1.0f, 1.0f })
    {
        std::vector<HealthMetrics> steps (200, healthy());

        for (size_t i = 0; i < steps.size(); ++i)
            steps[i].balance = side * (i >= 170 ? 0.8f : 0.4f);

        HealthMonitor monitor;
        const auto fired = run (monitor, steps).getRulesThatFired();
        ASSERT_EQ (fired.size(), 1u);
        EXPECT_NEAR (fired[0].worstValue, side * 0.46f, 1.0e-5f);
        EXPECT_TRUE (fired[0].text.contains (side < 0 ? "left (-0.5)" : "right (0.5)")) << fired[0].text;
    }
}

TEST (FindingsSummary, ProgrammeRulesAreJudgedOnTheFinalFigures)
{
    // A quiet opening (running -30 LUFS over 12 s of programme) in a file that ends at -15.
    std::vector<HealthMetrics> steps (150, healthy());

    for (size_t i = 0; i < 130; ++i)
        steps[i].integratedLufs = -30.0f;

    HealthMonitor monitor;
    auto summary = run (monitor, steps);
    ASSERT_EQ (summary.getRulesThatFired().size(), 1u);

    auto final = healthy();
    final.integratedLufs = -15.0f;
    summary.judgeWholeFile (monitor, final);
    EXPECT_TRUE (summary.getRulesThatFired().empty());

    // A file that ends quiet is judged once, on its final figure.
    final.integratedLufs = -24.26f;
    summary.judgeWholeFile (monitor, final);
    const auto fired = summary.getRulesThatFired();
    ASSERT_EQ (fired.size(), 1u);
    EXPECT_TRUE (fired[0].wholeFile);
    EXPECT_EQ (fired[0].text, "Quiet master (-24.3 LUFS) vs -14 streaming target");

    // With too little programme there is no verdict, and a disabled rule gives none.
    final.gatedSeconds = 5.0f;
    summary.judgeWholeFile (monitor, final);
    EXPECT_TRUE (summary.getRulesThatFired().empty());
    final.gatedSeconds = 600.0f;
    monitor.setRuleEnabled (HealthMonitor::quietMasterRule, false);
    summary.judgeWholeFile (monitor, final);
    EXPECT_TRUE (summary.getRulesThatFired().empty());
}
