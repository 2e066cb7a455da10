#include "support/Signals.h"
#include "support/ViewTesting.h"
#include "views/spectrum/ReferencePainter.h"
#include "views/spectrum/SpectrumComponent.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
    /** A spectrum pane at the design size with an analyser that has heard a tone. */
    struct Pane
    {
        Pane()
        {
            analyser.prepare (48000.0);
            pane.setSize (288, 176);
        }

        void play (double seconds, double peakDb, double hz = 1000.0)
        {
            signals::feed (signals::sine (48000.0, seconds, peakDb, 2, hz), 512,
                           [this] (const juce::AudioBuffer<float>& block) { analyser.pushBlock (block); }, [] (int, int) {});
            pane.refresh();
        }

        juce::Image paint()
        {
            auto image = viewtesting::snapshot (pane);
            viewtesting::keepImage (image, "spectrum-references");
            return image;
        }

        SpectrumAnalyzer analyser;
        SpectrumComponent pane { analyser };
        int stateChanges = 0;
    };

    bool isReferenceGreen (juce::Colour c) { return c.getGreen() > 0x90 && c.getGreen() > c.getRed() + 0x28 && c.getGreen() > c.getBlue() + 0x40; }
    bool isDeltaTeal (juce::Colour c) { return c.getGreen() > 0x90 && c.getBlue() > 0x80 && c.getRed() < 0x70; }
}

TEST (SpectrumReferences, SnapCapturesTheLongTermAverageAndShowsIt)
{
    Pane p;
    p.pane.onStateChanged = [&] { ++p.stateChanges; };

    // Before the analyser's first frame SNAP does nothing.
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();
    EXPECT_TRUE (p.pane.getReferences().slots.empty());

    p.play (1.0, -12.0);
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();
    ASSERT_EQ (p.pane.getReferences().slots.size(), 1u);
    const auto snapName = p.pane.getReferenceName();
    EXPECT_TRUE (snapName.startsWith ("SNAP ") && snapName.length() >= 10) << snapName;
    EXPECT_EQ (p.pane.getReferenceCurve().size(), 480u);
    EXPECT_TRUE (p.pane.getViewState().showReference);
    EXPECT_EQ (p.stateChanges, 1);
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::refButton).isEnabled());
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::refButton).getToggleState());
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::deltaButton).isEnabled());
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::slotAButton).isVisible());
    EXPECT_EQ (p.pane.getToolbar().getButton (SpectrumToolbar::slotAButton).getTooltip(), "Reference A: " + snapName);

    // A steady tone's long-term average is its live level at its grid point, both
    // resampled by power as comparisons are.
    const int point = (int) (std::max_element (p.pane.getReferenceCurve().begin(), p.pane.getReferenceCurve().end()) - p.pane.getReferenceCurve().begin());
    EXPECT_NEAR (DisplayGrid::frequencyHz (point), 1000.0, 15.0);
    std::vector<float> live;
    OctaveSmoothing().resampleBinsByPower (p.pane.getMagnitudesDb(), 48000.0, live);
    EXPECT_NEAR (p.pane.getReferenceCurve()[(size_t) point], live[(size_t) point], 0.5f);

    // The curve is drawn in the reference green; the name line under the header, below
    // the second row of buttons (MASK and LENS would hide it at its own place).
    const auto image = p.paint();
    EXPECT_GT (viewtesting::countPixels (image, p.pane.getPlotArea(), isReferenceGreen), 100);
    EXPECT_GT (viewtesting::countPixels (image, { 32, 33, 60, 11 }, isReferenceGreen), 10);
}

TEST (SpectrumReferences, SlotsCorridorSelectionAndClear)
{
    Pane p;
    p.play (1.0, -12.0);
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();
    p.analyser.resetAverage();
    p.play (1.0, -30.0);
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();

    ASSERT_EQ (p.pane.getReferences().slots.size(), 2u);
    EXPECT_EQ (p.pane.getReferences().corridorMin.size(), 480u);
    const auto before = viewtesting::countPixels (p.paint(), p.pane.getPlotArea(), [] (juce::Colour c)
                                                  { return c.getGreen() > c.getRed() + 0x08 && c.getGreen() > c.getBlue() + 0x08; });

    // Hide the reference, then select slot A: it stays hidden, but becomes the active one.
    p.pane.getToolbar().getButton (SpectrumToolbar::refButton).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (p.pane.getViewState().showReference);
    p.pane.getToolbar().getButton (SpectrumToolbar::slotAButton).onClick();
    EXPECT_EQ (p.pane.getReferences().activeRef, 0);
    EXPECT_FALSE (p.pane.getViewState().showReference);
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::slotAButton).getToggleState());
    EXPECT_FALSE (p.pane.getToolbar().getButton (SpectrumToolbar::slotBButton).getToggleState());
    EXPECT_EQ (viewtesting::countPixels (p.paint(), p.pane.getPlotArea(), isReferenceGreen), 0);
    EXPECT_GT (before, 200);   // the shaded corridor and the curve were there while shown

    // Tone match on, then CLR: everything off, hidden and disabled.
    p.pane.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (p.pane.isToneMatchShown());
    p.pane.getToolbar().getButton (SpectrumToolbar::clearButton).onClick();
    EXPECT_TRUE (p.pane.getReferences().slots.empty());
    EXPECT_FALSE (p.pane.isToneMatchShown());
    EXPECT_FALSE (p.pane.getViewState().showDelta);
    EXPECT_FALSE (p.pane.getToolbar().getButton (SpectrumToolbar::refButton).isEnabled());
    EXPECT_FALSE (p.pane.getToolbar().getButton (SpectrumToolbar::deltaButton).isEnabled());
    EXPECT_FALSE (p.pane.getToolbar().getButton (SpectrumToolbar::slotAButton).isVisible());
    EXPECT_FALSE (p.pane.getToolbar().getButton (SpectrumToolbar::clearButton).isVisible());

    // CLR asks nothing but offers UNDO in its place, which brings back the slots, the
    // active one and the views as they were.
    auto& undo = p.pane.getToolbar().getButton (SpectrumToolbar::undoButton);
    EXPECT_TRUE (undo.isVisible());
    EXPECT_EQ (undo.getBounds().getRight(), p.pane.getToolbar().getButton (SpectrumToolbar::clearButton).getBounds().getRight());
    undo.onClick();
    EXPECT_FALSE (undo.isVisible());
    ASSERT_EQ (p.pane.getReferences().slots.size(), 2u);
    EXPECT_EQ (p.pane.getReferences().activeRef, 0);
    EXPECT_EQ (p.pane.getReferences().corridorMin.size(), 480u);
    EXPECT_TRUE (p.pane.isToneMatchShown());
    EXPECT_FALSE (p.pane.getViewState().showReference);
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::deltaButton).getToggleState());
    EXPECT_TRUE (p.pane.getToolbar().getButton (SpectrumToolbar::slotBButton).isVisible());

    // A new reference after CLR ends the offer: UNDO would throw it away.
    p.pane.getToolbar().getButton (SpectrumToolbar::clearButton).onClick();
    EXPECT_TRUE (undo.isVisible());
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();
    EXPECT_FALSE (undo.isVisible());
    EXPECT_EQ (p.pane.getReferences().slots.size(), 1u);
}

// Over the live curve the references come with the curve's own picture (blended from
// an image drawn once): the same pixels as drawing them over the finished curve.
TEST (SpectrumReferences, OverTheLiveCurveTheyLookAsIfDrawnOverIt)
{
    Pane p;
    p.play (1.0, -12.0, 3000.0);
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();
    p.analyser.resetAverage();
    p.play (1.0, -40.0, 3000.0);
    p.pane.getToolbar().getButton (SpectrumToolbar::snapButton).onClick();
    ASSERT_EQ (p.pane.getReferences().corridorMin.size(), 480u);
    const auto shown = p.paint();

    p.pane.getToolbar().getButton (SpectrumToolbar::refButton).setToggleState (false, juce::sendNotificationSync);
    auto expected = viewtesting::snapshot (p.pane);
    {
        juce::Graphics g (expected);
        SpectrumPlot plot;
        plot.update (p.pane.getWidth(), p.pane.getHeight(), p.pane.getViewState().tiltDbPerOct, {});
        const auto& curves = p.pane.getCurves();   // smoothed for comparison, 1/6 octave
        ReferencePainter::paint (g, plot, curves.getReference(), curves.getCorridorMin(), curves.getCorridorMax());
    }

    // Below the header's texts, away from the tone's peak tag.
    const auto plot = p.pane.getPlotArea();
    const int tagX = (int) p.pane.plot().frequencyToX (3000.0f);
    int differing = 0, inked = 0;

    for (int y = plot.getY() + 45; y < plot.getBottom(); ++y)
        for (int x = plot.getX(); x < plot.getRight(); ++x)
        {
            if (std::abs (x - tagX) < 30)
                continue;

            const auto a = shown.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            differing += std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                     std::abs (a.getBlue() - b.getBlue()) }) > 1 ? 1 : 0;
            inked += isReferenceGreen (a) ? 1 : 0;
        }

    EXPECT_GT (inked, 150);
    EXPECT_EQ (differing, 0);
}

TEST (SpectrumReferences, ToneMatchOfTheSameInputRunsAlongTheCentreLine)
{
    Pane p;
    p.play (1.0, -12.0);

    // The reference is the live curve itself, resampled as references are: the
    // difference is 0 everywhere.
    std::vector<float> same;
    OctaveSmoothing().resampleBinsByPower (p.pane.getMagnitudesDb(), 48000.0, same);
    p.pane.setReference (same, "SAME");
    p.pane.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (p.pane.isToneMatchShown());

    const auto image = p.paint();
    const auto plot = p.pane.getPlotArea();
    const int mid = (int) (2.0f + (float) plot.getHeight() / 2.0f);
    EXPECT_GT (viewtesting::countPixels (image, { plot.getX(), mid - 1, plot.getWidth(), 3 }, isDeltaTeal), plot.getWidth() / 2);
    EXPECT_EQ (viewtesting::countPixels (image, plot.withTrimmedTop (20).withHeight (mid - 25), isDeltaTeal), 0);
    EXPECT_EQ (viewtesting::countPixels (image, plot.withTop (mid + 4), isDeltaTeal), 0);
}

TEST (SpectrumReferences, LoadAnalysesOnAnotherThreadAndSurvivesThePaneClosing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("prismet-load-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    folder.createDirectory();
    const auto file = folder.getChildFile ("mix_v3.wav");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (signals::sine (48000.0, 3.0, -6.0), 0, 144000);
    }

    Pane p;
    auto& load = p.pane.getToolbar().getButton (SpectrumToolbar::loadButton);

    // A folder, a vanished file and a cancelled chooser change nothing and leave LOAD alone.
    for (const auto& bad : { folder, folder.getChildFile ("gone.wav"), juce::File() })
    {
        EXPECT_FALSE (p.pane.loadReference (bad));
        EXPECT_EQ (load.getButtonText(), "LOAD");
        EXPECT_TRUE (load.isEnabled());
    }

    ASSERT_TRUE (p.pane.loadReference (file));
    EXPECT_EQ (load.getButtonText(), "...");
    EXPECT_FALSE (load.isEnabled());

    for (int i = 0; i < 500 && p.pane.getReferences().slots.empty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_EQ (p.pane.getReferences().slots.size(), 1u);
    EXPECT_EQ (p.pane.getReferenceName(), "MIX_V3");
    EXPECT_EQ (load.getButtonText(), "LOAD");
    EXPECT_TRUE (load.isEnabled());

    // An unreadable file ends with LOAD restored, nothing added, and the decoder's
    // reason handed on for the window to show.
    juce::String failureTitle, failureMessage;
    p.pane.onLoadFailed = [&] (const juce::String& title, const juce::String& message)
    {
        failureTitle = title;
        failureMessage = message;
    };
    const auto notes = folder.getChildFile ("notes.wav");
    notes.replaceWithText ("not audio");
    ASSERT_TRUE (p.pane.loadReference (notes));
    for (int i = 0; i < 500 && ! load.isEnabled(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (load.isEnabled());
    EXPECT_EQ (p.pane.getReferences().slots.size(), 1u);
    EXPECT_EQ (failureTitle, "Cannot load the reference NOTES");
    EXPECT_TRUE (failureMessage.startsWith ("not a decodable audio file")) << failureMessage;

    // A pane destroyed while its analysis runs: the result is dropped on arrival.
    {
        SpectrumAnalyzer analyser;
        auto pane = std::make_unique<SpectrumComponent> (analyser);
        ASSERT_TRUE (pane->loadReference (file));
        pane.reset();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    folder.deleteRecursively();
}

TEST (ReferenceLoader, SnapshotsAreNamedByTheirTime)
{
    const juce::Time when (2026, 11, 14, 12, 4, 31);
    EXPECT_EQ (ReferenceLoader::snapshotNameAt (when, {}), "SNAP 12:04");
    EXPECT_EQ (ReferenceLoader::snapshotNameAt (when, { "MIX FINAL.WAV", "SNAP 12:03" }), "SNAP 12:04");

    // A second snapshot within the minute gets its seconds.
    EXPECT_EQ (ReferenceLoader::snapshotNameAt (when, { "SNAP 12:04" }), "SNAP 12:04:31");
    EXPECT_EQ (ReferenceLoader::snapshotNameAt (juce::Time (2026, 11, 14, 7, 0, 5), {}), "SNAP 07:00");
}

