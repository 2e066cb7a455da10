#include "plugin/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** Runs `seconds` of frames `framePeriodMs` apart, each late by `jitterMs` on every
        other frame, after two seconds to settle; counts the frames a refresh of
        `periodMs` ran on, and the longest gap between two of them in frames. */
    struct Run { int refreshes = 0; int longestGapFrames = 0; };

    Run runFrames (FrameClock& clock, double framePeriodMs, double jitterMs, double periodMs, double seconds)
    {
        const auto frame = [&] (int i) { return 5000.0 + i * framePeriodMs + ((i % 2) != 0 ? jitterMs : 0.0); };
        const int settle = (int) std::ceil (2000.0 / framePeriodMs);
        const int frames = (int) std::lround (seconds * 1000.0 / framePeriodMs);

        for (int i = 0; i < settle; ++i)
            clock.advance (frame (i));

        Run run;
        int sinceLast = 0;

        for (int i = settle; i < settle + frames; ++i)
        {
            clock.advance (frame (i));
            ++sinceLast;

            if (clock.isDue (periodMs))
            {
                ++run.refreshes;
                run.longestGapFrames = std::max (run.longestGapFrames, sinceLast);
                sinceLast = 0;
            }
        }

        return run;
    }
}

TEST (FrameClock, RefreshesMeetWholeFramesAtEveryDisplayRate)
{
    struct Case { double framePeriodMs, jitterMs, periodMs; int everyNthFrame; };
    const Case cases[] = {
        { 1000.0 / 60.0, 0.0, 16.0, 1 },    // the waveform on a 60 Hz display
        { 1000.0 / 60.0, 0.0, 33.0, 2 },    // the 33 ms panes
        { 1000.0 / 60.0, 0.0, 66.0, 4 },    // the timeline
        { 1000.0 / 60.0, 0.0, 96.0, 6 },    // the health step
        { 1000.0 / 144.0, 0.0, 96.0, 14 },  // ... which keeps its period in time
        { 16.0, 4.0, 16.0, 1 },             // a late frame does not cost the next one
        { 16.0, 4.0, 33.0, 2 },
        { 1000.0 / 120.0, 0.0, 16.0, 2 },
        { 1000.0 / 120.0, 0.0, 33.0, 4 },
        { 1000.0 / 144.0, 0.0, 16.0, 2 },   // 72 pictures a second
        { 1000.0 / 144.0, 0.0, 33.0, 5 },
        { 10.0, 0.0, 16.0, 2 },             // a 100 Hz timer: 50 a second rather than a beat of 1s and 2s
        { 1000.0 / 30.0, 0.0, 16.0, 1 },    // a slow display: every frame, not fewer
    };

    for (const auto& c : cases)
    {
        FrameClock clock;
        const auto run = runFrames (clock, c.framePeriodMs, c.jitterMs, c.periodMs, 3.0);
        const int frames = (int) std::lround (3000.0 / c.framePeriodMs);

        EXPECT_EQ (run.longestGapFrames, c.everyNthFrame) << c.framePeriodMs << " ms frames, " << c.periodMs << " ms refresh";
        EXPECT_NEAR (run.refreshes, frames / c.everyNthFrame, 1) << c.framePeriodMs << " ms frames, " << c.periodMs << " ms refresh";
    }
}

TEST (FrameClock, RelatedPeriodsShareFrames)
{
    FrameClock clock;
    int together = 0, timeline = 0;

    for (int i = 0; i < 240; ++i)
    {
        clock.advance (i * 1000.0 / 60.0);

        if (clock.isDue (66.0))
        {
            ++timeline;
            EXPECT_TRUE (clock.isDue (33.0) && clock.isDue (16.0)) << "frame " << i;
            together += clock.isDue (33.0) ? 1 : 0;
        }
    }

    EXPECT_EQ (timeline, 60);
    EXPECT_EQ (together, timeline);
}

TEST (FrameClock, PausesAndOddTimesLeaveTheEstimate)
{
    FrameClock clock;
    EXPECT_FALSE (clock.isDue (16.0));   // no frame yet

    double t = 1000.0;

    for (int i = 0; i < 200; ++i)
        clock.advance (t += 1000.0 / 60.0);

    EXPECT_NEAR (clock.getFramePeriodMs(), 1000.0 / 60.0, 0.01);

    clock.advance (t += 2000.0);         // a window hidden for two seconds
    clock.advance (t);                   // the same time twice
    clock.advance (t - 50.0);            // a clock stepping back
    clock.advance (t += 1000.0 / 60.0);
    EXPECT_NEAR (clock.getFramePeriodMs(), 1000.0 / 60.0, 0.01);
    EXPECT_EQ (clock.getFrameCount(), 204);

    // A display switched to 120 Hz is followed within a second.
    for (int i = 0; i < 120; ++i)
        clock.advance (t += 1000.0 / 120.0);

    EXPECT_NEAR (clock.getFramePeriodMs(), 1000.0 / 120.0, 0.1);

    // Zero, negative and not-a-number periods run on every frame.
    for (const double period : { 0.0, -5.0, std::nan ("") })
        EXPECT_TRUE (clock.isDue (period));
}
