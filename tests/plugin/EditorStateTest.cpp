#include "support/AllocationGuard.h"
#include "support/EditorSettings.h"
#include "support/OpenEditor.h"
#include "support/ScratchFolder.h"
#include "support/TreeBlob.h"

#include <gtest/gtest.h>

using namespace EditorSettings;

#include <cstring>


TEST (EditorState, TheWholeTreeRoundTripsThroughTheHostBlob)
{
    NimbrelAudioProcessor first;
    first.prepareToPlay (48000.0, 512);
    juce::MemoryBlock blob;
    {
        OpenEditor open (first);
        setEverything (open.editor, first);
        blob = hostBlob (first);
    }

    // The window closed: the blob is the same, and restores a fresh instance, whose
    // window (opened later) shows everything.
    EXPECT_EQ (hostBlob (first), blob);

    NimbrelAudioProcessor second;
    second.prepareToPlay (48000.0, 512);
    second.setStateInformation (blob.getData(), (int) blob.getSize());
    {
        OpenEditor open (second);
        expectEverything (open.editor, second);
        EXPECT_TRUE (second.getPersistentState().isEquivalentTo (first.getPersistentState()));
    }

    // A host restore while the window is open is applied on the next tick.
    NimbrelAudioProcessor third;
    third.prepareToPlay (48000.0, 512);
    OpenEditor open (third);
    third.setStateInformation (blob.getData(), (int) blob.getSize());
    open.editor.tick();
    expectEverything (open.editor, third);
    EXPECT_EQ (hostBlob (third), blob);
}

TEST (EditorState, TheWindowReopensAtTheSizeItHad)
{
    NimbrelAudioProcessor processor;

    {
        OpenEditor open (processor);
        EXPECT_EQ (open.editor.getBounds(), juce::Rectangle<int> (600, 500));
        open.editor.setSize (1000, 720);
        EXPECT_EQ ((int) processor.getPersistentState()["windowWidth"], 1000);
        EXPECT_EQ ((int) processor.getPersistentState()["windowHeight"], 720);
    }

    // Through the host's blob, as a project reload or a restart does.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    NimbrelAudioProcessor reloaded;
    reloaded.setStateInformation (blob.getData(), (int) blob.getSize());

    {
        OpenEditor open (reloaded);
        EXPECT_EQ (open.editor.getBounds(), juce::Rectangle<int> (1000, 720));
    }

    // An older state without the size opens at the design size, as does a size that is
    // not a number; sizes out of range are brought within the window's limits.
    struct Case { juce::var width, height; juce::Rectangle<int> opened; };
    const Case cases[] = { { {}, {}, { 600, 500 } },
                           { 5000, -3, { 1200, 300 } },
                           { "wide", juce::var (juce::Array<juce::var> { 1, 2 }), { 600, 500 } },
                           { 399.6, 900.4, { 400, 900 } } };

    for (const auto& c : cases)
    {
        NimbrelAudioProcessor fresh;
        auto tree = reloaded.getPersistentState().createCopy();
        tree.removeProperty ("windowWidth", nullptr);
        tree.removeProperty ("windowHeight", nullptr);

        if (! c.width.isVoid())
        {
            tree.setProperty ("windowWidth", c.width, nullptr);
            tree.setProperty ("windowHeight", c.height, nullptr);
        }

        fresh.setPersistentState (tree);
        OpenEditor open (fresh);
        EXPECT_EQ (open.editor.getBounds(), c.opened) << c.width.toString();
    }
}

TEST (EditorState, EdgeCasesOfTheSpectrumState)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> set;
        std::function<void (NimbrelAudioProcessorEditor&, NimbrelAudioProcessor&)> check;
    };

    const Case cases[] = {
        { "hold 0.1 restores 0.5 s", [] (juce::ValueTree& s) { s.setProperty ("hold", 0.1, nullptr); },
          [] (NimbrelAudioProcessorEditor& e, NimbrelAudioProcessor& p)
          {
              EXPECT_EQ (p.spectrumAnalyzer.peakHoldSeconds.load(), 0.5f);
              EXPECT_EQ (e.getButton (EditorLayout::hold).getButtonText(), "HOLD: 0S");
              e.cyclePeakHold();   // index 1 kept: the next click gives 5 s
              EXPECT_EQ (e.getButton (EditorLayout::hold).getButtonText(), "HOLD: 5S");
          } },
        { "hold 100 restores 30 s", [] (juce::ValueTree& s) { s.setProperty ("hold", 100.0, nullptr); },
          [] (NimbrelAudioProcessorEditor& e, NimbrelAudioProcessor& p)
          {
              EXPECT_EQ (p.spectrumAnalyzer.peakHoldSeconds.load(), 30.0f);
              EXPECT_EQ (e.getButton (EditorLayout::hold).getButtonText(), "HOLD: 30S");
          } },
        { "six refs restore six slots", [] (juce::ValueTree& s)
          {
              juce::ValueTree refs ("refs");
              for (int i = 0; i < 6; ++i)
                  refs.appendChild (juce::ValueTree ("ref").setProperty ("name", "R" + juce::String (i), nullptr)
                                                           .setProperty ("n", 480, nullptr)
                                                           .setProperty ("data", ReferenceSlots::encode (curve ((float) -i)), nullptr), nullptr);
              s.appendChild (refs, nullptr);
              s.setProperty ("activeRef", 5, nullptr).setProperty ("showRef", true, nullptr);
          },
          [] (NimbrelAudioProcessorEditor& e, NimbrelAudioProcessor&)
          {
              auto& spectrum = *e.getSpectrumView();
              EXPECT_EQ (spectrum.getReferences().slots.size(), 6u);
              EXPECT_EQ (spectrum.getReferenceName(), "R5");
              EXPECT_TRUE (spectrum.getViewState().showReference);
              EXPECT_TRUE (spectrum.getToolbar().getButton (SpectrumToolbar::refButton).isEnabled());
              for (auto id : { SpectrumToolbar::slotAButton, SpectrumToolbar::slotDButton })
                  EXPECT_FALSE (spectrum.getToolbar().getButton (id).getToggleState());   // only four buttons
          } },
        { "activeRef out of range", [] (juce::ValueTree& s)
          {
              juce::ValueTree refs ("refs");
              refs.appendChild (juce::ValueTree ("ref").setProperty ("n", 480, nullptr), nullptr);
              s.appendChild (refs, nullptr);
              s.setProperty ("activeRef", 7, nullptr).setProperty ("showRef", true, nullptr);
          },
          [] (NimbrelAudioProcessorEditor& e, NimbrelAudioProcessor&)
          {
              auto& spectrum = *e.getSpectrumView();
              EXPECT_EQ (spectrum.getReferences().slots.size(), 1u);
              EXPECT_TRUE (spectrum.getReferenceCurve().empty());
              EXPECT_TRUE (spectrum.getReferenceName().isEmpty());
              EXPECT_FALSE (spectrum.getToolbar().getButton (SpectrumToolbar::slotAButton).getToggleState());
          } },
        { "flags without slots stay off", [] (juce::ValueTree& s)
          { s.setProperty ("showRef", true, nullptr).setProperty ("delta", true, nullptr); },
          [] (NimbrelAudioProcessorEditor& e, NimbrelAudioProcessor&)
          {
              auto& spectrum = *e.getSpectrumView();
              EXPECT_FALSE (spectrum.getViewState().showReference);
              EXPECT_FALSE (spectrum.getViewState().showDelta);
              EXPECT_FALSE (spectrum.getToolbar().getButton (SpectrumToolbar::deltaButton).isEnabled());
          } },
        { "an averaging mode out of range", [] (juce::ValueTree& s) { s.setProperty ("avg", 7, nullptr); },
          [] (NimbrelAudioProcessorEditor& e, NimbrelAudioProcessor& p)
          {
              EXPECT_EQ (p.spectrumAnalyzer.averagingMode.load(), 7);
              EXPECT_EQ (p.spectrumAnalyzer.riseCoeff.load(), 0.5f);   // coefficients untouched
              EXPECT_EQ (e.getButton (EditorLayout::avg).getButtonText(), "AVG: SLOW");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        OpenEditor open (processor);

        juce::ValueTree spectrumState ("Spectrum");
        c.set (spectrumState);
        juce::ValueTree root ("KorvelState");
        root.appendChild (spectrumState, nullptr);
        open.editor.applyState (root);
        c.check (open.editor, processor);
    }
}

TEST (EditorState, SpectrumChildAbsentOrWithoutRefs)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& spectrum = *open.editor.getSpectrumView();
    spectrum.setReference (curve (-10.0f), "SNAPSHOT");
    processor.spectrumAnalyzer.setAveragingMode (0);

    open.editor.applyState (juce::ValueTree ("KorvelState"));
    EXPECT_EQ (spectrum.getReferences().slots.size(), 1u);   // no child: untouched
    EXPECT_EQ (processor.spectrumAnalyzer.averagingMode.load(), 0);

    juce::ValueTree withEmptySpectrum ("KorvelState");
    withEmptySpectrum.appendChild (juce::ValueTree ("Spectrum"), nullptr);
    open.editor.applyState (withEmptySpectrum);
    EXPECT_TRUE (spectrum.getReferences().slots.empty());      // a child without refs clears them
    EXPECT_EQ (processor.spectrumAnalyzer.averagingMode.load(), 1);
    EXPECT_FALSE (spectrum.getToolbar().getButton (SpectrumToolbar::clearButton).isVisible());
}

TEST (EditorState, HostileTreesApplySafely)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    juce::Array<juce::var> list { 1, 2, 3 };

    struct Case { const char* what; juce::var value; };
    const Case values[] = {
        { "text", "abc" }, { "numeric text", "7.5" }, { "NaN", nan }, { "infinity", inf }, { "minus infinity", -inf },
        { "huge", 1.0e300 }, { "huge int64", (juce::int64) 1 << 62 }, { "array", list }, { "bool", true },
        { "binary", juce::var (juce::MemoryBlock (16)) },
    };

    for (const auto& c : values)
    {
        SCOPED_TRACE (c.what);
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        OpenEditor open (processor);

        juce::ValueTree spectrumState ("Spectrum");
        for (auto* key : { "avg", "hold", "lens", "mask", "showRef", "delta", "showPeakHold", "activeRef", "smoothLive", "smoothRef" })
            spectrumState.setProperty (key, c.value, nullptr);

        juce::ValueTree refs ("refs");
        refs.appendChild (juce::ValueTree ("ref").setProperty ("name", c.value, nullptr).setProperty ("n", c.value, nullptr)
                                                 .setProperty ("data", c.value, nullptr), nullptr);
        spectrumState.appendChild (refs, nullptr);

        juce::ValueTree root ("KorvelState");
        for (auto* key : { "version", "waveformWindow", "vectorView", "targetLufs" })
            root.setProperty (key, c.value, nullptr);
        root.appendChild (spectrumState, nullptr);

        // Through the host blob as well, where the bounded reader sees it first.
        const auto blob = treeBlobOf (root);
        AllocationGuard guard;
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        open.editor.tick();
        EXPECT_LT (guard.getAllocatedBytes(), 16 * 1024 * 1024);

        const float window = processor.waveformBuffer.getTimeWindow();
        EXPECT_TRUE (window > 0.1f && window <= 10.0f) << window;
        EXPECT_TRUE (std::isfinite (open.editor.getLoudnessMeterView()->getTargetLufs()));
        const float hold = processor.spectrumAnalyzer.peakHoldSeconds.load();
        EXPECT_TRUE (hold >= 0.5f && hold <= 30.0f) << hold;
        EXPECT_LE (open.editor.getSpectrumView()->getReferences().slots.size(), 1u);

        // The window still paints and the state is written back whole.
        open.editor.setSize (600, 500);
        EXPECT_TRUE (open.editor.createComponentSnapshot (open.editor.getLocalBounds()).isValid());
        open.editor.captureState();
        EXPECT_TRUE (processor.getPersistentState().getChildWithName ("Spectrum").isValid());
    }
}

TEST (EditorState, PaneSettingsAreRestoredWithoutWritingBack)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;

    const auto tree = juce::ValueTree ("KorvelState").setProperty ("version", 1, nullptr)
                                                      .setProperty ("vectorView", 1, nullptr)
                                                      .setProperty ("targetLufs", -23.0, nullptr);
    processor.spectrumAnalyzer.setAveragingMode (0);
    processor.spectrumAnalyzer.peakHoldSeconds.store (10.0f);
    processor.setPersistentState (tree);
    editor.applyState (tree);

    EXPECT_EQ (editor.getVectorScopeView()->getViewMode(), ScopeView::dome);
    EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), -23.0f);
    EXPECT_EQ (editor.getButton (EditorLayout::avg).getButtonText(), "AVG: FAST");
    EXPECT_EQ (editor.getButton (EditorLayout::hold).getButtonText(), "HOLD: 10S");
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (tree));

    // HOLD continues from the restored 10 s; missing properties take their defaults.
    editor.cyclePeakHold();
    EXPECT_EQ (editor.getButton (EditorLayout::hold).getButtonText(), "HOLD: 1S");
    editor.applyState (juce::ValueTree ("KorvelState"));
    EXPECT_EQ (editor.getVectorScopeView()->getViewMode(), ScopeView::midSide);
    EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), -14.0f);
}

TEST (EditorState, OpeningWritesACompleteTree)
{
    NimbrelAudioProcessor processor;
    const OpenEditor open (processor);

    const auto tree = processor.getPersistentState();
    ASSERT_TRUE (tree.hasType ("KorvelState"));
    EXPECT_EQ ((int) tree["version"], 1);
    EXPECT_EQ ((double) tree["waveformWindow"], 2.0);
    EXPECT_EQ (processor.stateGeneration.load(), 0);
}

TEST (EditorState, WaveformWindowIsRestored)
{
    struct Case { double seconds; const char* text; int capacityAfter; const char* nextText; };
    const Case cases[] = {
        { 10.0, "WIN: 10S", 480000, "WIN: 2S" },   // index 2: the next click goes to 2 s
        { 7.0, "WIN: 7S", 336000, "WIN: 5S" },     // no table entry: index 0
        { 30.0, "WIN: 30S", 96000, "WIN: 5S" },    // refused by the buffer, text still shown
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        processor.setPersistentState (juce::ValueTree ("KorvelState").setProperty ("version", 1, nullptr)
                                                                      .setProperty ("waveformWindow", c.seconds, nullptr));
        OpenEditor open (processor);
        auto& editor = open.editor;

        EXPECT_EQ (editor.getButton (EditorLayout::win).getButtonText(), c.text);
        EXPECT_EQ (processor.waveformBuffer.capacity.load(), c.capacityAfter);

        editor.cycleTimeWindow();
        EXPECT_EQ (editor.getButton (EditorLayout::win).getButtonText(), c.nextText);

    }
}

// A host restore while the window is open reaches the views on the next frame, and the
// processor's tree is not rewritten until the user changes something.
TEST (EditorState, HostRestoreIsPickedUpWhileOpen)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;

    const auto restored = juce::ValueTree ("KorvelState").setProperty ("waveformWindow", 5.0, nullptr);
    const auto blob = treeBlobOf (restored);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    editor.onDisplayFrame (1000.0);   // the next frame of the display

    EXPECT_EQ (editor.getButton (EditorLayout::win).getButtonText(), "WIN: 5S");
    EXPECT_EQ (processor.waveformBuffer.capacity.load(), 240000);
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (restored));

    editor.cycleTimeWindow();
    EXPECT_EQ ((double) processor.getPersistentState()["waveformWindow"], 10.0);
}

