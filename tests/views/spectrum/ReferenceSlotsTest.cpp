#include "support/AllocationGuard.h"
#include "views/spectrum/ReferenceClearUndo.h"
#include "views/spectrum/ReferenceSlots.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    std::vector<float> flat (float level, size_t size = 480) { return std::vector<float> (size, level); }

    bool bitIdentical (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
    }

    juce::ValueTree refEntry (const juce::var& name, const juce::var& n, const juce::var& data)
    {
        juce::ValueTree ref ("ref");
        if (! name.isVoid()) ref.setProperty ("name", name, nullptr);
        if (! n.isVoid()) ref.setProperty ("n", n, nullptr);
        if (! data.isVoid()) ref.setProperty ("data", data, nullptr);
        return ref;
    }
}

TEST (ReferenceSlots, FiveCapturesKeepTheLastFourAndTheNewestIsActive)
{
    ReferenceSlots refs;

    for (int i = 0; i < 5; ++i)
    {
        refs.add (flat ((float) -i), "SNAPSHOT " + juce::String (i));
        EXPECT_EQ (refs.activeRef, std::min (i, 3));
    }

    ASSERT_EQ (refs.slots.size(), 4u);
    EXPECT_EQ (refs.slots.front().name, "SNAPSHOT 1");
    EXPECT_EQ (refs.slots.back().name, "SNAPSHOT 4");
    EXPECT_EQ (refs.getActive()->data[0], -4.0f);

    EXPECT_TRUE (refs.select (0));
    EXPECT_EQ (refs.getActive()->name, "SNAPSHOT 1");
    EXPECT_FALSE (refs.select (4));
    EXPECT_FALSE (refs.select (-1));
    EXPECT_EQ (refs.activeRef, 0);

    refs.clear();
    EXPECT_TRUE (refs.slots.empty());
    EXPECT_EQ (refs.activeRef, -1);
    EXPECT_EQ (refs.getActive(), nullptr);
    EXPECT_TRUE (refs.corridorMin.empty());
}

TEST (ReferenceSlots, CorridorSpansTheReferencesOfTheFirstOnesSize)
{
    ReferenceSlots refs;
    refs.add (flat (-20.0f), "A");
    EXPECT_TRUE (refs.corridorMin.empty());   // one reference: no corridor

    auto second = flat (-30.0f);
    second[7] = -5.0f;
    refs.add (second, "B");
    refs.add (flat (-90.0f, 100), "short");   // another size: skipped
    ASSERT_EQ (refs.corridorMin.size(), 480u);
    EXPECT_EQ (refs.corridorMin[0], -30.0f);
    EXPECT_EQ (refs.corridorMax[0], -20.0f);
    EXPECT_EQ (refs.corridorMax[7], -5.0f);
    EXPECT_EQ (refs.corridorMin[7], -20.0f);
}

TEST (ReferenceSlots, StateRoundTripIsBitExact)
{
    ReferenceSlots refs;
    juce::Random random (3);
    std::vector<float> odd (480);
    for (auto& v : odd)
        v = (random.nextFloat() - 0.5f) * 200.0f;
    odd[0] = -0.0f;
    odd[1] = std::numeric_limits<float>::denorm_min();
    odd[2] = std::numeric_limits<float>::infinity();

    refs.add (odd, juce::String (juce::CharPointer_UTF8 ("MIX \xe2\x80\x94 FINAL")));
    refs.add (flat (-42.5f), "SNAPSHOT");
    refs.add ({}, "EMPTY");

    ReferenceSlots restored;
    restored.restoreFromTree (refs.toTree());
    ASSERT_EQ (restored.slots.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (restored.slots[i].name, refs.slots[i].name);
        EXPECT_TRUE (bitIdentical (restored.slots[i].data, refs.slots[i].data)) << i;
    }

    // The stored form: "n" and the framework's base-64 of the little-endian bytes.
    const auto entry = refs.toTree().getChild (1);
    EXPECT_EQ ((int) entry["n"], 480);
    EXPECT_TRUE (entry["data"].toString().startsWith ("1920."));
}

TEST (ReferenceSlots, DamagedEntriesRestoreSafely)
{
    const auto good = ReferenceSlots::encode (flat (-12.0f, 4));

    struct Case { const char* what; juce::ValueTree entry; size_t size; float first; };
    const Case cases[] = {
        { "complete", refEntry ("X", 4, good), 4, -12.0f },
        { "n below the data", refEntry ("X", 2, good), 2, -12.0f },
        { "data shorter than n", refEntry ("X", 6, good), 6, 0.0f },
        { "no data", refEntry ("X", 5, {}), 5, 0.0f },
        { "undecodable data", refEntry ("X", 3, "not base64"), 3, 0.0f },
        { "n zero", refEntry ("X", 0, good), 0, 0.0f },
        { "n negative", refEntry ("X", -7, good), 0, 0.0f },
        { "n missing", refEntry ("X", {}, good), 0, 0.0f },
        { "n as text", refEntry ("X", "4", good), 4, -12.0f },
        { "n as NaN", refEntry ("X", std::numeric_limits<double>::quiet_NaN(), good), 0, 0.0f },
        // "n" beyond its data and beyond a display grid is believed only as far as the data goes.
        { "huge n with data", refEntry ("X", std::numeric_limits<int>::max(), good), 4, -12.0f },
        { "huge n as a double", refEntry ("X", 1.0e300, good), 4, -12.0f },
        { "huge n without data", refEntry ("X", 1 << 30, {}), 0, 0.0f },
        // A declared byte count the characters cannot hold is refused before any block is sized.
        { "declared bytes beyond the text", refEntry ("X", 4, "2000000000.ABCD"), 4, 0.0f },
        { "negative declared bytes", refEntry ("X", 4, "-16.ABCDEFGHIJKLMNOPQRSTU"), 4, 0.0f },
        { "no name", refEntry ({}, 4, good), 4, -12.0f },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree refsTree ("refs");
        refsTree.appendChild (c.entry, nullptr);

        ReferenceSlots refs;
        AllocationGuard guard;
        refs.restoreFromTree (refsTree);
        EXPECT_LT (guard.getAllocatedBytes(), 64 * 1024) << c.what;

        ASSERT_EQ (refs.slots.size(), 1u) << c.what;
        EXPECT_EQ (refs.slots[0].data.size(), c.size) << c.what;
        if (c.size > 0)
        {
            EXPECT_EQ (refs.slots[0].data[0], c.first) << c.what;
        }
    }

    // Six entries of any type restore six slots; no refs child clears them all.
    juce::ValueTree six ("refs");
    for (int i = 0; i < 6; ++i)
        six.appendChild (juce::ValueTree (i % 2 == 0 ? "ref" : "other").setProperty ("n", 1, nullptr), nullptr);
    ReferenceSlots refs;
    refs.restoreFromTree (six);
    EXPECT_EQ (refs.slots.size(), 6u);
    refs.restoreFromTree (juce::ValueTree());
    EXPECT_TRUE (refs.slots.empty());
}

TEST (ReferenceSlots, ToneMatchDifferencesAreClampedToTwentyFourDecibels)
{
    // mid 100, 2 px per dB: +6 dB is 12 px up; beyond ±24 dB the edges.
    const std::pair<float, float> cases[] = { { 0.0f, 100.0f }, { 6.0f, 88.0f }, { -12.0f, 124.0f }, { 24.0f, 52.0f },
                                              { 40.0f, 52.0f }, { -100.0f, 148.0f } };
    for (const auto& [difference, y] : cases)
        EXPECT_FLOAT_EQ (ReferenceSlots::toneMatchY (difference, 100.0f, 2.0f), y) << difference;
}

TEST (ReferenceClearUndo, OffersWhatWasClearedForFiveSecondsOnce)
{
    ReferenceSlots two;
    two.add (std::vector<float> (480, -30.0f), "ONE");
    two.add (std::vector<float> (480, -40.0f), "TWO");
    two.select (0);

    struct Step { juce::int64 offeredAtMs, takenAtMs; bool restored; };
    const Step steps[] = {
        { 1000, 1000, true },    // at once
        { 1000, 5999, true },    // just inside five seconds
        { 1000, 6000, false },   // five seconds on: gone
        { 1000, 999, false },    // a clock that went back offers nothing
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.takenAtMs);
        ReferenceClearUndo undo;
        undo.offer ({ two, true, true }, step.offeredAtMs);
        EXPECT_EQ (undo.isOffered (step.takenAtMs), step.restored);

        const auto taken = undo.take (step.takenAtMs);
        ASSERT_EQ (taken.has_value(), step.restored);
        EXPECT_FALSE (undo.isOffered (step.takenAtMs));   // once only

        if (taken.has_value())
        {
            ASSERT_EQ (taken->references.slots.size(), 2u);
            EXPECT_EQ (taken->references.slots[1].name, "TWO");
            EXPECT_EQ (taken->references.activeRef, 0);
            EXPECT_TRUE (taken->showReference && taken->showDelta);
        }
    }

    // Nothing to bring back is not offered; a withdrawn offer is gone.
    ReferenceClearUndo undo;
    undo.offer ({ ReferenceSlots(), true, false }, 0);
    EXPECT_FALSE (undo.isOffered (0));
    undo.offer ({ two, false, false }, 0);
    undo.withdraw();
    EXPECT_FALSE (undo.take (1).has_value());
}
