#include "support/AllocationGuard.h"
#include "support/Signals.h"
#include "support/ViewTesting.h"
#include "views/paint/NumberText.h"
#include "views/spectrum/SpectrumComponent.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;

    /** A spectrum pane whose analyser has heard pink noise (averaging SLOW). */
    struct PinkPane
    {
        explicit PinkPane (int width, int height = 500)
        {
            analyser.prepare (sampleRate);
            analyser.setAveragingMode (2);
            pane.setSize (width, height);
        }

        void play (double seconds, int seed)
        {
            signals::feed (signals::pinkNoise (sampleRate, seconds, -20.0, 2, seed), 512,
                           [this] (const juce::AudioBuffer<float>& block) { analyser.pushBlock (block); }, [] (int, int) {});
            pane.refresh();
        }

        void smooth (OctaveSmoothing::Width live, OctaveSmoothing::Width comparison)
        {
            auto state = pane.getViewState();
            state.liveSmoothing = live;
            state.comparisonSmoothing = comparison;
            pane.setViewState (state);
        }

        /** Paints the pane (the pointer away) and keeps the picture. */
        juce::Image paint (const juce::String& name)
        {
            auto image = viewtesting::snapshot (pane);
            viewtesting::keepImage (image, name);
            return image;
        }

        /** The largest |hover reading| over the pixel columns from 50 Hz to 15 kHz. */
        float largestReadingDb() const
        {
            float largest = 0.0f;
            const auto& plot = pane.plot();

            for (int x = (int) plot.frequencyToX (50.0f); x <= (int) plot.frequencyToX (15000.0f); ++x)
                largest = std::max (largest, std::abs (pane.hoverReadingAt ((float) x + 0.5f).levelDb));

            return largest;
        }

        SpectrumAnalyzer analyser;
        SpectrumComponent pane { analyser };
    };

    /** The white core line's centre in pixel column x below the buttons (a weighted mean
        of its rows), or nothing where the column has no line or a steep one. */
    std::optional<float> lineCentreAt (const juce::Image& image, int x, int fromY, int toY)
    {
        double weights = 0.0, rows = 0.0;
        int first = -1, last = -1;

        for (int y = fromY; y < toY; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            const int whiteness = std::min ({ (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue() }) - 0xC0;

            if (whiteness <= 0)
                continue;

            weights += whiteness;
            rows += whiteness * ((double) y + 0.5);
            first = first < 0 ? y : first;
            last = y;
        }

        if (weights <= 0.0 || last - first > 3)
            return std::nullopt;

        return (float) (rows / weights);
    }
}

// Pink noise against a snapshot of itself: the tone-match difference is what the live
// analysis wobbles by around the long-term average. Unsmoothed it swings by more than
// 3 dB; with 1/6-octave smoothing (the default for comparisons) it stays within 3 dB
// from 50 Hz to 15 kHz.
TEST (SpectrumComparison, ToneMatchOfPinkNoiseAgainstItsOwnSnapshotIsFlatWhenSmoothed)
{
    using Width = OctaveSmoothing::Width;
    PinkPane p (600);
    p.play (8.0, 1);
    p.pane.captureReference();
    p.play (4.0, 2);
    p.pane.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (p.pane.isToneMatchShown());
    EXPECT_EQ (p.pane.getViewState().comparisonSmoothing, Width::sixth);
    EXPECT_EQ (p.pane.getToolbar().getButton (SpectrumToolbar::smoothButton).getButtonText(), "SM 1/6");

    p.paint ("delta-pink-smoothed-600x500");
    const float smoothedDb = p.largestReadingDb();

    // Over the plot the readout gives the difference drawn there.
    p.pane.mouseMove (viewtesting::mouseEventAt (p.pane, { 420.0f, 240.0f }));
    const auto reading = p.pane.hoverReadingAt (420.0f);
    EXPECT_TRUE (reading.text.endsWith (" dB (delta)")) << reading.text;
    EXPECT_LT (std::abs (reading.levelDb), 3.0f);
    p.paint ("delta-pink-smoothed-hover-600x500");
    p.pane.mouseExit (viewtesting::mouseEventAt (p.pane, { 420.0f, 240.0f }));

    p.smooth (Width::off, Width::off);
    EXPECT_EQ (p.pane.getToolbar().getButton (SpectrumToolbar::smoothButton).getButtonText(), "SM OFF");
    p.paint ("delta-pink-unsmoothed-600x500");
    const float unsmoothedDb = p.largestReadingDb();

    std::cout << "tone match of pink noise, 50 Hz to 15 kHz: largest difference " << unsmoothedDb << " dB unsmoothed, "
              << smoothedDb << " dB at 1/6 octave" << std::endl;
    EXPECT_LT (smoothedDb, 3.0f);
    EXPECT_GT (unsmoothedDb, 3.0f);
}

// The hover readout gives the level of the line as drawn at the pointer: through the
// curve's envelope, smoothing, tilt and clamping, at either width.
TEST (SpectrumComparison, HoverReadsTheDrawnCurve)
{
    using Width = OctaveSmoothing::Width;
    struct Case { int width; Width smoothing; };

    for (const auto& c : { Case { 600, Width::off }, Case { 1200, Width::off }, Case { 600, Width::sixth }, Case { 1200, Width::third } })
    {
        SCOPED_TRACE (juce::String (c.width) + " px, " + OctaveSmoothing::name (c.smoothing));
        PinkPane p (c.width);
        p.smooth (c.smoothing, Width::sixth);
        auto state = p.pane.getViewState();
        state.showPeakHold = false;
        p.pane.setViewState (state);
        p.play (3.0, 3);

        const auto image = p.paint ("hover-drawn-" + juce::String (c.width));
        const auto& plot = p.pane.plot();
        const int fromY = 50, toY = plot.getArea().getBottom();
        int checked = 0, offTheGrid = 0;

        for (int x = plot.getArea().getX() + 4; x < plot.getArea().getRight() - 4; x += 7)
        {
            const auto centre = lineCentreAt (image, x, fromY, toY);

            if (! centre.has_value())
                continue;

            const auto reading = p.pane.hoverReadingAt ((float) x + 0.5f);
            const float drawnDb = plot.yToLevel (*centre);
            EXPECT_NEAR (reading.levelDb, drawnDb, 0.4f) << "x " << x;
            EXPECT_TRUE (reading.text.endsWith (fixedText (reading.levelDb, 1) + " dB (display)")) << reading.text;
            ++checked;
            offTheGrid += std::abs (p.pane.dbAtFrequency (reading.freqHz) - drawnDb) > 1.0f ? 1 : 0;
        }

        EXPECT_GT (checked, c.width / 14);
        // Unsmoothed, the drawn envelope and the grid's own value differ where bins are dense.
        if (c.smoothing == Width::off)
            EXPECT_GT (offTheGrid, 5);
    }
}

// A replayed moment is the live curve as it was: smoothed as the live curve is now.
TEST (SpectrumComparison, AReplayedMomentIsSmoothedAsTheLiveCurve)
{
    using Width = OctaveSmoothing::Width;
    PinkPane p (600);
    std::vector<float> recorded ((size_t) DisplayGrid::size, -60.0f);
    const int spike = DisplayGrid::size / 2;
    recorded[(size_t) spike] = -20.0f;
    const auto spikeHz = (float) DisplayGrid::frequencyHz (spike);
    const float tiltDb = p.pane.plot().tiltAt (spikeHz);

    p.pane.showRecorded (recorded, 12.0);
    EXPECT_NEAR (p.pane.dbAtFrequency (spikeHz), -20.0f + tiltDb, 0.01f);

    p.smooth (Width::third, Width::sixth);
    std::vector<float> expected;
    OctaveSmoothing smoothing;
    smoothing.smoothGrid (recorded, Width::third, expected);
    ASSERT_LT (expected[(size_t) spike], -25.0f);
    EXPECT_NEAR (p.pane.dbAtFrequency (spikeHz), expected[(size_t) spike] + tiltDb, 0.01f);

    p.paint ("replayed-smoothed");
    const auto reading = p.pane.hoverReadingAt (p.pane.plot().frequencyToX (spikeHz));
    EXPECT_STREQ (reading.curveName, "recorded");
    EXPECT_NEAR (reading.levelDb, expected[(size_t) spike] + tiltDb, 0.5f);

    // What was recorded stays as it was.
    EXPECT_EQ (p.pane.getRecordedGrid(), recorded);
}

// Smoothing runs on every repaint: once its buffers have grown, a new frame and new
// references allocate nothing.
TEST (SpectrumComparison, SmoothingTheCurvesAgainAllocatesNothing)
{
    const std::vector<float> bins (2048, -40.0f), nextBins (2048, -41.0f), peaks (2048, -30.0f);
    const std::vector<float> reference (480, -45.0f), nextReference (480, -46.0f), lows (480, -50.0f), highs (480, -40.0f);
    SpectrumCurves curves;

    for (const bool comparison : { false, true })
    {
        curves.updateLive (bins, peaks, sampleRate, OctaveSmoothing::Width::sixth, comparison);
        curves.updateReferences (reference, lows, highs, OctaveSmoothing::Width::sixth);

        AllocationGuard guard;
        curves.updateLive (nextBins, peaks, sampleRate, OctaveSmoothing::Width::sixth, comparison);
        curves.updateReferences (nextReference, lows, highs, OctaveSmoothing::Width::sixth);
        EXPECT_EQ (guard.getAllocationCount(), 0);
        ASSERT_EQ (curves.getLive().size(), 480u);
        EXPECT_NEAR (curves.getLive()[240], -41.0f, 1.0e-3f);
        EXPECT_NEAR (curves.getReference()[240], -46.0f, 1.0e-3f);
    }
}
