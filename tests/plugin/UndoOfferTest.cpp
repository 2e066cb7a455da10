/*
 * Checks how UndoOffer handles one pending action. An offer opens at its start time for openMs,
 * take runs the action once while it is open, and expire closes a lapsed offer without running it.
 * A newer offer replaces the older one, whose action never runs.
 */
#include "plugin/UndoOffer.h"

#include <gtest/gtest.h>

TEST (UndoOffer, OpenForAFewSecondsTakenOnceReplacedByANewerAction)
{
    UndoOffer offer;
    int undone = 0;

    EXPECT_FALSE (offer.isOpen (0));
    EXPECT_FALSE (offer.take (0));

    offer.offer ("RESET", [&undone] { ++undone; }, 1000);
    EXPECT_EQ (offer.getChipText(), "UNDO RESET");

    // The window is half-open: open from the start time up to, but not including, start plus
    // openMs.
    const std::pair<juce::int64, bool> open[] = { { 999, false }, { 1000, true }, { 1000 + UndoOffer::openMs - 1, true },
                                                  { 1000 + UndoOffer::openMs, false } };

    for (const auto& [nowMs, isOpen] : open)
        EXPECT_EQ (offer.isOpen (nowMs), isOpen) << nowMs;

    EXPECT_FALSE (offer.expire (2000));
    EXPECT_TRUE (offer.take (2000));
    EXPECT_FALSE (offer.take (2001));
    EXPECT_EQ (undone, 1);

    // A newer action replaces the offer; an offer past its time closes without running.
    offer.offer ("CLR", [&undone] { undone += 10; }, 3000);
    offer.offer ("PRESET", [&undone] { undone += 100; }, 3001);
    EXPECT_EQ (offer.getChipText(), "UNDO PRESET");
    EXPECT_TRUE (offer.expire (3001 + UndoOffer::openMs));
    EXPECT_FALSE (offer.expire (3001 + UndoOffer::openMs));
    EXPECT_FALSE (offer.take (3001 + UndoOffer::openMs));
    EXPECT_EQ (undone, 1);
}
