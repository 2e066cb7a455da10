/*
 * Builds registries from entries with fixed readings, paints the instances panel offscreen and
 * checks its heights, status colours, name styling and correlation bars. It also checks how one
 * timer tick picks up instances that were added or renamed. Rows are 50 high below a 32-pixel top
 * band, with 12-pixel margins. paintPanel refreshes before sizing, because the height comes from
 * the row count that getRows reports afterwards.
 */
#include "plugin/InstancesPanelComponent.h"
#include "plugin/KorvelLookAndFeel.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

namespace
{
    using Row = InstancesPanelComponent::Row;

    // Each reading is a lambda returning a captured constant, so the panel reads the same values
    // on every refresh; the target is always -14.
    InstanceRegistry::Entry entry (int id, float integrated = -14.0f, float truePeak = -3.0f, float correlation = 0.5f)
    {
        InstanceRegistry::Entry e;
        e.id = id;
        e.name = "Instance " + juce::String (id);
        e.getIntegrated = [integrated] { return integrated; };
        e.getTruePeak = [truePeak] { return truePeak; };
        e.getCorrelation = [correlation] { return correlation; };
        e.getTarget = [] { return -14.0f; };
        return e;
    }

    juce::Image paintPanel (InstancesPanelComponent& panel)
    {
        panel.refresh();
        panel.setSize (InstancesPanelComponent::preferredWidth, InstancesPanelComponent::heightFor (panel.getRows().size()));
        auto image = viewtesting::snapshot (panel);
        viewtesting::keepImage (image, "instances-panel");
        return image;
    }

    /** Row i's status dot centre: (12 + 8, 32 + 50 i + 12). */
    juce::Colour dotOf (const juce::Image& image, int row) { return image.getPixelAt (20, 32 + 50 * row + 12); }
}

TEST (InstancesPanel, SizesAndStatusColours)
{
    // Heights fit 44 plus 50 per row (one row 94, six rows 344). They are at least 70 when empty
    // and at most 380, so seven or more rows stay at 380.
    const std::pair<int, int> sizes[] = { { 0, 70 }, { 1, 94 }, { 2, 144 }, { 6, 344 }, { 7, 380 }, { 20, 380 } };
    for (const auto& [rows, height] : sizes)
        EXPECT_EQ (InstancesPanelComponent::heightFor (rows), height) << rows;

    struct Case { const char* what; Row row; juce::uint32 colour; };
    // Row fields in order are id, name, integrated, true peak, correlation and target. The green
    // cases sit on the edges the red and amber cases cross: 1.5 LU under target, -1.0 dBTP and
    // -0.2 correlation. A default Row is amber.
    const Case cases[] = {
        { "true peak -0.5", { 1, "a", -14.0f, -0.5f, 0.9f, -14.0f }, 0xFFD23B2E },
        { "correlation -0.3", { 1, "a", -14.0f, -3.0f, -0.3f, -14.0f }, 0xFFD23B2E },
        { "at the boundaries", { 1, "a", -15.5f, -1.0f, 0.9f, -14.0f }, 0xFF3DDC84 },
        { "correlation -0.2", { 1, "a", -14.0f, -3.0f, -0.2f, -14.0f }, 0xFF3DDC84 },
        { "2.1 LU off target", { 1, "a", -16.1f, -3.0f, 0.5f, -14.0f }, 0xFFE8A33D },
        { "no measurement", { 1, "a", -100.0f, -100.0f, 0.0f, -14.0f }, 0xFFE8A33D },
        { "empty functions", Row(), 0xFFE8A33D },
    };

    for (const auto& c : cases)
        EXPECT_EQ (InstancesPanelComponent::statusColour (c.row).getARGB(), c.colour) << c.what;
}

TEST (InstancesPanel, RowsMarkThisInstanceAndOnlyWholeRowsAreDrawn)
{
    InstanceRegistry registry;
    registry.add (entry (1));
    registry.add (entry (2, -14.0f, -0.5f));

    // The second argument is the id of this instance, so row 1 (id 2) is the one marked.
    InstancesPanelComponent panel (registry, 2);
    auto image = paintPanel (panel);
    EXPECT_EQ (panel.getHeight(), 144);
    ASSERT_EQ (panel.getRows().size(), 2);
    // Entry 1 has all-good readings and shows green; entry 2's -0.5 dBTP shows red.
    EXPECT_EQ (dotOf (image, 0).getARGB(), 0xFF3DDC84u);
    EXPECT_EQ (dotOf (image, 1).getARGB(), 0xFFD23B2Eu);

    // The name lines: white for the other instance, the accent for this one (with "  (this)").
    const auto isAccent = [] (juce::Colour c) { return viewtesting::near (c, KorvelLookAndFeel::accent, 40) && c.getGreen() > 0xA0; };
    const auto isWhite = [] (juce::Colour c) { return c.getRed() > 0xC0 && c.getGreen() > 0xC0 && c.getBlue() > 0xC0; };
    // The name lines start 2 px into each row: y 34 for row 0 and 84 (32 + 50 + 2) for row 1.
    EXPECT_GT (viewtesting::countPixels (image, { 28, 34, 200, 20 }, isWhite), 20);
    EXPECT_EQ (viewtesting::countPixels (image, { 28, 34, 200, 20 }, isAccent), 0);
    EXPECT_GT (viewtesting::countPixels (image, { 28, 84, 200, 20 }, isAccent), 20);
    // "Instance 2  (this)" is wider than "Instance 1".
    const auto rightmost = [&] (int top, const std::function<bool (juce::Colour)>& test)
    {
        int right = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = 28; x < 328; ++x)
                if (test (image.getPixelAt (x, y)))
                    right = std::max (right, x);
        return right;
    };
    // The "  (this)" suffix must push the accent name at least 25 px further right than the plain
    // name.
    EXPECT_GT (rightmost (84, isAccent), rightmost (34, isWhite) + 25);

    // Seven instances: 380 high, six rows drawn, the seventh not.
    for (int id = 3; id <= 7; ++id)
        registry.add (entry (id));
    image = paintPanel (panel);
    EXPECT_EQ (panel.getHeight(), 380);
    EXPECT_EQ (dotOf (image, 5).getARGB(), 0xFF3DDC84u);
    // From y 332 (32 + 6 × 50) down to 380, only the pane background may appear, so the seventh
    // row is not even partly drawn.
    EXPECT_EQ (viewtesting::countPixels (image, { 0, 32 + 300, 340, 380 - 332 }, [] (juce::Colour c)
               { return c.getARGB() != KorvelLookAndFeel::paneBackgroundArgb; }), 0);
}

TEST (InstancesPanel, EmptyRegistryAndCorrelationBars)
{
    InstanceRegistry empty;
    InstancesPanelComponent nothing (empty, 1);
    auto image = paintPanel (nothing);
    EXPECT_EQ (nothing.getHeight(), 70);
    // The empty panel is 70 high, and light ink in the first row's band shows that text is drawn
    // there.
    EXPECT_GT (viewtesting::countPixels (image, { 12, 32, 316, 24 }, [] (juce::Colour c) { return c.getRed() > 0x60; }), 20);

    // Correlation -0.3: red from the centre to the left over 0.3 of the half width; 1.7 draws as 1.
    InstanceRegistry registry;
    registry.add (entry (1, -14.0f, -3.0f, -0.3f));
    registry.add (entry (2, -14.0f, -3.0f, 1.7f));
    InstancesPanelComponent panel (registry, 1);
    image = paintPanel (panel);

    // The bar is 316 - 16 - 4 = 296 wide from x 28, so its centre is 176 and its half width 148. A
    // correlation of -0.3 reaches 176 - 44.4, about x 131.
    const int barLeft = 28, barWidth = 316 - 16 - 4;
    const float centre = (float) (barLeft + barWidth / 2), half = (float) barWidth / 2.0f;
    // The bar line lies 38 + 5 px into the first row; the second row's bar is 50 lower.
    const int barY = 32 + 38 + 5;
    const auto red = [] (juce::Colour c) { return c.getRed() > 0xB0 && c.getGreen() < 0x60; };
    const auto green = [] (juce::Colour c) { return c.getGreen() > 0xB0 && c.getRed() < 0x70; };
    // 2 px inside the red end is red and 3 px outside is not, and nothing right of the centre is
    // red. A correlation of 1.7 is drawn like 1, so green reaches 3 px from the bar's right end at
    // 324.
    EXPECT_TRUE (red (image.getPixelAt ((int) (centre - 0.3f * half) + 2, barY)));
    EXPECT_FALSE (red (image.getPixelAt ((int) (centre - 0.3f * half) - 3, barY)));
    EXPECT_FALSE (red (image.getPixelAt ((int) centre + 3, barY)));
    EXPECT_TRUE (green (image.getPixelAt (barLeft + barWidth - 3, barY + 50)));
}

TEST (InstancesPanel, ANewInstanceAppearsWithinOneTick)
{
    InstanceRegistry registry;
    registry.add (entry (1));
    registry.add (entry (2));
    InstancesPanelComponent panel (registry, 1);
    paintPanel (panel);
    // The panel is moved so that the tick can be checked to grow it downwards without shifting its
    // top-left.
    panel.setTopLeftPosition (30, 40);
    EXPECT_EQ (panel.getHeight(), 144);

    registry.add (entry (3));
    // A third row gives 44 + 150 = 194, at the same position.
    panel.timerCallback();
    EXPECT_EQ (panel.getRows().size(), 3);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (30, 40, 340, 194));

    // A rename changes only the row's text.
    registry.rename (3, "Drums Bus");
    // A renamed entry keeps its row, so the height stays at 194.
    panel.timerCallback();
    EXPECT_EQ (panel.getRows()[2].name, "Drums Bus");
    EXPECT_EQ (panel.getHeight(), 194);
}
