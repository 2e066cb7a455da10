#include "plugin/Presets.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST (Presets, FactoryPresetTakesOverTheSpectrumToolsAndReferences)
{
    juce::ValueTree current ("Spectrum");
    current.setProperty ("avg", 0, nullptr).setProperty ("hold", 9.0, nullptr).setProperty ("lens", 3, nullptr)
           .setProperty ("mask", true, nullptr).setProperty ("showRef", true, nullptr).setProperty ("delta", true, nullptr)
           .setProperty ("showPeakHold", false, nullptr).setProperty ("activeRef", 1, nullptr);
    juce::ValueTree refs ("refs");
    refs.appendChild (juce::ValueTree ("ref").setProperty ("name", "A", nullptr), nullptr);
    current.appendChild (refs, nullptr);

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
    EXPECT_EQ (read["presetName"].toString(), "Night Session");
    EXPECT_EQ ((double) read["targetLufs"], -9.0);

    const auto garbage = scratch.file ("garbage.kpxpreset");
    garbage.replaceWithText ("not a tree");
    const auto huge = scratch.file ("huge.kpxpreset");
    huge.replaceWithData (juce::MemoryBlock (16).getData(), 16);
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) Presets::maxFileBytes + 1);

    for (const auto& bad : { garbage, huge, scratch.folder, scratch.file ("missing.kpxpreset"), juce::File() })
        EXPECT_FALSE (Presets::read (bad).isValid()) << bad.getFullPathName();

    EXPECT_FALSE (Presets::write (juce::File(), state));
    EXPECT_FALSE (Presets::write (scratch.file ("x.kpxpreset"), {}));
}
