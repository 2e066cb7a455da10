#include "support/AllocationGuard.h"
#include "support/OpenEditor.h"
#include "support/ScratchFolder.h"
#include "support/TreeBlob.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    std::vector<float> curve (float start)
    {
        std::vector<float> values (480);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = start - 0.1f * (float) i;
        return values;
    }

    /** Every setting of the window away from its default. */
    void setEverything (NimbrelAudioProcessorEditor& editor, NimbrelAudioProcessor& processor)
    {
        editor.cycleTimeWindow();                                   // 5 s
        editor.getVectorScopeView()->setViewMode (ScopeView::dome);
        editor.getLoudnessMeterView()->setTargetLufs (-23.0f);
        processor.spectrumAnalyzer.setAveragingMode (2);
        editor.cyclePeakHold();                                     // 5 s
        editor.cyclePeakHold();                                     // 10 s

        auto& spectrum = *editor.getSpectrumView();
        spectrum.setReference (curve (-10.0f), "SNAPSHOT");
        spectrum.setReference (curve (-20.0f), "MIX FINAL");
        spectrum.setReference (curve (-30.0f), "REFERENCE");
        spectrum.getToolbar().getButton (SpectrumToolbar::slotBButton).onClick();
        spectrum.getToolbar().getButton (SpectrumToolbar::refButton).setToggleState (false, juce::sendNotificationSync);
        spectrum.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (true, juce::sendNotificationSync);
        spectrum.getToolbar().getButton (SpectrumToolbar::maskButton).setToggleState (true, juce::sendNotificationSync);
        auto view = spectrum.getViewState();
        view.showPeakHold = false;
        view.lens = TranslationLens::Mode::buds;
        spectrum.setViewState (view);
        editor.captureState();
    }

    void expectEverything (NimbrelAudioProcessorEditor& editor, NimbrelAudioProcessor& processor)
    {
        EXPECT_EQ (processor.waveformBuffer.getTimeWindow(), 5.0f);
        EXPECT_EQ (editor.getButton (EditorLayout::win).getButtonText(), "WIN: 5S");
        EXPECT_EQ (editor.getVectorScopeView()->getViewMode(), ScopeView::dome);
        EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), -23.0f);
        EXPECT_EQ (processor.spectrumAnalyzer.averagingMode.load(), 2);
        EXPECT_EQ (processor.spectrumAnalyzer.riseCoeff.load(), 0.8f);
        EXPECT_EQ (processor.spectrumAnalyzer.peakHoldSeconds.load(), 10.0f);
        EXPECT_EQ (editor.getButton (EditorLayout::avg).getButtonText(), "AVG: SLOW");
        EXPECT_EQ (editor.getButton (EditorLayout::hold).getButtonText(), "HOLD: 10S");

        const auto& spectrum = *editor.getSpectrumView();
        ASSERT_EQ (spectrum.getReferences().slots.size(), 3u);
        EXPECT_EQ (spectrum.getReferences().slots[1].name, "MIX FINAL");
        EXPECT_EQ (std::memcmp (spectrum.getReferences().slots[2].data.data(), curve (-30.0f).data(), 480 * sizeof (float)), 0);
        EXPECT_EQ (spectrum.getReferences().activeRef, 1);
        EXPECT_EQ (spectrum.getReferenceName(), "MIX FINAL");
        EXPECT_EQ (spectrum.getReferenceCurve(), curve (-20.0f));
        EXPECT_FALSE (spectrum.getViewState().showReference);
        EXPECT_TRUE (spectrum.getViewState().showDelta);
        EXPECT_TRUE (spectrum.getViewState().showMask);
        EXPECT_FALSE (spectrum.getViewState().showPeakHold);
        EXPECT_EQ (spectrum.getViewState().lens, TranslationLens::Mode::buds);
        EXPECT_EQ (spectrum.getReferences().corridorMin.size(), 480u);
        auto& mutableSpectrum = const_cast<SpectrumComponent&> (spectrum);
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::slotBButton).getToggleState());
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::slotCButton).isVisible());
        EXPECT_FALSE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::slotDButton).isVisible());
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::deltaButton).getToggleState());
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::maskButton).getToggleState());
    }

    juce::MemoryBlock hostBlob (NimbrelAudioProcessor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

}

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

    // An older state without the size opens at the design size; sizes out of range or
    // not numbers are brought within the window's limits.
    struct Case { juce::var width, height; juce::Rectangle<int> opened; };
    const Case cases[] = { { {}, {}, { 600, 500 } },
                           { 5000, -3, { 1200, 300 } },
                           { "wide", juce::var (juce::Array<juce::var> { 1, 2 }), { 400, 500 } },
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

TEST (Presets, FactoryPresetsSetTheWorkflowAndKeepTheReferences)
{
    struct Case { int id; float target; const char* win; int view; const char* avg; const char* hold; };
    const Case cases[] = {
        { 1, -14.0f, "WIN: 2S", 1, "AVG: MED", "HOLD: 3S" },
        { 2, -23.0f, "WIN: 5S", 0, "AVG: SLOW", "HOLD: 5S" },
        { 3, -16.0f, "WIN: 2S", 0, "AVG: MED", "HOLD: 3S" },
        { 4, -9.0f, "WIN: 2S", 1, "AVG: FAST", "HOLD: 1S" },
    };

    const auto& presets = NimbrelAudioProcessorEditor::getFactoryPresets();
    ASSERT_EQ (presets.size(), 4u);
    EXPECT_EQ (presets[3].name, "CLUB");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        OpenEditor open (processor);
        auto& editor = open.editor;
        auto& spectrum = *editor.getSpectrumView();
        spectrum.setReference (curve (-15.0f), "SNAPSHOT");
        spectrum.getToolbar().getButton (SpectrumToolbar::maskButton).setToggleState (true, juce::sendNotificationSync);
        editor.getButton (EditorLayout::preset).setButtonText ("PRESET*");

        editor.handlePresetMenuResult (c.id);

        EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), c.target);
        EXPECT_EQ (editor.getButton (EditorLayout::win).getButtonText(), c.win);
        EXPECT_EQ ((int) editor.getVectorScopeView()->getViewMode(), c.view);
        EXPECT_EQ (editor.getButton (EditorLayout::avg).getButtonText(), c.avg);
        EXPECT_EQ (editor.getButton (EditorLayout::hold).getButtonText(), c.hold);
        EXPECT_EQ (editor.getButton (EditorLayout::preset).getButtonText(), "PRESET");
        EXPECT_EQ (spectrum.getReferences().slots.size(), 1u);
        EXPECT_TRUE (spectrum.getViewState().showMask);
        EXPECT_EQ ((double) processor.getPersistentState()["targetLufs"], (double) c.target);
    }

    // Dismissed, or an id nobody made: nothing.
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    const auto before = processor.getPersistentState();
    open.editor.handlePresetMenuResult (0);
    open.editor.handlePresetMenuResult (99);
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (before));
}

TEST (Presets, FilesRoundTripEverySettingAndBadFilesChangeNothing)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("Loud Club Night.kpxpreset");
    juce::ValueTree saved;

    {
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        OpenEditor open (processor);
        setEverything (open.editor, processor);
        ASSERT_TRUE (open.editor.savePresetTo (file));
        saved = processor.getPersistentState();
    }

    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;
    const auto untouched = processor.getPersistentState();

    // Not a tree, a folder, a missing file, a cancelled chooser: nothing changes.
    const auto garbage = scratch.folder.getChildFile ("garbage.kpxpreset");
    ASSERT_TRUE (garbage.replaceWithText ("this is not a preset"));
    const auto truncated = scratch.folder.getChildFile ("truncated.kpxpreset");
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    ASSERT_TRUE (truncated.replaceWithData (whole.getData(), whole.getSize() / 2));

    // A tree nested far deeper than any state (the framework's own reader would recurse
    // until the stack ran out on a deep enough one).
    const auto deep = scratch.folder.getChildFile ("deep.kpxpreset");
    {
        juce::ValueTree root ("KorvelState");
        auto node = root;
        for (int depth = 0; depth < 200; ++depth)
        {
            juce::ValueTree child ("Spectrum");
            node.appendChild (child, nullptr);
            node = child;
        }
        const auto bytes = treeBlobOf (root);
        ASSERT_TRUE (deep.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    for (const auto& bad : { garbage, truncated, deep, scratch.folder, scratch.folder.getChildFile ("missing.kpxpreset"), juce::File() })
    {
        EXPECT_FALSE (editor.loadPresetFrom (bad)) << bad.getFullPathName();
        EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (untouched));
    }

    // A dismissed dialog writes and tells nothing; a place that cannot be written tells
    // the user once; a missing folder is made.
    std::vector<juce::String> told;
    editor.onSaveFailed = [&] (const juce::String& title, const juce::String& message) { told.push_back (title + ": " + message); };
    EXPECT_FALSE (editor.savePresetTo (juce::File()));
    EXPECT_TRUE (told.empty());
    const auto underAFile = garbage.getChildFile ("club.kpxpreset");
    EXPECT_FALSE (editor.savePresetTo (underAFile));
    ASSERT_EQ (told.size(), 1u);
    EXPECT_TRUE (told[0].startsWith ("Preset not saved: The preset could not be saved to " + underAFile.getFullPathName()));
    const auto inNewFolder = scratch.folder.getChildFile ("Documents").getChildFile ("club.kpxpreset");
    EXPECT_TRUE (editor.savePresetTo (inNewFolder));
    EXPECT_TRUE (inNewFolder.existsAsFile());
    EXPECT_EQ (told.size(), 1u);

    // A name typed without the extension gets it, so that Load lists the file; one
    // that has it, in any case, is kept.
    for (const auto& [typed, written] : { std::pair<const char*, const char*> { "myclub", "myclub.kpxpreset" },
                                          { "mix v1.2", "mix v1.2.kpxpreset" },
                                          { "LOUD.KPXPRESET", "LOUD.KPXPRESET" } })
    {
        EXPECT_TRUE (editor.savePresetTo (scratch.folder.getChildFile (typed)));
        EXPECT_TRUE (scratch.folder.getChildFile (written).existsAsFile()) << typed;
    }

    EXPECT_FALSE (scratch.folder.getChildFile ("myclub").exists());
    EXPECT_TRUE (scratch.folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + Presets::fileExtension)
                     .contains (scratch.folder.getChildFile ("myclub.kpxpreset")));

    ASSERT_TRUE (editor.loadPresetFrom (file));
    expectEverything (editor, processor);
    EXPECT_EQ (processor.getPersistentState()["presetName"].toString(), "Loud Club Night");
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (saved.setProperty ("presetName", "Loud Club Night", nullptr)));
}
