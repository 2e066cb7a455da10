#include "views/spectrum/SpectrumComponent.h"
#include "views/spectrum/SpectrumColours.h"
#include "views/spectrum/HoverPainter.h"
#include "views/spectrum/SpectrumHeaderPainter.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

using namespace viewtesting;

namespace
{
    /** Shows the pane's view state with `change` made to it. */
    template <typename Change>
    void changeView (SpectrumComponent& view, Change&& change)
    {
        auto state = view.getViewState();
        change (state);
        view.setViewState (state);
    }

    /** 40 960 Hz puts bins exactly 10 Hz apart: 100 Hz is bin 10 and 1 kHz bin 100. */
    constexpr double sampleRate = 40960.0;

    struct Tone
    {
        double frequencyHz;
        double levelDbfs;
    };

    /** A spectrum pane of the design size (288 x 176) on an analyser at 40 960 Hz. Its plot
        is (28, 2, 258, 158): 20 Hz at x 28, 1 kHz at x 174.1, 20 kHz at x 286; 0 dB at
        y 2 and -100 dB at y 160. */
    struct SpectrumPane : public ::testing::Test
    {
        SpectrumPane()
        {
            analyser.prepare (sampleRate);
            view.setSize (288, 176);
        }

        /** 1.5 s of the sum of the tones, the same on both channels, then one view tick. */
        void play (const std::vector<Tone>& tones)
        {
            constexpr int blockSize = 512;
            juce::AudioBuffer<float> block (2, blockSize);
            int n = 0;

            for (int b = 0; b < (int) (1.5 * sampleRate) / blockSize; ++b)
            {
                for (int i = 0; i < blockSize; ++i, ++n)
                {
                    double sum = 0.0;
                    for (const auto& tone : tones)
                        sum += std::pow (10.0, tone.levelDbfs / 20.0)
                             * std::sin (juce::MathConstants<double>::twoPi * tone.frequencyHz * n / sampleRate);

                    block.setSample (0, i, (float) sum);
                    block.setSample (1, i, (float) sum);
                }

                analyser.pushBlock (block);
            }

            view.refresh();
        }

        juce::Image paint()
        {
            const auto image = snapshot (view);
            keepImage (image, ::testing::UnitTest::GetInstance()->current_test_info()->name());
            return image;
        }

        std::vector<juce::String> tagLabels() const
        {
            std::vector<juce::String> labels;
            for (const auto& peak : view.findDisplayPeaks())
                labels.push_back (LiveCurvePainter::tagLabel (peak.freqHz));
            return labels;
        }

        /** The horizontal extent of light (text) pixels in a band of rows of the plot. */
        static int lightRunWidth (const juce::Image& image, int top, int bottom)
        {
            int first = image.getWidth(), last = -1;

            for (int y = top; y < bottom; ++y)
                for (int x = 28; x < 286; ++x)
                    if (image.getPixelAt (x, y).getRed() > 90)
                    {
                        first = std::min (first, x);
                        last = std::max (last, x);
                    }

            return last - first + 1;
        }

        SpectrumAnalyzer analyser;
        SpectrumComponent view { analyser };
    };
}

//==============================================================================
TEST_F (SpectrumPane, PlotGeometryMapsFrequencyAndLevel)
{
    EXPECT_EQ (view.getPlotArea(), juce::Rectangle<int> (28, 2, 258, 158));
    EXPECT_FLOAT_EQ (view.plot().frequencyToX (20.0f), 28.0f);
    EXPECT_FLOAT_EQ (view.plot().frequencyToX (20000.0f), 286.0f);
    EXPECT_NEAR (view.plot().frequencyToX (1000.0f), 28.0f + 258.0f * std::log (50.0f) / std::log (1000.0f), 1.0e-3f);
    EXPECT_NEAR (view.plot().xToFrequency (view.plot().frequencyToX (1234.0f)), 1234.0f, 0.1f);
    EXPECT_EQ (view.plot().xToFrequency (10.0f), 20.0f);
    EXPECT_NEAR (view.plot().xToFrequency (400.0f), 20000.0f, 0.1f);
    EXPECT_EQ (view.plot().levelToY (0.0f), 2.0f);
    EXPECT_EQ (view.plot().levelToY (-100.0f), 160.0f);
    EXPECT_EQ (view.plot().levelToY (12.0f), 2.0f);
    EXPECT_EQ (view.plot().levelToY (-250.0f), 160.0f);
    EXPECT_FLOAT_EQ (view.plot().levelToY (-50.0f), 81.0f);

    view.setSize (20, 10);
    EXPECT_EQ (view.getPlotArea(), juce::Rectangle<int> (28, 2, 0, 0));
    EXPECT_EQ (view.plot().xToFrequency (50.0f), 20.0f);
    EXPECT_EQ (paint().getPixelAt (1, 1), juce::Colour (SpectrumColours::backgroundArgb));
}

TEST_F (SpectrumPane, DbAtFrequencyInterpolatesTheGridAndAddsTheTilt)
{
    EXPECT_EQ (view.dbAtFrequency (1000.0f), -100.0f);   // nothing received yet

    view.showRecorded ({});
    EXPECT_EQ (view.dbAtFrequency (1000.0f), -100.0f);   // nothing recorded there

    view.showRecorded (std::vector<float> (480, -50.0f));
    EXPECT_NEAR (view.dbAtFrequency (1000.0f), -50.0f, 1.0e-4f);
    EXPECT_NEAR (view.dbAtFrequency (2000.0f), -45.5f, 1.0e-4f);
    EXPECT_NEAR (view.dbAtFrequency (20.0f), -50.0f + 4.5f * std::log2 (0.02f), 1.0e-4f);
    EXPECT_NEAR (view.dbAtFrequency (5.0f), -50.0f + 4.5f * std::log2 (0.005f), 1.0e-4f);   // tilt from the true frequency

    std::vector<float> falling (480);
    for (int i = 0; i < 480; ++i)
        falling[(size_t) i] = -(float) i / 10.0f;
    view.showRecorded (falling);

    const auto between = (float) (20.0 * std::exp2 (10.5 / 48.0));
    EXPECT_NEAR (view.dbAtFrequency (between), -1.05f + 4.5f * std::log2 (between / 1000.0f), 1.0e-3f);

    view.showRecorded (std::vector<float> (480, -1.0f));
    EXPECT_EQ (view.dbAtFrequency (10000.0f), 0.0f);     // never above 0 dB
}

TEST_F (SpectrumPane, OneSineGetsOneTagAtItsLevel)
{
    // Quiet enough for the tag to sit below the buttons.
    play ({ { 1000.0, -50.0 } });

    const auto peaks = view.findDisplayPeaks();
    ASSERT_EQ (peaks.size(), 1u);
    EXPECT_EQ (LiveCurvePainter::tagLabel (peaks[0].freqHz), "1.0 kHz");
    // A bin-centred sine at -50 dBFS reads -44 dB; the tilt is 0 at the pivot.
    EXPECT_NEAR (peaks[0].levelDb, -43.98f, 0.1f);
    EXPECT_NEAR (peaks[0].x, view.plot().frequencyToX (1000.0f), 1.0f);
    EXPECT_FLOAT_EQ (peaks[0].y, view.plot().levelToY (peaks[0].levelDb));

    // The tag: a 48 x 14 amber box 22 px above the peak, centred on it.
    const auto image = paint();
    const int boxX = (int) (peaks[0].x - 24.0f);
    const int boxY = (int) (peaks[0].y - 22.0f);
    EXPECT_EQ (image.getPixelAt (boxX + 4, boxY + 7), juce::Colour (SpectrumColours::tagArgb));
    EXPECT_EQ (image.getPixelAt (boxX + 44, boxY + 7), juce::Colour (SpectrumColours::tagArgb));
    EXPECT_NE (image.getPixelAt (boxX + 4, boxY - 2), juce::Colour (SpectrumColours::tagArgb));
    EXPECT_GT (countPixels (image, { boxX, boxY, 48, 14 }, [] (juce::Colour c) { return c.getRed() < 0x60; }), 10);   // the text
}

// A full-scale 10 kHz tone peaks at the top of the plot, right under the buttons; its
// tag goes below them and the buttons stay readable.
TEST_F (SpectrumPane, ALoudPeakAtTheTopPutsItsTagBelowTheButtonsAndTheBalanceLine)
{
    play ({ { 10000.0, 0.0 } });

    const auto peaks = view.findDisplayPeaks();
    ASSERT_EQ (peaks.size(), 1u);
    ASSERT_LT (peaks[0].y, 4.0f);

    const auto image = paint();
    const juce::Colour tag (SpectrumColours::tagArgb);
    for (auto id : { SpectrumToolbar::snapButton, SpectrumToolbar::loadButton, SpectrumToolbar::refButton,
                     SpectrumToolbar::deltaButton, SpectrumToolbar::maskButton, SpectrumToolbar::lensButton })
    {
        const auto bounds = view.getToolbar().getButton (id).getBounds();
        EXPECT_EQ (countPixels (image, bounds, [tag] (juce::Colour c) { return c == tag; }), 0) << (int) id;
    }

    // Under DELTA (its row ends at y 17; no second-row button reaches that far right)
    // and under the TILT / SHARP line (y 31 ... 42), which it would cover there; only
    // its pointer's tip reaches up into the line's lowest rows.
    const auto x = (int) peaks[0].x;
    EXPECT_EQ (countPixels (image, { x - 20, 17, 40, 22 }, [tag] (juce::Colour c) { return c == tag; }), 0);
    EXPECT_GT (countPixels (image, { x - 20, 44, 40, 16 }, [tag] (juce::Colour c) { return c == tag; }), 200);
}

TEST_F (SpectrumPane, TiltLowersOneHundredHertzByFifteenDecibels)
{
    play ({ { 100.0, -20.0 } });

    const auto bins = view.getMagnitudesDb();
    const float binLevel = *std::max_element (bins.begin(), bins.end());
    float drawn = -200.0f;

    const auto grid = DisplayGrid::resampleBins (bins, sampleRate);
    for (int i = 0; i < (int) grid.size(); ++i)
        if (DisplayGrid::frequencyHz (i) > 80.0 && DisplayGrid::frequencyHz (i) < 125.0)
            drawn = std::max (drawn, view.plot().displayedLevel (grid[(size_t) i], i));

    EXPECT_NEAR (binLevel, -13.98f, 0.1f);
    EXPECT_NEAR (drawn - binLevel, 4.5f * std::log2 (0.1f), 0.1f);
}

TEST_F (SpectrumPane, TagsKeepFiftyPixelsApartAtMostFourAndNeverAtTheEnds)
{
    // One octave apart (26 px): only the louder gets a tag.
    play ({ { 1000.0, -20.0 }, { 2000.0, -30.0 } });
    EXPECT_EQ (tagLabels(), std::vector<juce::String> { "1.0 kHz" });

    // Five tones two octaves apart (52 px): four tags, loudest first on the tilted display,
    // so the quietest on screen (40 Hz) goes without.
    analyser.reset();
    play ({ { 40.0, -20.0 }, { 160.0, -20.0 }, { 640.0, -20.0 }, { 2560.0, -20.0 }, { 10240.0, -20.0 } });
    EXPECT_EQ (tagLabels(), (std::vector<juce::String> { "10.2 kHz", "2.6 kHz", "640 Hz", "160 Hz" }));

    // At the first and last eight grid points, or below -65 dB on screen: no tag.
    for (const auto& tone : { Tone { 20.0, -20.0 }, Tone { 20000.0, -20.0 }, Tone { 1000.0, -75.0 } })
    {
        SCOPED_TRACE (tone.frequencyHz);
        analyser.reset();
        play ({ tone });
        EXPECT_TRUE (view.findDisplayPeaks().empty());
    }
}

TEST_F (SpectrumPane, NothingIsDrawnAboveZeroDecibels)
{
    // 10 kHz at 0 dBFS: the analyser holds 0 dB and the tilt would add 15 dB.
    play ({ { 10000.0, 0.0 } });

    const auto grid = DisplayGrid::resampleBins (view.getMagnitudesDb(), sampleRate);
    float highest = -200.0f;
    for (int i = 0; i < (int) grid.size(); ++i)
        highest = std::max (highest, view.plot().displayedLevel (grid[(size_t) i], i));

    EXPECT_EQ (highest, 0.0f);

    std::vector<juce::Point<float>> points;
    juce::Path path;
    view.plot().screenPointsOf (grid, points);
    view.plot().pathThrough (points, false, path);
    EXPECT_GE (path.getBounds().getY(), 2.0f);
}

TEST_F (SpectrumPane, ClicksCycleAveragingAndClearThePeakHold)
{
    play ({ { 1000.0, -20.0 } });
    int stateChanges = 0;
    view.onStateChanged = [&] { ++stateChanges; };
    ASSERT_EQ (analyser.averagingMode.load(), 1);

    const int expected[] = { 2, 0, 1 };
    const float rise[] = { 0.8f, 0.2f, 0.5f };
    const float fall[] = { 0.95f, 0.6f, 0.85f };

    for (int click = 0; click < 3; ++click)
    {
        view.mouseDown (mouseEventAt (view, { 150.0f, 80.0f }));
        EXPECT_EQ (analyser.averagingMode.load(), expected[click]);
        EXPECT_EQ (analyser.riseCoeff.load(), rise[click]);
        EXPECT_EQ (analyser.fallCoeff.load(), fall[click]);

        std::vector<float> held;
        analyser.getPeakHoldDb (held);
        EXPECT_EQ (*std::max_element (held.begin(), held.end()), -100.0f);
    }

    EXPECT_EQ (stateChanges, 3);

    // After the next tick the line itself is back on the floor.
    view.refresh();
    EXPECT_EQ (*std::max_element (view.getPeakHoldDb().begin(), view.getPeakHoldDb().end()), -100.0f);

    // Shift+click belongs to the measurement cursors: no averaging change.
    view.mouseDown (mouseEventAt (view, { 150.0f, 80.0f }, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (analyser.averagingMode.load(), 1);
    EXPECT_EQ (stateChanges, 3);
}

TEST_F (SpectrumPane, PeakTagsKeepTheLastHoldWhenItIsNoLongerFetched)
{
    play ({ { 1000.0, -20.0 } });
    changeView (view, [] (auto& state) { state.showPeakHold = false; });
    analyser.resetPeakHold();
    analyser.reset();
    view.refresh();

    EXPECT_EQ (tagLabels(), std::vector<juce::String> { "1.0 kHz" });
    EXPECT_GT (*std::max_element (view.getPeakHoldDb().begin(), view.getPeakHoldDb().end()), -20.0f);
}

TEST_F (SpectrumPane, HoverReadoutFollowsTheMouseAndFlipsNearTheRightEdge)
{
    play ({ { 1000.0, -20.0 } });

    view.mouseMove (mouseEventAt (view, { 100.0f, 80.0f }));
    EXPECT_TRUE (view.isMouseInPlot());
    // As wide as the widest readout of the live curve ("20.00 kHz  -100.0 dB (display)").
    const float w = HoverPainter::boxWidthFor ("display");
    EXPECT_GT (w, HoverPainter::minBoxWidthPx);
    EXPECT_EQ (view.hoverBoxFor ({ 100.0f, 80.0f }), juce::Rectangle<float> (108, 64, w, 14));
    EXPECT_EQ (view.hoverBoxFor ({ 278.0f - w, 80.0f }), juce::Rectangle<float> (286 - w, 64, w, 14));   // 286 exactly: stays right
    EXPECT_EQ (view.hoverBoxFor ({ 279.0f - w, 80.0f }), juce::Rectangle<float> (std::max (271 - 2 * w, 28.0f), 64, w, 14));

    auto image = paint();
    // The box is black at alpha 0xB2 over the plot; the line white at alpha 0x4C.
    const auto box = image.getPixelAt (110, 70);
    EXPECT_LT (box.getRed() + box.getGreen() + box.getBlue(), 3 * 12);
    EXPECT_GT (image.getPixelAt (100, 150).getBrightness(), image.getPixelAt (99, 150).getBrightness() + 0.1f);

    view.mouseMove (mouseEventAt (view, { 270.0f, 80.0f }));
    image = paint();
    const auto flipped = image.getPixelAt ((int) (262.0f - w) + 2, 70);   // inside the box's left edge
    EXPECT_LT (flipped.getRed() + flipped.getGreen() + flipped.getBlue(), 3 * 12);

    for (const auto outside : { juce::Point<float> (20.0f, 80.0f), juce::Point<float> (150.0f, 165.0f), juce::Point<float> (286.0f, 80.0f) })
    {
        view.mouseMove (mouseEventAt (view, outside));
        EXPECT_FALSE (view.isMouseInPlot());
    }

    view.mouseMove (mouseEventAt (view, { 100.0f, 80.0f }));
    view.mouseExit (mouseEventAt (view, { 100.0f, 80.0f }));
    EXPECT_FALSE (view.isMouseInPlot());
    EXPECT_EQ (paint().getPixelAt (100, 150), snapshot (view).getPixelAt (100, 150));
    EXPECT_LT (paint().getPixelAt (100, 150).getBrightness(), 0.15f);
}

TEST_F (SpectrumPane, MessagesWithoutDataAndTheFrozenView)
{
    const int centreRows[2] = { 75, 88 };

    // Before the analyser's first frame the timer copies nothing.
    view.refresh();
    EXPECT_TRUE (view.getMagnitudesDb().empty());
    auto image = paint();
    EXPECT_NEAR (lightRunWidth (image, centreRows[0], centreRows[1]),
                 juce::Font (12.0f).getStringWidth (SpectrumBackdropPainter::waitingText), 6);

    view.showRecorded ({});
    image = paint();
    EXPECT_NEAR (lightRunWidth (image, centreRows[0], centreRows[1]),
                 juce::Font (12.0f).getStringWidth (SpectrumBackdropPainter::nothingRecordedText), 6);

    // A recorded grid, flat at -50 dB, is drawn with the tilt: y 81 at 1 kHz, about 57 at 10 kHz.
    view.showRecorded (std::vector<float> (480, -50.0f));
    image = paint();
    const auto brightestRow = [&image] (int x)
    {
        int best = 0;
        for (int y = 2; y < 160; ++y)
            if (image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x, best).getBrightness())
                best = y;
        return best;
    };
    EXPECT_NEAR (brightestRow ((int) view.plot().frequencyToX (1000.0f)), 81, 1);
    EXPECT_NEAR (brightestRow ((int) view.plot().frequencyToX (10000.0f)), (int) view.plot().levelToY (-50.0f + 4.5f * std::log2 (10.0f)), 1);

    // The balance line shows only for live data: grey text right-aligned at y 31 ... 41.
    const auto greyText = [] (juce::Colour c) { return c.getRed() > 70 && std::abs ((int) c.getRed() - (int) c.getBlue()) < 12; };
    view.showRecorded (std::vector<float> (480, -95.0f));
    EXPECT_EQ (countPixels (paint(), { 180, 33, 104, 8 }, greyText), 0);

    view.showLive();
    play ({ { 1000.0, -20.0 } });
    changeView (view, [] (auto& state) { state.showPeakHold = false; });
    EXPECT_GT (countPixels (paint(), { 180, 33, 104, 8 }, greyText), 10);
}

TEST_F (SpectrumPane, AReplayIsMarkedWithItsTimeAndKeepsItsReference)
{
    const std::pair<double, const char*> titles[] = { { 0.0, "REPLAY 0:00" }, { 83.4, "REPLAY 1:23" }, { 3723.0, "REPLAY 1:02:03" }, { -4.0, "REPLAY 0:00" } };

    for (const auto& [seconds, text] : titles)
        EXPECT_EQ (SpectrumHeaderPainter::replayTitle (seconds), text) << seconds;

    view.setReference (std::vector<float> (480, -30.0f), "MIX FINAL");
    const auto isReference = [] (juce::Colour c) { return viewtesting::near (c.withAlpha (1.0f), juce::Colour (SpectrumColours::referenceArgb), 40) && c.getGreen() > 0xA0; };

    view.showRecorded (std::vector<float> (480, -60.0f), 83.4);
    const auto image = paint();
    viewtesting::keepImage (image, "replay");
    EXPECT_GT (countPixels (image, view.getPlotArea(), isReference), 100);

    // The title reads the replayed time, in the title's place at the top left.
    const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.45f; };
    EXPECT_GT (countPixels (image, { 4, 2, 90, 12 }, isText), 20);
}

// Every tool on in panes from nothing to a sliver: every overlay finds a place or is
// left out, and painting neither fails nor leaves the pane.
TEST_F (SpectrumPane, EveryToolPaintsInATinyPane)
{
    play ({ { 440.0, -12.0 }, { 3000.0, -30.0 } });
    view.setReference (std::vector<float> ((size_t) DisplayGrid::size, -30.0f), "one");
    view.setReference (std::vector<float> ((size_t) DisplayGrid::size, -40.0f), "two");
    changeView (view, [] (auto& state)
    {
        state.showMask = true;
        state.lens = TranslationLens::Mode::buds;
    });
    MeasurementCursors cursors;
    cursors.place (1000.0f);
    cursors.place (2000.0f);
    view.setCursors (cursors);

    for (const bool delta : { false, true })
        for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 5, 5 }, { 30, 20 }, { 60, 40 }, { 120, 60 } })
        {
            changeView (view, [delta] (auto& state) { state.showDelta = delta; });
            view.setSize (size.x, size.y);
            view.mouseMove (viewtesting::mouseEventAt (view, { (float) size.x / 2.0f, (float) size.y / 2.0f }));
            const auto image = snapshot (view);
            EXPECT_EQ (image.getWidth(), size.x) << size.toString();
            EXPECT_LE (view.hoverBoxFor (view.getMouseXYRelative().toFloat()).getY(), (float) std::max (size.y, 2)) << size.toString();
        }
}

TEST_F (SpectrumPane, AFrameThatMovesNothingVisibleIsNotRepainted)
{
    RepaintCounter repaints (view);

    play ({ { 1000.0, -12.0 } });
    EXPECT_GE (repaints.take(), 1);

    // Silence lets every bin fall to the floor; from then on frames change nothing.
    for (int i = 0; i < 8; ++i)
        play ({});

    repaints.take();
    play ({});
    EXPECT_EQ (repaints.take(), 0);

    play ({ { 200.0, -30.0 } });
    EXPECT_GE (repaints.take(), 1);
}
