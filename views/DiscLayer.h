#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Small anti-aliased discs (scope dots, density spots) blended straight into an ARGB
    image, then composited onto the pane in one go: a few thousand dots cost a
    fraction of what filling as many ellipse paths costs.

    Each pixel's coverage is estimated from the distance of its centre to the disc's
    centre (full inside radius - 0.5, none beyond radius + 0.5, linear between); for
    discs smaller than a pixel or two the coverages are scaled so that they add up to
    the disc's area. Discs blend source-over in the order they are drawn, as the same
    fills on a Graphics would.

    Storage is reused while the layer's size stays; drawing allocates nothing.
    [message thread]
*/
class DiscLayer
{
public:
    /** Starts a frame over `area` (component pixels): clears what the last frame touched. */
    void begin (juce::Rectangle<int> area);

    /** Blends a disc of `diameterPx` centred at (centreX, centreY) (component pixels) in
        `colour`, its alpha included. Parts outside the area are clipped; a non-finite
        centre, a diameter that is not positive or a transparent colour draws nothing. */
    void fillDisc (float centreX, float centreY, float diameterPx, juce::Colour colour) noexcept;

    /** Composites what this frame drew onto `g` at the area's position. */
    void draw (juce::Graphics& g) const;

    /** The pixels (area-relative) and the part of them this frame touched. */
    const juce::Image& getImage() const noexcept { return image; }
    juce::Rectangle<int> getTouchedArea() const noexcept { return touched; }

private:
    juce::Image image;
    juce::Rectangle<int> area, touched;
    juce::uint8* pixels = nullptr;
    int lineStride = 0;
};
