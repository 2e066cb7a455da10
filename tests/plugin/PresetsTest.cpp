/*
 * Tests presets at two levels. Presets alone merges a factory preset with the current Spectrum
 * tree and reads or writes preset files. The editor applies factory presets by menu id and saves
 * or loads files through the processor's persistent state. Each test builds its own processor and
 * OpenEditor, so no state carries from one case to the next. Bad input is always checked the same
 * way: the read gives an invalid tree or the load returns false, and the persistent state,
 * compared with isEquivalentTo, stays as it was.
 */
#include "plugin/Presets.h"
#include "support/EditorSettings.h"
#include "support/OpenEditor.h"
#include "support/ScratchFolder.h"
#include "support/TreeBlob.h"

#include <gtest/gtest.h>

using namespace EditorSettings;

#include <filesystem>

// Checks that toTree takes the preset's own workflow figures while the current pane's tool
// settings (lens, mask, activeRef) and its refs child carry over.
TEST (Presets, FactoryPresetTakesOverTheSpectrumToolsAndReferences)
{
    juce::ValueTree current ("Spectrum");
    // The current pane holds values that differ from BROADCAST's, so the checks show which side
    // won: avg 0 becomes 2 and hold 9.0 becomes 5.0, while lens stays 3.
    current.setProperty ("avg", 0, nullptr).setProperty ("hold", 9.0, nullptr).setProperty ("lens", 3, nullptr)
           .setProperty ("mask", true, nullptr).setProperty ("showRef", true, nullptr).setProperty ("delta", true, nullptr)
           .setProperty ("showPeakHold", false, nullptr).setProperty ("activeRef", 1, nullptr);
    juce::ValueTree refs ("refs");
    refs.appendChild (juce::ValueTree ("ref").setProperty ("name", "A", nullptr), nullptr);
    current.appendChild (refs, nullptr);

    // The preset is picked by position, and the name check stops the test if the order of the
    // factory list changes.
    const auto& broadcast = Presets::getFactoryPresets()[1];
    ASSERT_EQ (broadcast.name, "BROADCAST");
    const auto tree = Presets::toTree (broadcast, current);
    const auto spectrum = tree.getChildWithName ("Spectrum");

    EXPECT_EQ ((double) tree["targetLufs"], -23.0);
    EXPECT_EQ ((double) tree["waveformWindow"], 5.0);
    EXPECT_EQ ((int) spectrum["avg"], 2);          // the preset's own workflow
    EXPECT_EQ ((double) spectrum["hold"], 5.0);
    EXPECT_EQ ((int) spectrum["lens"], 3);         // the current tools, kept
    EXPECT_TRUE ((bool) spectrum["mask"]);
    EXPECT_FALSE ((bool) spectrum["showPeakHold"]);
    EXPECT_EQ ((int) spectrum["activeRef"], 1);
    // The references are compared as a whole subtree, so every ref child and its order must carry
    // over unchanged.
    EXPECT_TRUE (spectrum.getChildWithName ("refs").isEquivalentTo (current.getChildWithName ("refs")));

    // Without a pane, only the preset's own figures.
    EXPECT_FALSE (Presets::toTree (broadcast, {}).getChildWithName ("Spectrum").hasProperty ("lens"));
}

TEST (Presets, FilesRoundTripAndDamagedOnesAreRefused)
{
    const ScratchFolder scratch;
    const auto file = scratch.file ("Night Session.kpxpreset");
    const auto state = juce::ValueTree ("KorvelState").setProperty ("targetLufs", -9.0, nullptr);

    ASSERT_TRUE (Presets::write (file, state));
    const auto read = Presets::read (file);
    // The name comes from the file: "Night Session.kpxpreset" gives "Night Session", although the
    // written state held no presetName.
    EXPECT_EQ (read["presetName"].toString(), "Night Session");
    EXPECT_EQ ((double) read["targetLufs"], -9.0);

    const auto garbage = scratch.file ("garbage.kpxpreset");
    garbage.replaceWithText ("not a tree");
    const auto huge = scratch.file ("huge.kpxpreset");
    huge.replaceWithData (juce::MemoryBlock (16).getData(), 16);
    // After a 16-byte write the file is grown to one byte past Presets::maxFileBytes, so this case
    // differs from the others by its size.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) Presets::maxFileBytes + 1);

    // The list covers text that is no tree, an oversized file, a folder, a missing path and a
    // default File with an empty path.
    for (const auto& bad : { garbage, huge, scratch.folder, scratch.file ("missing.kpxpreset"), juce::File() })
        EXPECT_FALSE (Presets::read (bad).isValid()) << bad.getFullPathName();

    // Writing fails both for an empty path and for an invalid default tree.
    EXPECT_FALSE (Presets::write (juce::File(), state));
    EXPECT_FALSE (Presets::write (scratch.file ("x.kpxpreset"), {}));
}

TEST (Presets, FactoryPresetsSetTheWorkflowAndKeepTheReferences)
{
    // win, avg and hold are the exact button captions; view is the vector scope's view mode as an
    // int.
    struct Case { int id; float target; const char* win; int view; const char* avg; const char* hold; };
    const Case cases[] = {
        { 1, -14.0f, "WIN: 2S", 1, "AVG: MED", "HOLD: 3S" },
        { 2, -23.0f, "WIN: 5S", 0, "AVG: SLOW", "HOLD: 5S" },
        { 3, -16.0f, "WIN: 2S", 0, "AVG: MED", "HOLD: 3S" },
        { 4, -9.0f, "WIN: 2S", 1, "AVG: FAST", "HOLD: 1S" },
    };

    // Menu ids 1 to 4 map to presets[0] to presets[3]: id 2 expects BROADCAST's -23 target, and id
    // 4 expects CLUB's -9.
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
        // Each case starts from an editor that has already been changed: a reference snapshot, the
        // mask turned on and a starred preset caption. The checks then show what the preset keeps,
        // what it sets, and that the star clears.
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
        // Exactly one reference slot remains, the snapshot set above, neither replaced nor
        // duplicated.
        EXPECT_EQ (spectrum.getReferences().slots.size(), 1u);
        EXPECT_TRUE (spectrum.getViewState().showMask);
        // The preset must also reach the processor's persistent state, not just the on-screen
        // meter.
        EXPECT_EQ ((double) processor.getPersistentState()["targetLufs"], (double) c.target);
    }

    // Dismissed, or an id nobody made: nothing.
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    const auto before = processor.getPersistentState();
    // Neither id may change the persistent state, which is compared with the snapshot taken
    // before.
    open.editor.handlePresetMenuResult (0);
    open.editor.handlePresetMenuResult (99);
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (before));
}

// Round trip through the editor: every setting saved by one processor comes back in a fresh one,
// damaged files leave the state untouched, and onSaveFailed reports a failure only when a path was
// actually given.
TEST (Presets, FilesRoundTripEverySettingAndBadFilesChangeNothing)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("Loud Club Night.kpxpreset");
    juce::ValueTree saved;

    {
        // The first processor lives only in this block, so the load below can draw on nothing but
        // the file.
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        OpenEditor open (processor);
        setEverything (open.editor, processor);
        ASSERT_TRUE (open.editor.savePresetTo (file));
        // Snapshot taken after saving, for the final equality check once presetName is added.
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
    // Half of a real preset file: it starts as a valid stream but is cut off mid-tree.
    ASSERT_TRUE (truncated.replaceWithData (whole.getData(), whole.getSize() / 2));

    // A tree nested far deeper than any state (the framework's own reader would recurse
    // until the stack ran out on a deep enough one).
    const auto deep = scratch.folder.getChildFile ("deep.kpxpreset");
    {
        juce::ValueTree root ("KorvelState");
        auto node = root;
        // 200 nested Spectrum nodes, which the load must refuse; treeBlobOf gives the framework's
        // binary form, so only the nesting is wrong.
        for (int depth = 0; depth < 200; ++depth)
        {
            juce::ValueTree child ("Spectrum");
            node.appendChild (child, nullptr);
            node = child;
        }
        const auto bytes = treeBlobOf (root);
        ASSERT_TRUE (deep.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // The state is compared with the untouched snapshot after every refused load, so any bad file
    // that changed something fails at once.
    for (const auto& bad : { garbage, truncated, deep, scratch.folder, scratch.folder.getChildFile ("missing.kpxpreset"), juce::File() })
    {
        EXPECT_FALSE (editor.loadPresetFrom (bad)) << bad.getFullPathName();
        EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (untouched));
    }

    // A dismissed dialog writes and tells nothing; a place that cannot be written tells
    // the user once; a missing folder is made.
    std::vector<juce::String> told;
    // Each report is recorded as "title: message", so the size of told shows how often the user
    // would be told.
    editor.onSaveFailed = [&] (const juce::String& title, const juce::String& message) { told.push_back (title + ": " + message); };
    EXPECT_FALSE (editor.savePresetTo (juce::File()));
    EXPECT_TRUE (told.empty());
    // A path under a regular file cannot be made into a folder, which makes this write fail.
    const auto underAFile = garbage.getChildFile ("club.kpxpreset");
    EXPECT_FALSE (editor.savePresetTo (underAFile));
    ASSERT_EQ (told.size(), 1u);
    EXPECT_TRUE (told[0].startsWith ("Preset not saved: The preset could not be saved to " + underAFile.getFullPathName()));
    // The Documents folder does not exist yet; the save creates it and reports nothing, so told
    // stays at one entry.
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
        // "mix v1.2" has a dot but not the preset extension, so it still gets one; the upper-case
        // extension is recognised and kept as typed.
        EXPECT_TRUE (editor.savePresetTo (scratch.folder.getChildFile (typed)));
        EXPECT_TRUE (scratch.folder.getChildFile (written).existsAsFile()) << typed;
    }

    // No file without the extension is left behind next to the renamed one.
    EXPECT_FALSE (scratch.folder.getChildFile ("myclub").exists());
    EXPECT_TRUE (scratch.folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + Presets::fileExtension)
                     .contains (scratch.folder.getChildFile ("myclub.kpxpreset")));

    ASSERT_TRUE (editor.loadPresetFrom (file));
    expectEverything (editor, processor);
    EXPECT_EQ (processor.getPersistentState()["presetName"].toString(), "Loud Club Night");
    // setProperty adds the name to saved and returns it, so the loaded state must equal the saved
    // one plus the name taken from the file.
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (saved.setProperty ("presetName", "Loud Club Night", nullptr)));
}
