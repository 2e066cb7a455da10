/*
 * Checks the instance registry on its own: how duplicate and unknown ids are handled, which entry
 * a rename touches, and that snapshots carry each entry's functions. It then checks the
 * process-wide id counter and the registry the processors share, through the processor constructor
 * and destructor. Exact id numbers are checked only in a relaunched child run. The last tests
 * cover how track names rename an entry and how the target function reads the processor's
 * persistent state when it is called.
 */
#include "analysis/InstanceRegistry.h"
#include "plugin/PluginProcessor.h"
#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // The name follows the same "Instance N" pattern the processor's default names use, and
    // getIntegrated returns -id so a test can tell whose function it holds: id 3 reads -3.0f.
    InstanceRegistry::Entry makeEntry (int id)
    {
        InstanceRegistry::Entry entry;
        entry.id = id;
        entry.name = "Instance " + juce::String (id);
        entry.getIntegrated = [id] { return (float) -id; };
        return entry;
    }

    // Keeps the snapshot order, so comparing the result also checks the order of the entries.
    std::vector<int> idsOf (const juce::Array<InstanceRegistry::Entry>& entries)
    {
        std::vector<int> ids;

        for (const auto& entry : entries)
            ids.push_back (entry.id);

        return ids;
    }

    // Only the name is set; an empty name is passed to check how a track without a name is
    // handled.
    juce::AudioProcessor::TrackProperties trackNamed (const juce::String& name)
    {
        juce::AudioProcessor::TrackProperties properties;
        properties.name = name;
        return properties;
    }
}

// Id 4 is added twice, and the expected {7, 9} shows that remove drops every entry with that id.
// Remove and rename of an unknown id leave count and names untouched.
TEST (InstanceRegistry, RemoveKeepsTheOrderOfTheOthersAndIgnoresUnknownIds)
{
    InstanceRegistry registry;

    for (int id : { 4, 7, 4, 9 })
        registry.add (makeEntry (id));

    registry.remove (4);
    EXPECT_EQ (idsOf (registry.snapshot()), (std::vector<int> { 7, 9 }));

    registry.remove (42);
    registry.rename (42, "Nobody");
    EXPECT_EQ (registry.count(), 2);
    EXPECT_EQ (registry.snapshot()[0].name, "Instance 7");
}

// With two entries sharing id 2, only the earlier one is renamed.
TEST (InstanceRegistry, RenameChangesTheFirstMatchingEntry)
{
    InstanceRegistry registry;
    registry.add (makeEntry (2));
    registry.add (makeEntry (2));

    registry.rename (2, "Bass");

    const auto entries = registry.snapshot();
    EXPECT_EQ (entries[0].name, "Bass");
    EXPECT_EQ (entries[1].name, "Instance 2");
}

// The copies a snapshot returns still hold callable functions that answer for their entry.
TEST (InstanceRegistry, SnapshotCarriesTheFunctions)
{
    InstanceRegistry registry;
    registry.add (makeEntry (3));

    const auto entries = registry.snapshot();
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ (entries[0].getIntegrated(), -3.0f);
}

// Ids are process-wide, so the exact numbers are checked in a child run of this
// program in which no other processor was ever created.
TEST (InstanceIds, FirstInstancesInAProcessAreNumberedFromOne)
{
    // The parent run relaunches this executable filtered to this one test with the fresh-run flag,
    // and the child runs the body below. Both the exit code and the gtest summary are checked, so
    // a child that ran no test also fails.
    if (! isFreshProcessRun())
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { getTestExecutablePath(),
                                                      "--gtest_filter=InstanceIds.FirstInstancesInAProcessAreNumberedFromOne",
                                                      freshProcessFlag }));
        const auto output = child.readAllProcessOutput();
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    // Processors share one registry, so the first processor's snapshot lists both, in creation
    // order.
    auto first = std::make_unique<NimbrelAudioProcessor>();
    auto second = std::make_unique<NimbrelAudioProcessor>();
    EXPECT_EQ (first->instanceId, 1);
    EXPECT_EQ (second->instanceId, 2);
    EXPECT_EQ (idsOf (first->registry->snapshot()), (std::vector<int> { 1, 2 }));
    EXPECT_EQ (first->registry->snapshot()[1].name, "Instance 2");

    // Destroying a processor removes only its own entry; the next id is 3, so id 1 is not handed
    // out again.
    first.reset();
    EXPECT_EQ (idsOf (second->registry->snapshot()), (std::vector<int> { 2 }));

    NimbrelAudioProcessor third;
    EXPECT_EQ (third.instanceId, 3);
    EXPECT_EQ (idsOf (third.registry->snapshot()), (std::vector<int> { 2, 3 }));
}

// Earlier processors in this process may have used ids, so only differences from the first id are
// checked.
TEST (InstanceIds, AreConsecutiveAndNeverReused)
{
    auto a = std::make_unique<NimbrelAudioProcessor>();
    auto b = std::make_unique<NimbrelAudioProcessor>();
    auto c = std::make_unique<NimbrelAudioProcessor>();
    const int first = a->instanceId;

    EXPECT_EQ (b->instanceId, first + 1);
    EXPECT_EQ (c->instanceId, first + 2);
    EXPECT_EQ (a->registry->count(), 3);

    b.reset();
    const auto entries = a->registry->snapshot();
    EXPECT_EQ (idsOf (entries), (std::vector<int> { first, first + 2 }));
    EXPECT_EQ (entries[1].name, "Instance " + juce::String (first + 2));

    NimbrelAudioProcessor d;
    EXPECT_EQ (d.instanceId, first + 3);
}

// After the only processor is destroyed, a new one's registry holds just its own id, with no entry
// left over from before.
TEST (InstanceIds, RegistryLivesWithTheLastProcessor)
{
    {
        NimbrelAudioProcessor only;
        EXPECT_EQ (only.registry->count(), 1);
    }

    NimbrelAudioProcessor later;
    EXPECT_EQ (idsOf (later.registry->snapshot()), (std::vector<int> { later.instanceId }));
}

TEST (InstanceRegistration, TrackNamesRenameTheEntry)
{
    NimbrelAudioProcessor first, second;

    second.updateTrackProperties (trackNamed ("Bass"));
    // An empty track name brings the default "Instance N" name back rather than leaving it blank;
    // the second processor's entry sits at index 1 because it was created second.
    second.updateTrackProperties (trackNamed ({}));
    first.updateTrackProperties (trackNamed ({}));

    const auto entries = first.registry->snapshot();
    EXPECT_EQ (entries[0].name, "Instance " + juce::String (first.instanceId));
    EXPECT_EQ (entries[1].name, "Bass");

    second.updateTrackProperties (trackNamed ("Drums"));
    EXPECT_EQ (first.registry->snapshot()[1].name, "Drums");
}

// The entry is copied before the state changes and still reads the new target, so getTarget reads
// the state each time it is called. Without a targetLufs property it reads -14, and both a number
// and a numeric string are accepted.
TEST (InstanceRegistration, TargetComesFromThePersistentState)
{
    NimbrelAudioProcessor processor;
    auto entry = processor.registry->snapshot()[0];
    ASSERT_TRUE (entry.getTarget && entry.getIntegrated && entry.getTruePeak && entry.getCorrelation);

    EXPECT_EQ (entry.getTarget(), -14.0f);

    processor.setPersistentState (juce::ValueTree ("KorvelState"));
    EXPECT_EQ (entry.getTarget(), -14.0f);

    processor.setPersistentState (juce::ValueTree ("KorvelState").setProperty ("targetLufs", -23.0, nullptr));
    EXPECT_EQ (entry.getTarget(), -23.0f);

    processor.setPersistentState (juce::ValueTree ("KorvelState").setProperty ("targetLufs", "-16.5", nullptr));
    EXPECT_EQ (entry.getTarget(), -16.5f);
}
