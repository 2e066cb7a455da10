#include "session/HealthCadence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    /** The frames on which a display of `frameHz` steps over `seconds`, each step told to the cadence. */
    std::vector<int> stepFrames (double frameHz, double seconds)
    {
        HealthCadence cadence;
        cadence.setEditorDriving (true);
        const double periodMs = 1000.0 / frameHz;
        std::vector<int> frames;

        for (int frame = 0; frame * periodMs < seconds * 1000.0; ++frame)
        {
            const auto nowMs = (std::int64_t) (10000.0 + frame * periodMs);

            if (cadence.isDue (HealthCadence::Clock::editorFrame, nowMs, periodMs))
            {
                cadence.stepped (nowMs);
                frames.push_back (frame);
            }
        }

        return frames;
    }
}

TEST (HealthCadence, DisplayFramesStepOnTheFrameNearestEachPeriod)
{
    struct Case { double frameHz; int framesPerStep; };

    for (const auto c : { Case { 60.0, 6 }, Case { 120.0, 12 }, Case { 144.0, 14 }, Case { 30.0, 3 } })
    {
        SCOPED_TRACE (c.frameHz);
        const auto frames = stepFrames (c.frameHz, 3.0);
        ASSERT_GT (frames.size(), 20u);
        EXPECT_EQ (frames.front(), 0);   // the first frame steps at once

        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_NEAR (frames[i] - frames[i - 1], c.framesPerStep, 1) << "step " << i;

        // The period holds on average within a frame.
        const double meanMs = (frames.back() - frames.front()) * 1000.0 / c.frameHz / (double) (frames.size() - 1);
        EXPECT_NEAR (meanMs, HealthCadence::stepMs, 1000.0 / c.frameHz);
    }
}

TEST (HealthCadence, TheTimerStandsInOnlyWhileNoEditorSteps)
{
    using Clock = HealthCadence::Clock;
    HealthCadence cadence;
    EXPECT_TRUE (cadence.isDue (Clock::processorTimer, 5000));   // nothing has stepped yet

    // No editor: every timer callback steps.
    cadence.stepped (5000);
    EXPECT_TRUE (cadence.isDue (Clock::processorTimer, 5096));

    // An editor driving and stepping: the timer waits until two periods go by without a step.
    cadence.setEditorDriving (true);
    cadence.stepped (6000);
    EXPECT_FALSE (cadence.isDue (Clock::processorTimer, 6096));
    EXPECT_FALSE (cadence.isDue (Clock::processorTimer, 6000 + HealthCadence::editorTimeoutMs - 1));
    EXPECT_TRUE (cadence.isDue (Clock::processorTimer, 6000 + HealthCadence::editorTimeoutMs));

    // A step stamped after now (the counter wrapped, or another clock stamped it) counts as missed.
    EXPECT_TRUE (cadence.isDue (Clock::processorTimer, 100));
    EXPECT_TRUE (cadence.isDue (Clock::editorFrame, 100, 16.7));

    // The editor closed: the timer steps again at once.
    cadence.setEditorDriving (false);
    EXPECT_TRUE (cadence.isDue (Clock::processorTimer, 6001));
}
