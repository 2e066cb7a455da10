/*
 * Turns a window size into the editor's boxes. A scale s (the smaller of width/600 and height/500)
 * converts design pixels to window pixels. The header is cut from the top, and its buttons are
 * taken from the right of an inset row. The rest is carved from the bottom up: the health strip,
 * then the timeline band, then a two-by-two grid of cells. The strip's parts depend on whether a
 * maker-logo aspect is given, and the text scale comes from uiScaleFor.
 */
#include "EditorLayout.h"

EditorLayout EditorLayout::compute (int width, int height, std::optional<float> makerLogoAspect)
{
    EditorLayout layout;

    // An empty or negative size returns the default layout: empty boxes, uiScale 1 and no cells.
    if (width < 1 || height < 1)
        return layout;

    layout.uiScale = uiScaleFor (width, height);

    // The smaller ratio keeps the design's proportions: at 1200 x 500, s = min(2, 1) = 1.
    const float s = std::min ((float) width / 600.0f, (float) height / 500.0f);
    const auto px = [s] (int k) { return (int) ((float) k * s); };
    const auto nonNegative = [] (int v) { return std::max (0, v); };

    // Capped at the window height, so a very short window is all header.
    const int headerHeight = std::min (height, px (52));
    layout.header = { 0, 0, width, headerHeight };

    // Buttons from the right edge: WIN, HOLD, AVG, RESET, FREEZE, each followed by a
    // gap, then PRESET.
    auto row = juce::Rectangle<int> (px (8), px (14), nonNegative (width - 2 * px (8)), nonNegative (headerHeight - 2 * px (14)));
    const Button fromRight[] = { win, hold, avg, reset, freeze };

    // Each button takes up to 60·s and then a 5·s gap, both capped at what is left. WIN is taken
    // first, so a narrow row starves the leftmost buttons to zero width instead of going negative.
    for (auto button : fromRight)
    {
        layout.buttons[(size_t) button] = row.removeFromRight (std::min (row.getWidth(), px (60)));
        row.removeFromRight (std::min (row.getWidth(), px (5)));
    }

    // PRESET is taken last, so it is the first to lose its width.
    layout.buttons[(size_t) preset] = row.removeFromRight (std::min (row.getWidth(), px (56)));

    auto body = juce::Rectangle<int> (0, headerHeight, width, nonNegative (height - headerHeight));

    layout.healthStrip = body.removeFromBottom (std::min (body.getHeight(), px (26)));

    if (makerLogoAspect.has_value())
    {
        // Clear of the host's 18 px resize corner at the window's bottom right.
        constexpr int resizeCornerPx = 18;
        // The right trim of 20 − 8·s, together with the 8·s inset, ends the logo at least 20 px
        // from the right edge. At s = 1 the trim is 12; from s = 2.5 on it is 0.
        const auto r = layout.healthStrip.reduced (px (8), px (3)).withTrimmedRight (std::max (0, resizeCornerPx + 2 - px (8)));
        // The width follows the box height: an aspect of 3 and a height of 20 give 60, capped to
        // the box's width.
        const auto logoWidth = (int) (*makerLogoAspect * (float) r.getHeight());
        layout.makerLogo = r.withLeft (r.getRight() - std::min (r.getWidth(), logoWidth));
    }
    else
    {
        // Unlike the other branch, this cuts the slot out of healthStrip itself, so the strip is
        // 60·s narrower in everything below.
        layout.makerLogo = layout.healthStrip.removeFromRight (std::min (width, px (60)));
    }

    const auto r2 = layout.healthStrip.reduced (px (8), px (2));
    // Leaves 120·s on the strip's right for the logo.
    layout.healthClick = r2.withWidth (nonNegative (r2.getWidth() - px (120)));
    // The badge is the rightmost 64·s of the clickable area.
    layout.instancesBadge = layout.healthClick.withLeft (layout.healthClick.getRight()
                                                         - std::min (layout.healthClick.getWidth(), px (64)));
    // The label starts after 14·s (room for the dot) and stops where the badge begins.
    layout.healthLabel = layout.healthClick.withTrimmedLeft (px (14)).withTrimmedRight (layout.instancesBadge.getWidth());
    // Folding with the strip in a small window but still readable there; growing with
    // the panes' texts in a larger one, never taller than the label.
    const float textScale = s < 1.0f ? s : layout.uiScale;
    // At s = 0.5, 11·0.5 = 5.5 is raised to the 9 px floor. At uiScale 2 with a 20 px label, 22 is
    // capped to 18. The cap is itself at least 9, so the font never drops below 9.
    layout.healthFontHeight = std::min (std::max (11.0f * textScale, 9.0f), (float) std::max (layout.healthLabel.getHeight() - 2, 9));

    const auto timelineSlice = body.removeFromBottom (std::min (body.getHeight(), px (46)));
    layout.timeline = timelineSlice.reduced (px (6), px (2));

    // The grid needs both dimensions above 20·s; otherwise every cell stays empty.
    if (width > px (20) && body.getHeight() > px (20))
    {
        const auto grid = juce::Rectangle<int> (px (6), headerHeight + px (6),
                                                nonNegative (width - 2 * px (6)), nonNegative (body.getHeight() - 2 * px (6)));
        // With odd sizes the extra pixel goes to the right column and the bottom row.
        const int topHeight = grid.getHeight() / 2;
        const int leftWidth = grid.getWidth() / 2;
        const juce::Rectangle<int> cellAreas[] = {
            grid.withWidth (leftWidth).withHeight (topHeight),
            grid.withTrimmedLeft (leftWidth).withHeight (topHeight),
            grid.withWidth (leftWidth).withTrimmedTop (topHeight),
            grid.withTrimmedLeft (leftWidth).withTrimmedTop (topHeight),
        };

        for (int c = 0; c < numCells; ++c)
        {
            const auto cell = cellAreas[c].reduced (px (3));

            // A cell that vanishes after its 3·s inset stays empty.
            if (cell.getWidth() >= 1 && cell.getHeight() >= 1)
                layout.cells[(size_t) c] = cell;
        }
    }

    return layout;
}

float EditorLayout::uiScaleFor (int width, int height) noexcept
{
    if (width < 1 || height < 1)
        return 1.0f;

    // Height is measured against 450, so 1200 x 900 gives min(2, 2) = 2, and the result is clamped
    // to 1 ... maxUiScale.
    const float grown = std::min ((float) width / 600.0f, (float) height / 450.0f);
    return juce::jlimit (1.0f, maxUiScale, grown);
}
