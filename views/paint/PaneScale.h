#pragma once

/**
    How far a pane scales its texts, rows, margins and line widths with the window.
    The window hands every pane its UI scale (1 at the 600 x 500 design size, 2 at
    1200 x 900); a pane smaller than its design size times that scale allows takes
    less, never below 1. Plain arithmetic. [any thread]
*/
struct PaneScale
{
    /** A pane's fixed rows take part of its size and the rest flexes (bars, plots), so
        it keeps the full UI scale until it has grown by 1 / headroom of it. */
    static constexpr float headroom = 1.2f;

    /** The scale for a pane of `paneWidth` x `paneHeight` px designed at `designWidth` x
        `designHeight` px: min(`uiScale`, headroom x the pane's smaller growth against its
        design size), at least 1. A non-finite or sub-1 `uiScale`, or an empty design
        size, gives 1. */
    static float fit (float uiScale, int paneWidth, int paneHeight, int designWidth, int designHeight) noexcept;

    /** Sets `paneScale` to `fit`'s scale; true when that changed it (the pane then
        redraws what it caches and repaints). */
    static bool refit (float& paneScale, float uiScale, int paneWidth, int paneHeight, int designWidth, int designHeight) noexcept;

    /** `k` design pixels at `scale`, rounded to whole pixels (k itself at 1). */
    static int px (float scale, int k) noexcept;
};
