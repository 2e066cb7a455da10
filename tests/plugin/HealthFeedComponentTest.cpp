/*
 * Paints the health feed offscreen and checks its heights, age texts, colours and row layout pixel
 * by pixel against the diagram below. paintFeed builds the component at its preferred width,
 * snapshots it and keeps the image. The tests then count matching pixels inside rectangles taken
 * from the diagram's 12-pixel margins, 20-high title and 24-high rows. The last tests drive the
 * panel's timer with an injected clock to check that ages move while it is open, and check that
 * long text wraps clear of the age column.
 */
#include "plugin/HealthFeedComponent.h"
#include "plugin/KorvelLookAndFeel.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

/*  The panel at 340 x H:

      12 +-----------------------------------------------------+
         | MIX HEALTH FEED                                     |   title, 20 high
      32 | o  finding text ......................     12s ago  |   rows of 24
      56 | o  ...                                      1m ago  |
         +-----------------------------------------------------+ H - 12
            ^ dot at x 20              age column x 276 ... 328
*/
namespace
{
    using Finding = HealthMonitor::Finding;

    // Any pixel that differs from this counts as drawn ink.
    constexpr juce::uint32 background = 0xFF141418;
    // Left margin 12 plus the 316-wide content, less the 52-wide age column, gives x 276, the
    // column's left edge in the diagram.
    constexpr int ageColumnX = 12 + 316 - 52;

    // The findings are taken by value so that they can be moved into the component.
    juce::Image paintFeed (std::vector<Finding> findings, juce::int64 openedAtMs, int height)
    {
        HealthFeedComponent feed (std::move (findings), openedAtMs);
        feed.setSize (HealthFeedComponent::preferredWidth, height);
        auto image = viewtesting::snapshot (feed);
        viewtesting::keepImage (image, "health-feed");
        return image;
    }

    bool isBright (juce::Colour c) { return c.getBrightness() > 0.8f; }
}

TEST (HealthFeedComponent, HeightForTheFindingsItShows)
{
    // The heights fit 34 plus 26 per row: two rows give 34 + 52 = 86 and eight give 242. They are
    // never below 70, which also covers the empty feed, and never above 260, so nine rows already
    // reach the cap.
    const std::pair<int, int> cases[] = { { 0, 70 }, { 1, 70 }, { 2, 86 }, { 8, 242 }, { 9, 260 }, { 20, 260 }, { 200, 260 } };

    for (const auto& [count, height] : cases)
        EXPECT_EQ (HealthFeedComponent::heightFor (count), height) << count;
}

TEST (HealthFeedComponent, AgesAtTheMomentOfOpening)
{
    // Each age is opened minus before. Under one second, or a stamp later than opening, reads
    // "now". Seconds truncate, so 59,900 reads 59s. From 60 s on, whole minutes truncate too:
    // 119,999 reads 1m and 185,000 reads 3m. Just under two hours still reads in minutes, as 119m.
    constexpr juce::int64 opened = 1'000'000;
    const std::pair<juce::int64, const char*> cases[] = {
        { 500, "now" },        { 999, "now" },          { -2000, "now" },  // stamped after opening
        { 1000, "1s ago" },    { 12'000, "12s ago" },   { 59'900, "59s ago" },
        { 60'000, "1m ago" },  { 119'999, "1m ago" },   { 185'000, "3m ago" },
        { 7'200'000 - 1, "119m ago" },
    };

    for (const auto& [before, text] : cases)
        EXPECT_EQ (HealthFeedComponent::ageText (opened, opened - before), text) << before;
}

TEST (HealthFeedComponent, EmptyLogSaysAllClearInGreen)
{
    const auto image = paintFeed ({}, 0, HealthFeedComponent::heightFor (0));
    const auto green = KorvelLookAndFeel::severityColour (Severity::none);

    // (2, 2) lies inside the 12-pixel margin, so only the background is there.
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), background);
    EXPECT_GT (viewtesting::countPixels (image, { 12, 12, 316, 20 }, isBright), 40);   // the title

    // The green line sits under the title, as wide as its text.
    const juce::Rectangle<int> line (12, 32, 316, 24);
    // The test allows for antialiasing: a pixel counts if it is close to the no-severity green
    // within 90, with enough green and a red ceiling so that white title pixels do not count.
    const auto isGreen = [green] (juce::Colour c) { return c.getGreen() > 0x80 && viewtesting::near (c.withAlpha (1.0f), green, 90) && c.getRed() < 0x90; };
    EXPECT_GT (viewtesting::countPixels (image, line, isGreen), 40);
    // The band below the first row, y 56 to 70, holds no green, so the all-clear line is drawn
    // only in that row.
    EXPECT_EQ (viewtesting::countPixels (image, { 0, 56, 340, 14 }, isGreen), 0);

    int rightmost = 0;
    for (int y = line.getY(); y < line.getBottom(); ++y)
        for (int x = line.getX(); x < line.getRight(); ++x)
            if (isGreen (image.getPixelAt (x, y)))
                rightmost = std::max (rightmost, x);

    // The rightmost green pixel must sit near 12 plus the 12 px width of allClearText, which shows
    // the line is as wide as its text rather than the whole row.
    const auto textWidth = juce::Font (12.0f).getStringWidthFloat (juce::CharPointer_UTF8 (HealthFeedComponent::allClearText));
    EXPECT_NEAR ((float) rightmost, 12.0f + textWidth, 3.0f);
}

TEST (HealthFeedComponent, RowsNewestFirstWithDots)
{
    // A 100 px panel shows 56 px of rows: two of 24 and the top of the third.
    std::vector<Finding> findings { { Severity::critical, "Newest", 10'000 }, { Severity::warning, "Older", 9'000 }, { Severity::information, "Oldest", 1'000 } };
    // With opening at 10,000, the newest finding reads "now" and the one stamped 9,000 reads "1s
    // ago".
    const auto image = paintFeed (findings, 10'000, 100);

    // Each dot is 8 px into the row from the 12-pixel margin and half a 24-pixel row down: row 0
    // holds the critical red and row 1 the warning amber.
    const auto dotAt = [&] (int row) { return image.getPixelAt (12 + 8, 32 + 24 * row + 12); };
    EXPECT_EQ (dotAt (0).getARGB(), 0xFFD23B2Eu);
    EXPECT_EQ (dotAt (1).getARGB(), 0xFFE8A33Du);
    // y 88 to 100 is the bottom margin (100 - 12). The third row starts at 80 and shows only its
    // top 8 px, and nothing of it spills below 88.
    EXPECT_EQ (viewtesting::countPixels (image, { 0, 88, 340, 12 }, [] (juce::Colour c) { return c.getARGB() != background; }), 0);

    // Ages in their column, clear of the scroll bar: "now" for the newest, "1s ago" for the next.
    const auto isAgeGrey = [] (juce::Colour c) { return c.getARGB() != background && ! isBright (c); };
    // The age boxes start 8 px left of the column; grey, non-bright ink in both rows shows both
    // ages are drawn.
    EXPECT_GT (viewtesting::countPixels (image, { ageColumnX - 8, 32, 52, 24 }, isAgeGrey), 10);
    EXPECT_GT (viewtesting::countPixels (image, { ageColumnX - 8, 56, 52, 24 }, isAgeGrey), 10);
    EXPECT_GT (viewtesting::countPixels (image, { 28, 32, 100, 24 }, isBright), 20);
}

TEST (HealthFeedComponent, ScrollsThroughEveryKeptFinding)
{
    std::vector<Finding> findings;

    // Times fall as i rises, so the last finding is the oldest; it is the only critical one, which
    // makes it easy to find once scrolled to.
    for (int i = 0; i < HealthMonitor::maxFindings; ++i)
        findings.push_back ({ i == HealthMonitor::maxFindings - 1 ? Severity::critical : Severity::information,
                              "Finding " + juce::String (i), 1000 * (HealthMonitor::maxFindings - i) });

    HealthFeedComponent feed (findings, 1'000'000);
    feed.setSize (HealthFeedComponent::preferredWidth, HealthFeedComponent::heightFor (findings));
    // maxFindings rows exceed the cap, so the panel stops at 260.
    EXPECT_EQ (feed.getHeight(), 260);

    // The list holds every row; the viewport shows its top and scrolls to its end.
    auto& viewport = feed.getViewport();
    // The inner list is sized for every row at 24 each, independent of the panel's capped height.
    EXPECT_EQ (feed.getList().getHeight(), 24 * HealthMonitor::maxFindings);
    EXPECT_TRUE (viewport.canScrollVertically());

    viewport.setViewPosition (0, feed.getList().getHeight());
    const auto image = viewtesting::snapshot (feed);
    viewtesting::keepImage (image, "health-feed-scrolled");

    // The oldest (last) row, a critical one, is in view at the bottom.
    const auto red = juce::Colour (0xFFD23B2E);
    // The bottom row spans 260 - 12 - 24 = 224 down to the bottom margin, at x 12 to 32 over its
    // dot.
    const auto bottomRow = juce::Rectangle<int> (12, 260 - 12 - 24, 20, 24);
    EXPECT_GT (viewtesting::countPixels (image, bottomRow, [red] (juce::Colour c) { return viewtesting::near (c, red, 8); }), 20);
}

TEST (HealthFeedComponent, ActiveFindingsHeadTheListAndAgesMoveWhileOpen)
{
    juce::int64 nowMs = 100'000;
    const std::vector<Finding> logged { { Severity::warning, "Stereo balance leaning left", 95'000 } };
    const std::vector<Finding> active { { Severity::critical, "True peak -0.2 dBTP", 0 } };

    // The clock lambda captures nowMs by reference, so moving nowMs later is what the timer reads.
    HealthFeedComponent feed (logged, nowMs, active, [&nowMs] { return nowMs; });
    feed.setSize (HealthFeedComponent::preferredWidth, HealthFeedComponent::heightFor (logged, active));
    // One logged and one active finding give two rows: 26 × 2 + 34 = 86.
    EXPECT_EQ (feed.getHeight(), 26 * 2 + 34);

    const auto image = viewtesting::snapshot (feed);
    viewtesting::keepImage (image, "health-feed-active");

    // The active finding is the first row, its dot and its ACTIVE tag red.
    const auto red = juce::Colour (0xFFD23B2E);
    const auto isRed = [red] (juce::Colour c) { return viewtesting::near (c, red, 60) && c.getRed() > 0x90; };
    // The active finding heads the list. Its age column holds a red tag instead of an age, and the
    // logged warning follows in amber.
    EXPECT_EQ (image.getPixelAt (12 + 8, 32 + 12).getARGB(), red.getARGB());
    EXPECT_GT (viewtesting::countPixels (image, { ageColumnX, 32, 52, 24 }, isRed), 10);
    EXPECT_EQ (image.getPixelAt (12 + 8, 32 + 24 + 12).getARGB(), 0xFFE8A33Du);

    // Five seconds on, the log's age reads 10 s.
    EXPECT_EQ (feed.getList().getNowMs(), 100'000);
    nowMs += 5'000;
    // timerCallback is called directly as a single tick. It picks up 105,000, and 105,000 - 95,000
    // gives "10s ago".
    feed.timerCallback();
    EXPECT_EQ (feed.getList().getNowMs(), 105'000);
    EXPECT_EQ (HealthFeedComponent::ageText (feed.getList().getNowMs(), logged[0].timeMs), "10s ago");
}

TEST (HealthFeedComponent, LongTextWrapsBeforeTheAgeColumn)
{
    // Two lines of advice: the row grows by a line and the panel with it; none of the
    // text runs into the age column.
    const juce::String longText = "Low end out of phase between the channels: check the bass polarity";
    // linesFor counts wrapped lines and stops at maxLines, however long the text is.
    ASSERT_EQ (HealthFeedComponent::linesFor (longText), 2);
    EXPECT_EQ (HealthFeedComponent::linesFor ("Mix health: OK"), 1);
    EXPECT_EQ (HealthFeedComponent::linesFor (juce::String::repeatedString ("Wide finding text ", 30)), HealthFeedComponent::maxLines);

    const std::vector<HealthMonitor::Finding> findings { { Severity::warning, longText, 0 } };
    const int height = HealthFeedComponent::heightFor (findings);
    // Each extra line adds 13 to its row, so one finding with two lines gives 26 + 13 + 34 = 73.
    EXPECT_EQ (height, 26 + 13 + 34);
    EXPECT_EQ (HealthFeedComponent::heightFor ({ { Severity::warning, longText, 0 }, { Severity::information, longText, 0 } }), 26 * 2 + 13 * 2 + 34);

    const auto image = paintFeed (findings, 185'000, height);
    // The second line sits at y 45 (32 + 13). It runs from the text's x 28 to the age column at
    // 276, 248 wide. Opening at 185,000 makes the age "3m ago", which is grey, so no bright pixel
    // may appear right of the column.
    const juce::Rectangle<int> firstLine (12, 32, 316, 24), secondLine (28, 45, 248, 13);
    EXPECT_EQ (viewtesting::countPixels (image, firstLine.withLeft (ageColumnX), isBright), 0);
    EXPECT_GT (viewtesting::countPixels (image, firstLine.withRight (ageColumnX), isBright), 20);
    EXPECT_GT (viewtesting::countPixels (image, secondLine, isBright), 20);
}
