/*
 * Drives the editor window, built over a processor through an OpenEditor helper, and checks its
 * layout, resize limits, painted pixels, header buttons, pane clicks, freeze, health readout,
 * session timeline, instances panel and tooltips. Each test builds its own processor and editor,
 * so no state carries between tests. Most tests act through public editor methods or synthetic
 * mouse events, then pump the message loop for a millisecond with runDispatchLoopUntil so queued
 * updates land before the check. Many checks read the processor's analysers or persistent state
 * directly, to show that a button or pane action reached the audio-side object and not only the
 * label.
 */
#include "plugin/PluginEditor.h"
#include "support/HealthFindings.h"
#include "support/OpenEditor.h"
#include "support/Signals.h"
#include "support/TreeBlob.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace HealthFindings;

#include <functional>
#include <memory>
#include <thread>


TEST (PluginEditor, OpensAtDesignSizeWithinResizeLimits)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    // The editor lives inside the OpenEditor object, so it is destroyed when that object leaves
    // scope at the end of the test.
    auto* editor = &open.editor;

    // The editor opens at a 600 x 500 design size. Its constrainer allows 400 to 1200 wide and 300
    // to 900 high, which the clamping test below relies on.
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 500);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 400);
    EXPECT_EQ (constrainer->getMinimumHeight(), 300);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 900);

    // Header and strip in their fill, the window background between the panes, the
    // waveform pane in its place.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // The three sample points are the header corner, the gap between the four panes, and the
    // bottom strip.
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xFF121216u);
    EXPECT_EQ (image.getPixelAt (300, 250).getARGB(), 0xFF0B0B0Bu);
    EXPECT_EQ (image.getPixelAt (300, 490).getARGB(), 0xFF121216u);

    ASSERT_NE (editor->getWaveformView(), nullptr);
    // The waveform pane sits in the top-left cell of the pane grid; the panes test below checks
    // all four cells.
    EXPECT_EQ (editor->getWaveformView()->getBounds(), juce::Rectangle<int> (9, 61, 288, 176));
    EXPECT_EQ (editor->getButton (EditorLayout::win).getBounds(), juce::Rectangle<int> (532, 14, 60, 24));
    EXPECT_TRUE (editor->getMakerLogo().isValid());
    EXPECT_EQ (editor->getMakerLogo().getHeight(), 256);
    EXPECT_EQ (editor->getProductLogo().getHeight(), 256);
    bool labelTakesClicks = true, childrenTakeClicks = true;
    // With both flags false, clicks and moves over the health label fall through to the editor.
    // That lets the editor's own hot-spot handling cover the readout, as the pointing-hand test
    // shows.
    editor->getHealthLabel().getInterceptsMouseClicks (labelTakesClicks, childrenTakeClicks);
    EXPECT_FALSE (labelTakesClicks);
    EXPECT_FALSE (childrenTakeClicks);
}

TEST (PluginEditor, CanBeOpenedAndClosedManyTimes)
{
    NimbrelAudioProcessor processor;
    // Prepared once, outside the loop, so every editor in the 50 rounds attaches to the same
    // running processor.
    processor.prepareToPlay (48000.0, 256);

    for (int i = 0; i < 50; ++i)
    {
        // Scoped to the loop body, so each round builds a fresh editor and tears it down before
        // the next one opens.
        OpenEditor open (processor);
        auto* editor = &open.editor;
        ASSERT_EQ (processor.getActiveEditor(), editor);
        // The size grows with the round and stays inside the limits. At i = 49 it reaches 400 +
        // 784 = 1184 by 300 + 588 = 888.
        editor->setSize (400 + 16 * i, 300 + 12 * i);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), editor->getWidth());
    }

    // Once the last editor is destroyed, the processor no longer reports an active editor.
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (PluginEditor, SizesAreClampedToTheLimits)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto* editor = &open.editor;

    // The request is 100 wide and 2000 high. The constrainer raises the width to the 400 minimum
    // and cuts the height to the 900 maximum.
    editor->getConstrainer()->setBoundsForComponent (editor, { 0, 0, 100, 2000 }, false, false, false, false);
    EXPECT_EQ (editor->getWidth(), 400);
    EXPECT_EQ (editor->getHeight(), 900);
}

TEST (PluginEditor, HeaderButtonsActOnTheAnalysers)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;

    auto& avg = editor.getButton (EditorLayout::avg);
    // The AVG button cycles SLOW, FAST, MED and is back at MED after three clicks, so the cycle
    // starts at MED. Each click is dispatched through the message loop before its label is read.
    const char* expectedAvg[] = { "AVG: SLOW", "AVG: FAST", "AVG: MED" };
    for (const char* text : expectedAvg)
    {
        avg.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        EXPECT_EQ (avg.getButtonText(), text);
    }
    // Back at MED, the analyser's mode is 1 with a fall coefficient of 0.85. The pane-click test
    // below shows that SLOW is mode 2.
    EXPECT_EQ (processor.spectrumAnalyzer.averagingMode.load(), 1);
    EXPECT_EQ (processor.spectrumAnalyzer.fallCoeff.load(), 0.85f);

    auto& hold = editor.getButton (EditorLayout::hold);
    // Peak hold steps 5, 10, 1 seconds, so it starts at 1 s. The button label and the analyser's
    // atomic change together on each call.
    const struct { const char* text; float seconds; } expectedHold[] = { { "HOLD: 5S", 5.0f }, { "HOLD: 10S", 10.0f }, { "HOLD: 1S", 1.0f } };
    for (const auto& e : expectedHold)
    {
        editor.cyclePeakHold();
        EXPECT_EQ (hold.getButtonText(), e.text);
        EXPECT_EQ (processor.spectrumAnalyzer.peakHoldSeconds.load(), e.seconds);
    }

    auto& win = editor.getButton (EditorLayout::win);
    editor.cycleTimeWindow();
    EXPECT_EQ (win.getButtonText(), "WIN: 5S");
    // The ring capacity follows the window length times the prepared sample rate: 5 s x 48000 Hz =
    // 240000 samples.
    EXPECT_EQ (processor.waveformBuffer.capacity.load(), 240000);
    editor.cycleTimeWindow();
    // Two more steps return the three-state cycle to the 2 s start.
    editor.cycleTimeWindow();
    EXPECT_EQ (win.getButtonText(), "WIN: 2S");
}

// While FREEZE is on, the panes keep their pictures although audio and frames keep coming.
TEST (PluginEditor, FreezeKeepsTheWaveformWhileAudioFlows)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;
    juce::MidiBuffer midi;
    // A frame timestamp in milliseconds, advanced by 1000 / 60, about 16.67 ms, for each simulated
    // display frame.
    double frameMs = 1000.0;

    // Audio, then ten frames of a 60 Hz display.
    const auto play = [&] (float value)
    {
        juce::AudioBuffer<float> block (2, 512);
        // Both channels hold the same constant, so the envelope's newest maximum equals that value
        // exactly.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), value, 512);
        // Four 512-sample blocks are 2048 samples, about 42.7 ms of audio at 48 kHz, which is
        // pushed in before the frames are drawn.
        for (int i = 0; i < 4; ++i)
            processor.processBlock (block, midi);
        for (int i = 0; i < 10; ++i)
            editor.onDisplayFrame (frameMs += 1000.0 / 60.0);
    };

    // The newest column of the waveform's left envelope (the pane shows envelopes at any window).
    const auto newestLeft = [&editor]
    {
        const auto& envelope = editor.getWaveformView()->getLeftEnvelope();
        // Returns -1 when the envelope has no columns yet, a value no constant test signal here
        // can produce, so an empty pane fails the equality checks.
        return envelope.getNumColumns() > 0 ? envelope.getMaximum (envelope.getNumColumns() - 1) : -1.0f;
    };

    play (0.25f);
    ASSERT_TRUE (editor.getWaveformView()->showsEnvelope());
    EXPECT_EQ (newestLeft(), 0.25f);

    const float truePeakBefore = editor.getLoudnessMeterView()->getTruePeakDisplayDb();
    // 20 x log10 (0.25) is about -12.04 dB, inside the 0.1 tolerance.
    EXPECT_NEAR (truePeakBefore, -12.0f, 0.1f);   // 0.25 full scale, read by the meter's refresh

    editor.getButton (EditorLayout::freeze).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    ASSERT_TRUE (editor.isDisplayFrozen());

    // Louder audio and more frames arrive while frozen. The newest envelope column and the meter's
    // true-peak reading must both keep their earlier values.
    play (0.75f);
    EXPECT_EQ (newestLeft(), 0.25f);
    EXPECT_EQ (editor.getLoudnessMeterView()->getTruePeakDisplayDb(), truePeakBefore);

    editor.getButton (EditorLayout::freeze).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    ASSERT_FALSE (editor.isDisplayFrozen());
    // After unfreezing, the next audio and frames update both panes again.
    play (0.75f);
    EXPECT_EQ (newestLeft(), 0.75f);
    EXPECT_NE (editor.getLoudnessMeterView()->getTruePeakDisplayDb(), truePeakBefore);
}

TEST (PluginEditor, PanesArePlacedWithTheirTooltipsAndFrames)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;

    // The four panes form a 2 x 2 grid of 288 x 176 cells. Columns start at x = 9 and 303, rows at
    // y = 61 and 243.
    const std::tuple<juce::Component*, juce::Rectangle<int>, juce::String> panes[] = {
        { editor.getWaveformView(), { 9, 61, 288, 176 }, WaveformComponent::tooltipText },
        { editor.getVectorScopeView(), { 303, 61, 288, 176 }, juce::CharPointer_UTF8 (VectorScopeComponent::tooltipText) },
        { editor.getSpectrumView(), { 9, 243, 288, 176 }, SpectrumComponent::tooltipText },
        { editor.getLoudnessMeterView(), { 303, 243, 288, 176 }, LoudnessMeterComponent::tooltipText },
    };

    for (const auto& [pane, bounds, tooltip] : panes)
    {
        ASSERT_NE (pane, nullptr);
        EXPECT_EQ (pane->getBounds(), bounds);
        EXPECT_EQ (pane->getParentComponent(), &editor);
        // Each pane must be a SettableTooltipClient. A failed cast would yield a null pointer
        // here.
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (pane)->getTooltip(), tooltip);
    }

    EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), -14.0f);

    // Whole window at the largest size: every pane fills its cell.
    editor.setSize (1200, 900);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    for (const auto& [pane, bounds, tooltip] : panes)
        EXPECT_EQ (image.getPixelAt (pane->getRight() - 3, pane->getBottom() - 2).getARGB(), 0xFF141418u) << pane->getName();
}

TEST (PluginEditor, PaneActionsReachTheStateAndTheHeader)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;
    auto& scope = *editor.getVectorScopeView();
    auto& spectrum = *editor.getSpectrumView();

    // Both persistent-state entries are read back through the processor, which shows the panes
    // write into the processor's tree rather than keeping a private copy.
    EXPECT_EQ ((int) processor.getPersistentState()["vectorView"], 0);
    EXPECT_EQ ((double) processor.getPersistentState()["targetLufs"], -14.0);

    // One click on the vector scope moves its view index from 0 to 1 in the persistent state.
    scope.mouseDown (viewtesting::mouseEventAt (scope, { 100.0f, 60.0f }));
    EXPECT_EQ ((int) processor.getPersistentState()["vectorView"], 1);

    // A click on the spectrum cycles the averaging; the AVG button follows.
    spectrum.mouseDown (viewtesting::mouseEventAt (spectrum, { 150.0f, 100.0f }));
    // The editor's MED default (mode 1) advances to SLOW (mode 2), and the header button label
    // follows without its own click.
    EXPECT_EQ (processor.spectrumAnalyzer.averagingMode.load(), 2);
    EXPECT_EQ (editor.getButton (EditorLayout::avg).getButtonText(), "AVG: SLOW");
}

namespace
{
    /** The editor's own surface, without its children. */
    juce::Image paintSurface (NimbrelAudioProcessorEditor& editor)
    {
        // A cleared ARGB image of the editor's size. Only the editor's paint runs, so the child
        // panes and buttons are absent and the editor's own drawing shows through.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    }

    // Counts the pixels in the half-open area that satisfy the test, row by row. An empty area
    // counts 0.
    int countIn (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += test (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }
}

TEST (PluginEditor, SurfaceShowsLogosStatusDotFramesAndFreezeNotice)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;

    // The surface is painted with no finding raised and the display not frozen.
    auto image = paintSurface (editor);

    // Status dot, green with no active finding, at (8 + 0.6 x 7, 476 + 11).
    EXPECT_EQ (image.getPixelAt (12, 487).getARGB(), 0xFF3DDC84u);
    // Separator lines under the header and over the strip.
    EXPECT_EQ (image.getPixelAt (100, 52).getARGB(), 0xFF2A2A32u);
    EXPECT_EQ (image.getPixelAt (100, 474).getARGB(), 0xFF2A2A32u);
    // The product logo's left triangle in the header, in its tint.
    EXPECT_GT (image.getPixelAt (30, 40).getRed(), 0xC0);
    // The maker logo's stem at 85 % opacity over the strip fill, left of the 18 px resize corner.
    EXPECT_NEAR (image.getPixelAt (557, 487).getRed(), 0.85 * 0x9F + 0.15 * 0x12, 6.0);
    // A frame around the waveform pane, half a pixel either side of x = 8.
    const auto frame = image.getPixelAt (8, 150);
    // A half-pixel frame line is spread over two pixel columns, so the value at x = 8 falls
    // between the window background and the separator colour rather than matching either.
    EXPECT_GT (frame.getRed(), 0x0B);
    EXPECT_LE (frame.getRed(), 0x2A);

    const auto orange = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() < 80; };
    // The orange test is checked over the top 52 px, the header above the separator line. There is
    // none before FREEZE and more than 20 pixels after.
    EXPECT_EQ (countIn (image, editor.getLocalBounds().withHeight (52), orange), 0);

    editor.getButton (EditorLayout::freeze).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    image = paintSurface (editor);
    EXPECT_GT (countIn (image, editor.getLocalBounds().withHeight (52), orange), 20);
}

TEST (PluginEditor, InstanceBadgeOnlyWithMoreThanOneInstance)
{
    // The badge sits at the right end of the bottom strip, inside the health readout. The teal
    // test picks its colour out of the surrounding fill.
    const auto badge = juce::Rectangle<int> (408, 476, 64, 22);
    const auto teal = [] (juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 110; };

    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;

    // With one live processor, no teal pixels are painted in the badge area.
    EXPECT_EQ (countIn (paintSurface (editor), badge, teal), 0);

    {
        // A second processor exists only inside this block. The same editor, repainted, now shows
        // the badge, so the painted state follows the live instance count at paint time.
        NimbrelAudioProcessor second;
        EXPECT_GT (countIn (paintSurface (editor), badge, teal), 10);
    }

}

TEST (PluginEditor, SeverityColours)
{
    EXPECT_EQ (KorvelLookAndFeel::severityColour (Severity::none).getARGB(), 0xFF3DDC84u);
    EXPECT_EQ (KorvelLookAndFeel::severityColour (Severity::information).getARGB(), 0xFF4DD0C4u);
    EXPECT_EQ (KorvelLookAndFeel::severityColour (Severity::warning).getARGB(), 0xFFE8A33Du);
    EXPECT_EQ (KorvelLookAndFeel::severityColour (Severity::critical).getARGB(), 0xFFD23B2Eu);
    // 7 is outside the four listed severities. It falls back to the same colour as Severity::none.
    EXPECT_EQ (KorvelLookAndFeel::severityColour ((Severity) 7).getARGB(), 0xFF3DDC84u);
}

TEST (PluginEditor, HotSpotsShowAPointingHand)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto* editor = &open.editor;

    const auto moveTo = [&] (int x, int y)
    {
        const juce::Point<float> position ((float) x, (float) y);
        // The event is placed in the editor's own coordinates, with the editor as both event and
        // origin component, and is handed straight to mouseMove with no real pointer involved.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      editor, editor, juce::Time::getCurrentTime(), position,
                                      juce::Time::getCurrentTime(), 0, false);
        editor->mouseMove (event);
        // The check compares the cursor the editor set in response to the move.
        return editor->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    };

    // The logo, readout and badge points all lie in the bottom strip. The header and the gap
    // between panes keep the normal cursor.
    EXPECT_TRUE (moveTo (570, 485));    // maker logo
    EXPECT_TRUE (moveTo (100, 485));    // health readout
    EXPECT_TRUE (moveTo (420, 485));    // badge, inside the readout
    EXPECT_FALSE (moveTo (300, 250));   // between the panes
    EXPECT_FALSE (moveTo (100, 20));    // header

}

// The audio thread runs flat out while the message thread does everything the open
// window does to the analysers: the panes copy and paint, the header buttons change
// the averaging and hold and reset the measurements, the panes' clicks act. Run under
// ThreadSanitizer this shows the locks and atomics cover every shared access. (The
// waveform ring's reader has a test of its own; FREEZE keeps the editor's timer from
// copying it here, and the panes are driven by hand.)
TEST (PluginEditor, AudioThreadRunsAgainstEverythingTheWindowDoes)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    OpenEditor open (processor);
    auto& editor = open.editor;

    // The audio loop runs until this flag clears, and the join below waits for it to exit.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        // A fixed seed makes the noise repeat from run to run. Values stay within +-0.5.
        juce::Random random (1);

        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    block.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (block, midi);
            blocks.fetch_add (1);
        }
    });

    // Clicked before the loop, so the editor's own refresh leaves the waveform ring alone while
    // the test calls each pane's refresh directly.
    editor.getButton (EditorLayout::freeze).triggerClick();
    auto& scope = *editor.getVectorScopeView();
    auto& spectrum = *editor.getSpectrumView();
    auto& meter = *editor.getLoudnessMeterView();
    // The deadline is 1.5 s of wall time. The loop runs at least 12 rounds even if the deadline
    // passes first.
    const auto deadline = juce::Time::getMillisecondCounter() + 1500;
    std::vector<double> powerSum;

    for (int round = 0; round < 12 || juce::Time::getMillisecondCounter() < deadline; ++round)
    {
        scope.refresh();
        spectrum.refresh();
        meter.refresh();
        juce::ignoreUnused (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));

        // Six actions take turns, so the 12-round minimum performs each one at least twice while
        // the audio thread keeps writing.
        switch (round % 6)
        {
            case 0: editor.getButton (EditorLayout::avg).triggerClick(); break;
            case 1: editor.cyclePeakHold(); break;
            case 2: editor.getButton (EditorLayout::reset).triggerClick(); break;
            case 3: spectrum.mouseDown (viewtesting::mouseEventAt (spectrum, { 150.0f, 100.0f })); break;
            case 4: meter.mouseDown (viewtesting::mouseEventAt (meter, { 100.0f, 100.0f })); break;
            // copyPowerSum fills the vector from the analyser; its size is checked after the
            // thread stops.
            default: processor.spectrumAnalyzer.copyPowerSum (powerSum); break;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // The audio thread is stopped and joined before the results are read, so the counts and the
    // vector are no longer shared.
    running.store (false);
    audio.join();

    // More than 100 blocks of 256 samples shows the audio thread made real progress during the run
    // and was not starved.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (powerSum.size(), 2048u);
}


TEST (EditorHealth, ReadoutAndDotFollowTheActiveFindings)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;

    // tick is called by hand, so the label is updated without waiting for display frames.
    editor.tick();
    EXPECT_EQ (editor.getHealthLabel().getText(), "Mix health: OK");
    EXPECT_EQ (editor.getHealthLabel().findColour (juce::Label::textColourId).getARGB(), 0xFF3DDC84u);

    // raiseThreeFindings raises three findings at time 1000. The readout shows only one of them
    // and appends the count of the rest.
    raiseThreeFindings (processor.healthMonitor, 1000);
    editor.tick();

    // The first severity-3 rule in rule order, with the count of the others, in red.
    EXPECT_EQ (editor.getHealthLabel().getText(),
               juce::String (juce::CharPointer_UTF8 ("True peak 0.3 dBTP \xe2\x80\x94 inter-sample clipping risk on lossy encodes   (+2 more)")));
    EXPECT_EQ (editor.getHealthLabel().findColour (juce::Label::textColourId).getARGB(), 0xFFD23B2Eu);
    // The status dot on the painted surface matches the critical red that severityColour gives
    // above, so the dot and the label read the same severity.
    EXPECT_EQ (paintSurface (editor).getPixelAt (12, 487).getARGB(), 0xFFD23B2Eu);
}

TEST (EditorHealth, TheFeedSurvivesClosingAndReopening)
{
    NimbrelAudioProcessor processor;
    std::vector<juce::String> before;
    {
        // The first window raises the findings and records the feed's texts, then is destroyed at
        // the block's end while the processor keeps its health monitor.
        OpenEditor open (processor);
        raiseThreeFindings (processor.healthMonitor, 1000);
        const auto feed = open.editor.createHealthFeed();
        for (const auto& f : feed->getFindings())
            before.push_back (f.text);
    }

    OpenEditor reopened (processor);
    // One tick after reopening is enough to rebuild the readout from the monitor's findings.
    reopened.editor.tick();
    std::vector<juce::String> after;
    const auto feed = reopened.editor.createHealthFeed();
    for (const auto& f : feed->getFindings())
        after.push_back (f.text);

    // The same texts come back in the same order, so the feed is built from the processor's
    // monitor rather than from editor-owned state.
    EXPECT_EQ (after, before);
    EXPECT_TRUE (reopened.editor.getHealthLabel().getText().endsWith ("   (+2 more)"));
}

TEST (EditorTimeline, ScrubbingShowsTheLatestSnapshotAtOrBeforeTheFrame)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;
    auto& recorder = processor.sessionRecorder;
    auto* spectrum = editor.getSpectrumView();
    ASSERT_NE (spectrum, nullptr);
    ASSERT_NE (editor.getTimelineView(), nullptr);
    // The timeline spans the window width between the pane grid and the bottom strip.
    EXPECT_EQ (editor.getTimelineView()->getBounds(), juce::Rectangle<int> (6, 430, 588, 42));

    // Snapshots at frames 9 and 19, each grid filled with its frame number.
    HealthMetrics metrics;
    for (int i = 0; i < 25; ++i)
        recorder.record (metrics, Severity::none, std::vector<float> (480, (float) -i));
    ASSERT_EQ (recorder.spectrumFrames, (std::vector<int> { 9, 19 }));

    struct Case { int frame; bool frozen; float level; };
    // Scrubbing picks the latest snapshot at or before the frame: 25 and 19 give frame 19, 18 and
    // 9 give frame 9. Frame 8 is earlier than every snapshot, so the pane freezes with an empty
    // grid. Index -1 unfreezes it.
    const Case cases[] = {
        { 25, true, -19.0f }, { 19, true, -19.0f }, { 18, true, -9.0f }, { 9, true, -9.0f },
        { 8, true, 0.0f },    // before the first snapshot: nothing recorded there
        { -1, false, 0.0f },  // the live edge
    };

    for (const auto& c : cases)
    {
        // The timeline's scrub callback is the editor's snapshot lookup.
        editor.getTimelineView()->onScrub (c.frame);
        EXPECT_EQ (spectrum->isFrozen(), c.frozen) << c.frame;

        if (c.frozen && c.level < 0.0f)
        {
            ASSERT_EQ (spectrum->getRecordedGrid().size(), 480u) << c.frame;
            EXPECT_EQ (spectrum->getRecordedGrid()[0], c.level) << c.frame;
        }
        else
        {
            EXPECT_TRUE (spectrum->getRecordedGrid().empty()) << c.frame;
        }
    }
}

TEST (EditorTimeline, HistoryOutlivesTheWindowAndGrowsWhileItIsClosed)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Audio is fed before any window opens, so the processor has had signal since its prepare. The
    // health test at the end of the processor tests shows that the health steps need audio after
    // the prepare to report any signal.
    auto tone = signals::sine (48000.0, 0.2, -20.0);
    juce::MidiBuffer midi;
    signals::feed (tone, 512, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); }, [] (int, int) {});

    // Pumps the message loop in 10 ms slices for the given wall time, so the processor's and
    // editor's timers fire as in a running host.
    const auto runFor = [] (juce::uint32 ms)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (juce::Time::getMillisecondCounter() - start < ms)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    size_t whileOpen = 0;
    {
        OpenEditor open (processor);
        runFor (500);
        whileOpen = processor.sessionRecorder.frames.size();
        // After 500 ms with the window open, at least three frames are recorded, and the timeline
        // sits at the live edge (-1).
        EXPECT_GE (whileOpen, 3u);
        EXPECT_EQ (open.editor.getTimelineView()->getScrubIndex(), -1);
    }

    // Closed: the processor's own timer goes on recording, with spectrum snapshots
    // taken from the analyser.
    runFor (1500);
    const auto afterClosed = processor.sessionRecorder.frames.size();
    // At roughly one frame per 100 ms, 1500 ms closed gives about 15 frames. The check asks for at
    // least 10.
    EXPECT_GE (afterClosed, whileOpen + 10);
    ASSERT_FALSE (processor.sessionRecorder.spectra.empty());
    // Snapshots taken without a window have the same 480-value grid as the ones recorded in the
    // timeline test above.
    EXPECT_EQ (processor.sessionRecorder.spectra.front().size(), 480u);

    // About one frame per 100 ms of recording, open or closed.
    EXPECT_NEAR ((double) processor.sessionRecorder.getLengthMs(), 2000.0, 600.0);

    // A new window draws the whole history: its timeline paints the curve over the plot.
    OpenEditor reopened (processor);
    auto* timeline = reopened.editor.getTimelineView();
    ASSERT_NE (timeline, nullptr);
    EXPECT_GE (processor.sessionRecorder.frames.size(), afterClosed);
    const auto image = viewtesting::snapshot (*timeline);
    // The trace test accepts clearly blue pixels, whose blue channel exceeds red by more than
    // 0x40.
    const auto isTrace = [] (juce::Colour c) { return c.getBlue() > 0x80 && c.getBlue() > c.getRed() + 0x40; };
    EXPECT_GT (viewtesting::countPixels (image, { 6, 4, 100, 34 }, isTrace), 50);
}

TEST (EditorInstances, TheBadgeOpensThePanelOfEveryLiveInstance)
{
    NimbrelAudioProcessor first;
    NimbrelAudioProcessor second;
    // The editor belongs to the second processor, yet its panel must list the first one as well.
    OpenEditor open (second);

    const auto panel = open.editor.createInstancesPanel();
    ASSERT_GE (panel->getRows().size(), 2);
    EXPECT_EQ (panel->getWidth(), 340);
    // The panel's height is derived from its row count, and it refreshes itself on a 250 ms timer
    // while open.
    EXPECT_EQ (panel->getHeight(), InstancesPanelComponent::heightFor (panel->getRows().size()));
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 250);

    bool listsFirst = false, listsSecond = false;
    for (const auto& row : panel->getRows())
    {
        listsFirst = listsFirst || row.id == first.instanceId;
        listsSecond = listsSecond || row.id == second.instanceId;
    }
    EXPECT_TRUE (listsFirst);
    EXPECT_TRUE (listsSecond);
}

// The timeline's help is one line raised over its title only: never after a scrub, and
// never over the meter's readouts, the REPORT button or the health readout.
TEST (PluginEditor, TheTimelinesTooltipKeepsClearOfTheReadouts)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;
    auto& timeline = *editor.getTimelineView();

    // Checked at the design size and at the largest size, since the tooltip placement depends on
    // the window geometry.
    for (const auto size : { juce::Point<int> (600, 500), juce::Point<int> (1200, 900) })
    {
        editor.setSize (size.x, size.y);
        const auto title = timeline.getTitleArea();
        timeline.mouseMove (viewtesting::mouseEventAt (timeline, title.getCentre().toFloat()));
        const auto tip = timeline.getTooltip();
        ASSERT_EQ (tip, juce::String (juce::CharPointer_UTF8 (TimelineComponent::tooltipText)));

        const auto pointer = editor.getLocalPoint (&timeline, title.getCentre());
        // The look-and-feel's own placement is used, with the pointer at the title centre
        // converted into editor coordinates, so the rectangle matches where the tip would appear.
        const auto bounds = editor.getLookAndFeel().getTooltipBounds (tip, pointer, editor.getLocalBounds());
        const auto meter = editor.getLoudnessMeterView()->getBounds();
        // The REPORT button's bounds are converted from timeline coordinates to editor coordinates
        // before the overlap test.
        const auto report = editor.getLocalArea (&timeline, timeline.getReportButton().getBounds());

        EXPECT_FALSE (bounds.intersects (meter)) << bounds.toString();
        EXPECT_FALSE (bounds.intersects (report)) << bounds.toString();
        EXPECT_FALSE (bounds.intersects (editor.getHealthLabel().getBounds())) << bounds.toString();

        // Over the plot, and after a press there until the pointer leaves, no help.
        timeline.mouseMove (viewtesting::mouseEventAt (timeline, { 200.0f, (float) timeline.getHeight() - 5.0f }));
        EXPECT_TRUE (timeline.getTooltip().isEmpty());
        timeline.mouseMove (viewtesting::mouseEventAt (timeline, title.getCentre().toFloat()));
        // A press on the title followed by a drag counts as a scrub. The tooltip stays empty until
        // the pointer leaves.
        timeline.mouseDown (viewtesting::mouseEventAt (timeline, title.getCentre().toFloat()));
        timeline.mouseDrag (viewtesting::mouseEventAt (timeline, { 200.0f, 10.0f }));
        timeline.mouseMove (viewtesting::mouseEventAt (timeline, title.getCentre().toFloat()));
        EXPECT_TRUE (timeline.getTooltip().isEmpty());
        // Leaving the timeline clears the suppression, so the next move over the title shows the
        // help again.
        timeline.mouseExit (viewtesting::mouseEventAt (timeline, { -1.0f, -1.0f }));
        timeline.mouseMove (viewtesting::mouseEventAt (timeline, title.getCentre().toFloat()));
        EXPECT_EQ (timeline.getTooltip(), juce::String (juce::CharPointer_UTF8 (TimelineComponent::tooltipText)));
    }
}
