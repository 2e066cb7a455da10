#include "plugin/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;
}

TEST (EditorLayout, DesignSizeWithAThreeByTwoMakerLogo)
{
    const auto l = EditorLayout::compute (600, 500, 1.5f);

    EXPECT_EQ (l.header, R (0, 0, 600, 52));
    EXPECT_EQ (l.buttons[EditorLayout::win], R (532, 14, 60, 24));
    EXPECT_EQ (l.buttons[EditorLayout::hold], R (467, 14, 60, 24));
    EXPECT_EQ (l.buttons[EditorLayout::avg], R (402, 14, 60, 24));
    EXPECT_EQ (l.buttons[EditorLayout::reset], R (337, 14, 60, 24));
    EXPECT_EQ (l.buttons[EditorLayout::freeze], R (272, 14, 60, 24));
    EXPECT_EQ (l.buttons[EditorLayout::preset], R (211, 14, 56, 24));
    EXPECT_EQ (l.healthStrip, R (0, 474, 600, 26));
    EXPECT_EQ (l.makerLogo, R (550, 477, 30, 20));   // clear of the 18 px resize corner
    EXPECT_EQ (l.healthClick, R (8, 476, 464, 22));
    EXPECT_EQ (l.instancesBadge, R (408, 476, 64, 22));
    EXPECT_EQ (l.healthLabel, R (22, 476, 386, 22));
    EXPECT_EQ (l.timeline, R (6, 430, 588, 42));
    EXPECT_EQ (*l.cells[EditorLayout::waveform], R (9, 61, 288, 176));
    EXPECT_EQ (*l.cells[EditorLayout::vectorScope], R (303, 61, 288, 176));
    EXPECT_EQ (*l.cells[EditorLayout::spectrum], R (9, 243, 288, 176));
    EXPECT_EQ (*l.cells[EditorLayout::loudnessMeter], R (303, 243, 288, 176));
    EXPECT_FLOAT_EQ (l.healthFontHeight, 11.0f);
}

TEST (EditorLayout, ExtraWidthGoesToTheGrid)
{
    const auto l = EditorLayout::compute (1200, 500, 1.5f);

    EXPECT_EQ (l.header, R (0, 0, 1200, 52));
    EXPECT_EQ (l.healthStrip, R (0, 474, 1200, 26));
    EXPECT_EQ (l.buttons[EditorLayout::win], R (1132, 14, 60, 24));
    EXPECT_EQ (*l.cells[EditorLayout::waveform], R (9, 61, 588, 176));
    EXPECT_EQ (*l.cells[EditorLayout::loudnessMeter], R (603, 243, 588, 176));
}

TEST (EditorLayout, WithoutAMakerLogoTheStripKeepsASixtyPixelSlot)
{
    const auto l = EditorLayout::compute (600, 500, std::nullopt);

    EXPECT_EQ (l.makerLogo, R (540, 474, 60, 26));
    EXPECT_EQ (l.healthStrip, R (0, 474, 540, 26));
    EXPECT_EQ (l.healthClick, R (8, 476, 404, 22));
    EXPECT_EQ (l.instancesBadge, R (348, 476, 64, 22));
}

TEST (EditorLayout, ScalesDownAndDropsTheGridWhenTooSmall)
{
    const auto small = EditorLayout::compute (400, 300, 1.5f);   // s = 0.6
    EXPECT_EQ (small.header, R (0, 0, 400, 31));
    EXPECT_EQ (small.buttons[EditorLayout::win], R (360, 8, 36, 15));
    ASSERT_TRUE (small.cells[EditorLayout::waveform].has_value());
    EXPECT_FLOAT_EQ (small.healthFontHeight, 9.0f);   // not 11 x 0.6: it stays readable

    // One pixel high: the top cells have no height and keep their old bounds.
    const auto flat = EditorLayout::compute (600, 1, 1.5f);
    EXPECT_FALSE (flat.cells[EditorLayout::waveform].has_value());
    EXPECT_FALSE (flat.cells[EditorLayout::vectorScope].has_value());
}

TEST (EditorLayout, UiScaleGrowsFromTheDesignSizeToTwiceItAtTheLargestWindow)
{
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (600, 500), 1.0f);
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (1200, 900), 2.0f);
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (800, 600), 800.0f / 600.0f);
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (1200, 500), 500.0f / 450.0f);   // the shorter side wins
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (900, 900), 1.5f);

    // Smaller windows fold their panes instead of shrinking the texts.
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (400, 300), 1.0f);
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (600, 400), 1.0f);
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (0, 0), 1.0f);

    // Beyond the largest window (a host ignoring the limits) it stays at 2.
    EXPECT_FLOAT_EQ (EditorLayout::uiScaleFor (2400, 1800), 2.0f);

    EXPECT_FLOAT_EQ (EditorLayout::compute (1200, 900, 1.5f).uiScale, 2.0f);
    EXPECT_FLOAT_EQ (EditorLayout::compute (600, 500, 1.5f).uiScale, 1.0f);
}

TEST (EditorLayout, TheHealthReadoutGrowsWithTheUiScaleWithinItsLabel)
{
    const auto large = EditorLayout::compute (1200, 900, 1.5f);
    EXPECT_FLOAT_EQ (large.healthFontHeight, 22.0f);
    EXPECT_LE (large.healthFontHeight, (float) large.healthLabel.getHeight());
}
