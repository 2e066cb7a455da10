/*
 * Checks the header buttons' float comparison and how the hold, window and averaging buttons step
 * on from, and label, the value they were last shown.
 */
#include "plugin/HeaderButtons.h"

#include <gtest/gtest.h>

#include <limits>

TEST (HeaderButtons, ApproximateEquality)
{
    // 4.0e-7 is about one float step above 5.0, so a one-step difference counts as equal while
    // 0.001 does not; a denormal next to zero also counts as equal, and infinity matches no finite
    // value.
    EXPECT_TRUE (HeaderButtons::approximatelyEqual (5.0f, 5.0f + 4.0e-7f));
    EXPECT_FALSE (HeaderButtons::approximatelyEqual (5.0f, 5.001f));
    EXPECT_TRUE (HeaderButtons::approximatelyEqual (0.0f, 1.0e-39f));
    EXPECT_FALSE (HeaderButtons::approximatelyEqual (std::numeric_limits<float>::infinity(), 1.0e38f));
}

TEST (HeaderButtons, CyclesContinueFromTheValueShown)
{
    HeaderButtons buttons;

    // A restored hold or window that is one of the steps continues from it; any other
    // value continues from the default step.
    const struct { float shown; int nextHold; int nextWindow; } cases[] = {
        { 1.0f, 3, 5 }, { 3.0f, 5, 5 }, { 5.0f, 10, 10 }, { 10.0f, 1, 2 }, { 7.0f, 5, 5 }, { 0.5f, 5, 5 },
    };

    // The expected steps: hold goes 1 to 3 to 5 to 10 and wraps to 1, window goes 5 to 10 and
    // wraps to 2; 7 and 0.5 move on to 5 for both.
    for (const auto& c : cases)
    {
        buttons.showHold (c.shown);
        EXPECT_EQ (buttons.nextHoldSeconds(), c.nextHold) << c.shown;
        buttons.showWindow (c.shown);
        EXPECT_EQ (buttons.nextWindowSeconds(), c.nextWindow) << c.shown;
    }

    // A window far past the int range is labelled with the largest int rather than an overflowed
    // number.
    buttons.showWindow (1.0e30f);
    EXPECT_EQ (buttons.get (EditorLayout::win).getButtonText(), "WIN: 2147483647S");
    buttons.showAveraging (7);
    EXPECT_EQ (buttons.get (EditorLayout::avg).getButtonText(), "AVG: SLOW");
}
