#include "session/SessionRecorder.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

namespace
{
    /** Metrics whose short-term loudness tells the recordings apart. */
    HealthMetrics metricsNumbered (int n)
    {
        HealthMetrics m;
        m.hasSignal = true;
        m.shortTermLufs = (float) n;
        return m;
    }

    const std::vector<float> grid (480, -50.0f);
    const std::vector<float> noGrid;
}

TEST (SessionRecorder, ThinsTwoToOneWhenFull)
{
    SessionRecorder recorder;
    EXPECT_GE (recorder.frames.capacity(), 18000u);

    for (int i = 0; i < 18000; ++i)
        recorder.record (metricsNumbered (i), Severity::none, noGrid);

    EXPECT_EQ (recorder.frames.size(), 18000u);
    EXPECT_EQ (recorder.msPerFrame, 100);

    // The 18001st recording thins to 9000 (every even frame), then appends.
    recorder.record (metricsNumbered (18000), Severity::warning, noGrid);
    ASSERT_EQ (recorder.frames.size(), 9001u);
    EXPECT_EQ (recorder.msPerFrame, 200);
    EXPECT_EQ (recorder.frames[1].shortTermLufs, 2.0f);
    EXPECT_EQ (recorder.frames[8999].shortTermLufs, 17998.0f);
    EXPECT_EQ (recorder.frames[9000].shortTermLufs, 18000.0f);
    EXPECT_EQ (recorder.frames[9000].maxSeverity, Severity::warning);
    EXPECT_EQ (recorder.getLengthMs(), 9001 * 200);

    for (int i = 18001; i < 27000; ++i)
        recorder.record (metricsNumbered (i), Severity::none, noGrid);

    EXPECT_EQ (recorder.frames.size(), 18000u);
    recorder.record (metricsNumbered (27000), Severity::none, noGrid);
    EXPECT_EQ (recorder.frames.size(), 9001u);
    EXPECT_EQ (recorder.msPerFrame, 400);
}

TEST (SessionRecorder, FramesKeepTheMomentsTruePeakAndThinningKeepsThePairsHigher)
{
    SessionRecorder recorder;

    for (int i = 0; i < SessionRecorder::maxFrames; ++i)
    {
        auto m = metricsNumbered (i);
        m.truePeakDb = i == 3 ? -0.5f : -10.0f - (float) (i % 7);
        m.maxTruePeakDb = -0.5f;
        recorder.record (m, Severity::none, noGrid);
    }

    EXPECT_EQ (recorder.frames[3].truePeakDb, -0.5f);
    EXPECT_EQ (recorder.frames[4].truePeakDb, -14.0f);
    EXPECT_EQ (recorder.frames[4].maxTruePeakDb, -0.5f);

    // Frame 1 now stands for the old frames 2 and 3: the peak of frame 3 stays.
    recorder.record (metricsNumbered (SessionRecorder::maxFrames), Severity::none, noGrid);
    EXPECT_EQ (recorder.frames[1].shortTermLufs, 2.0f);
    EXPECT_EQ (recorder.frames[1].truePeakDb, -0.5f);
    EXPECT_EQ (recorder.frames[2].truePeakDb, std::max (-14.0f, -15.0f));
    EXPECT_EQ (recorder.frames.back().truePeakDb, -100.0f);
}

TEST (SessionRecorder, SnapshotsEveryTenthRecordingWithAGridThinnedWithTheFrames)
{
    SessionRecorder recorder;

    for (int i = 0; i < 5; ++i)
        recorder.record (metricsNumbered (i), Severity::none, noGrid);       // no grid: no count, no snapshot

    for (int i = 5; i < 25; ++i)
        recorder.record (metricsNumbered (i), Severity::none, grid);

    EXPECT_EQ (recorder.spectrumFrames, (std::vector<int> { 14, 24 }));
    ASSERT_EQ (recorder.spectra.size(), 2u);
    EXPECT_EQ (recorder.spectra[0], grid);

    // Up to a thinning: snapshots at frames 14, 24, 34, ... 17994.
    for (int i = 25; i < 18000; ++i)
        recorder.record (metricsNumbered (i), Severity::none, grid);

    const auto before = recorder.spectrumFrames;
    ASSERT_EQ (before.size(), 1799u);
    EXPECT_EQ (before.back(), 17994);

    recorder.record (metricsNumbered (18000), Severity::none, noGrid);

    // Every second snapshot, from the second on, is dropped; the survivors' frames halve.
    ASSERT_EQ (recorder.spectrumFrames.size(), 899u);
    ASSERT_EQ (recorder.spectra.size(), 899u);

    for (size_t k = 0; k < recorder.spectrumFrames.size(); ++k)
        EXPECT_EQ (recorder.spectrumFrames[k], before[2 * k] / 2) << k;

    EXPECT_EQ (recorder.spectrumFrames[0], 7);      // frame 14 becomes frame 7
    // Each surviving snapshot still belongs to a frame recorded with it.
    EXPECT_EQ (recorder.frames[(size_t) recorder.spectrumFrames[1]].shortTermLufs, 34.0f);
}

TEST (SessionRecorder, ClearStartsOverAndAppendingNeverReallocates)
{
    SessionRecorder recorder;

    for (int i = 0; i < 30; ++i)
        recorder.record (metricsNumbered (i), Severity::information, grid);

    recorder.record (metricsNumbered (0), Severity::none, noGrid);
    recorder.clear();
    EXPECT_TRUE (recorder.frames.empty());
    EXPECT_TRUE (recorder.spectra.empty());
    EXPECT_TRUE (recorder.spectrumFrames.empty());
    EXPECT_EQ (recorder.snapshotCounter, 0);
    EXPECT_GE (recorder.frames.capacity(), 18000u);

    recorder.record (metricsNumbered (7), Severity::none, noGrid);
    EXPECT_EQ (recorder.frames.size(), 1u);
    EXPECT_EQ (recorder.msPerFrame, 100);

    // Frames go into the reserved storage, through a thinning too.
    AllocationGuard guard;

    for (int i = 0; i < 20000; ++i)
        recorder.record (metricsNumbered (i), Severity::none, noGrid);

    EXPECT_EQ (guard.getAllocationCount(), 0);
}

TEST (SessionRecorder, RecordedTimeFollowsTheClock)
{
    // Steps every 96 ms plus up to 40 ms of lateness, as a loaded message thread gives:
    // ten minutes of them must read as ten minutes (within 1 %), through a thinning too.
    struct Case { double minutes; int jitterMs; };

    for (const auto& c : { Case { 10.0, 0 }, Case { 10.0, 40 }, Case { 45.0, 25 } })
    {
        SessionRecorder recorder;
        juce::Random random (7);
        const juce::int64 start = 4'294'000'000;    // near the 32-bit counter's top: nothing assumes a small clock
        const auto end = start + (juce::int64) (c.minutes * 60000.0);
        juce::int64 now = start;

        while (now <= end)
        {
            recorder.recordAt (now, metricsNumbered (0), Severity::none, noGrid);
            now += 96 + (c.jitterMs > 0 ? random.nextInt (c.jitterMs) : 0);
        }

        const double elapsed = (double) (end - start);
        EXPECT_NEAR ((double) recorder.getLengthMs(), elapsed, elapsed * 0.01) << c.minutes << " min, jitter " << c.jitterMs;
    }

    // A pause (no steps for a minute) counts as no more than one second.
    SessionRecorder paused;
    paused.recordAt (0, metricsNumbered (0), Severity::none, noGrid);
    paused.recordAt (100, metricsNumbered (1), Severity::none, noGrid);
    paused.recordAt (60'100, metricsNumbered (2), Severity::none, noGrid);
    EXPECT_EQ (paused.frames.size(), 12u);
    EXPECT_EQ (paused.frames.back().shortTermLufs, 2.0f);

    // Early steps append nothing; clear restarts the clock at the next step.
    paused.recordAt (60'150, metricsNumbered (3), Severity::none, noGrid);
    EXPECT_EQ (paused.frames.size(), 12u);
    paused.clear();
    paused.recordAt (90'000, metricsNumbered (4), Severity::none, noGrid);
    EXPECT_EQ (paused.frames.size(), 1u);
    paused.recordAt (90'096, metricsNumbered (5), Severity::none, noGrid);
    EXPECT_EQ (paused.frames.size(), 1u);
    paused.recordAt (90'192, metricsNumbered (6), Severity::none, noGrid);
    EXPECT_EQ (paused.frames.size(), 2u);
}

TEST (SessionRecorder, AClearUndoneKeepsWhatWasRecordedSince)
{
    SessionRecorder recorder;

    // 20 000 frames thin once: 10 000 at 200 ms, with a reset at frame 4000 and an incident.
    for (int i = 0; i < 20'000; ++i)
        recorder.record (metricsNumbered (i), Severity::none, i % 2 == 0 ? grid : noGrid);

    recorder.markProgrammeStart();
    recorder.addIncident (Severity::critical, "True peak");
    ASSERT_EQ (recorder.msPerFrame, 200);
    const auto framesBefore = recorder.frames.size();
    const auto spectraBefore = recorder.spectra.size();

    auto earlier = recorder.takeHistory();
    EXPECT_TRUE (recorder.frames.empty());

    // Six frames at 100 ms while the undo is on offer, one of them an incident, and a
    // peak on a frame the old period leaves out.
    for (int i = 0; i < 6; ++i)
    {
        auto metrics = metricsNumbered (100'000 + i);
        metrics.truePeakDb = i == 3 ? -0.5f : -6.0f;
        recorder.record (metrics, Severity::none, noGrid);
    }

    recorder.addIncident (Severity::warning, "Balance");
    recorder.restoreHistory (std::move (earlier));

    // The new frames join at the old period: every second one.
    EXPECT_EQ (recorder.msPerFrame, 200);
    ASSERT_EQ (recorder.frames.size(), framesBefore + 3);
    EXPECT_EQ (recorder.frames[framesBefore].shortTermLufs, 100'000.0f);
    EXPECT_EQ (recorder.frames[framesBefore + 2].shortTermLufs, 100'004.0f);
    EXPECT_EQ (recorder.frames[framesBefore + 1].truePeakDb, -0.5f);   // the frame standing for the peak's
    EXPECT_EQ (recorder.frames[framesBefore + 2].truePeakDb, -6.0f);
    EXPECT_EQ (recorder.spectra.size(), spectraBefore);
    EXPECT_EQ (recorder.getProgrammeStartFrame(), (int) framesBefore);
    ASSERT_EQ (recorder.incidents.size(), 2u);
    EXPECT_EQ (recorder.incidents[1].text, "Balance");
    EXPECT_EQ (recorder.incidents[1].timeMs, (juce::int64) framesBefore * 200 + 600);
    EXPECT_GE (recorder.frames.capacity(), (size_t) SessionRecorder::maxFrames);
}

