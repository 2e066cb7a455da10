/*
 * Lays out toolbar buttons and places text boxes clear of other rectangles. layButtons fills one
 * row per group from the right edge leftwards, wrapping to further rows when a group overflows and
 * scaling every design size by the UI scale. placeWithin clamps a box into vertical bounds, then
 * slides it past every rectangle it meets, first in the preferred direction and then the other,
 * keeping the first result that fits. placeClear slides downwards only, with no bounds.
 */
#include "SpectrumHeaderLayout.h"

#include <cmath>

std::vector<SpectrumHeaderLayout::PlacedButton> SpectrumHeaderLayout::layButtons (int paneWidth, int paneHeight,
                                                                                  const std::vector<std::vector<ButtonSlot>>& groups,
                                                                                  int laterRowsLeft, float scale)
{
    // Design pixels times the scale, rounded: 10 at scale 1.5 gives 15.
    const auto px = [scale] (int k) { return (int) std::lround ((float) k * scale); };
    std::vector<PlacedButton> placed;
    const int margin = px (edge);
    int left = margin;
    // Kept at least at left so a pane narrower than two margins gives an empty row rather than a
    // negative one.
    const int right = std::max (paneWidth - margin, left);
    int rowY = px (firstRowY), height = px (firstRowHeight);
    bool firstRow = true;

    for (const auto& group : groups)
    {
        int x = right;
        bool rowEmpty = true;

        // Each group starts a new row; the first keeps firstRowY, its height and the margin, while
        // later rows move down by the last height plus the gap and start at laterRowsLeft held
        // between the margin and the right edge.
        const auto newRow = [&]
        {
            if (! firstRow)
            {
                rowY += height + px (rowGap);
                height = px (rowHeight);
                left = std::min (std::max (laterRowsLeft, margin), right);
            }

            firstRow = false;
            x = right;
            rowEmpty = true;
        };

        newRow();

        for (const auto& slot : group)
        {
            const int slotWidth = px (slot.width);

            // A row wraps only once it holds a button; a first button wider than the row is
            // narrowed below instead, so a wide slot cannot wrap endlessly.
            if (! rowEmpty && x - slotWidth < left)
                newRow();

            const int width = std::min (slotWidth, x - left);
            x -= width;
            // The height is capped so the button ends 2 scaled px above the pane's bottom and
            // never goes negative: pane height 100, rowY 90, scale 1 gives at most 8.
            placed.push_back ({ slot.id, { x, rowY, width, std::max (std::min (height, paneHeight - rowY - px (2)), 0) } });
            rowEmpty = false;
            // The gap shrinks to the room left, so x never passes left.
            x -= std::min (px (slot.gapAfter), x - left);
        }
    }

    return placed;
}

namespace
{
    bool meets (juce::Rectangle<float> text, juce::Rectangle<float> other) noexcept
    {
        // Empty rectangles never count; shrinking the text by 1 px and the other by 0.5 px at top
        // and bottom lets edges overlap by up to 1.5 px without a meeting.
        return ! other.isEmpty() && text.reduced (0.0f, 1.0f).intersects (other.reduced (0.0f, 0.5f));
    }

    /** Slides `wanted` past whatever it meets, downwards or upwards, until it meets nothing. */
    juce::Rectangle<float> slide (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken, bool upwards) noexcept
    {
        // Passes repeat until one moves nothing, since sliding past one rectangle can land on
        // another earlier in the list.
        for (bool moved = true; moved;)
        {
            moved = false;

            for (const auto& other : taken)
                if (meets (wanted, other))
                {
                    // Lands 1 px beyond the other's edge.
                    wanted.setY (upwards ? other.getY() - 1.0f - wanted.getHeight() : other.getBottom() + 1.0f);
                    moved = true;
                }
        }

        return wanted;
    }
}

juce::Rectangle<float> SpectrumHeaderLayout::placeWithin (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken,
                                                          juce::Rectangle<float> bounds, bool upwards) noexcept
{
    const auto fits = [&] (juce::Rectangle<float> r) { return r.getY() >= bounds.getY() && r.getBottom() <= bounds.getBottom(); };
    // The std::max keeps the upper limit at or above the lower one when the box is taller than the
    // bounds, pinning it to the top.
    wanted.setY (juce::jlimit (bounds.getY(), std::max (bounds.getY(), bounds.getBottom() - wanted.getHeight()), wanted.getY()));

    for (const bool direction : { upwards, ! upwards })
        if (const auto placed = slide (wanted, taken, direction); fits (placed))
            return placed;

    // An empty rectangle when neither direction keeps the box within the bounds.
    return {};
}

juce::Rectangle<float> SpectrumHeaderLayout::placeClear (juce::Rectangle<float> wanted, const std::vector<juce::Rectangle<float>>& taken) noexcept
{
    // No bounds are checked, so the result may slide below the pane.
    return slide (wanted, taken, false);
}
