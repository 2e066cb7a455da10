#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    Where the spectrum pane's buttons and header texts go, so that none hides another
    at any pane size.

    Buttons fill rows from the pane's right edge, each group starting a row of its own
    (the first 15 px high at y 2, later ones 13 px, 2 px apart); a button that no longer
    fits beside the others of its row starts a new row below instead of being squeezed.
    A text keeps its own place when that is clear of the buttons and of the texts placed
    before it, else it moves down to the first clear place. Plain geometry in component
    pixels. [message thread]
*/
struct SpectrumHeaderLayout
{
    struct ButtonSlot
    {
        int id;
        int width;
        int gapAfter;   // to the next button of the row, on its left
    };

    struct PlacedButton
    {
        int id;
        juce::Rectangle<int> bounds;
    };

    static constexpr int edge = 4, firstRowY = 2, firstRowHeight = 15, rowHeight = 13, rowGap = 2;

    /** Bounds of every button of `groups`, in their order, for a pane of `paneWidth` x
        `paneHeight`. A row's height is cut to what the pane has left (never below 0); a
        button wider than a whole row takes the row's width. Rows after the first start
        no further left than `laterRowsLeft` (where the level axis's labels lie below
        the first row). The slots' widths and gaps are at the design size; the edge,
        rows and gaps here grow with them by the pane's `scale`. */
    static std::vector<PlacedButton> layButtons (int paneWidth, int paneHeight, const std::vector<std::vector<ButtonSlot>>& groups,
                                                 int laterRowsLeft = edge, float scale = 1.0f);

    /** `wanted` moved down, by as little as needed, until it meets none of `taken`. The
        rectangles are texts' and buttons' boxes; a 1 px overlap of their edges (where a
        text's box is taller than its ink) does not count. */
    static juce::Rectangle<float> placeClear (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken) noexcept;

    /** `wanted` moved as little as needed, first in the direction `upwards` says, then
        the other way, to a place inside `bounds` (vertically) that meets none of `taken`;
        empty when there is none. */
    static juce::Rectangle<float> placeWithin (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken,
                                               juce::Rectangle<float> bounds, bool upwards) noexcept;
};
