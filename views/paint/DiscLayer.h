#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    Small anti-aliased discs (scope dots, density spots) blended straight into an
    image, then copied onto the pane in one go: a few thousand dots cost a fraction of
    what filling as many ellipse paths costs.

    The image is either transparent (ARGB, cleared where the last frame drew, then
    composited) or an opaque copy of a backdrop (RGB: the discs land on the picture
    under them, and the whole area is copied, with no compositing).

    Each pixel's coverage is estimated from the distance of its centre to the disc's
    centre (full inside radius - 0.5, none beyond radius + 0.5, linear between); for
    discs smaller than a pixel or two the coverages are scaled so that they add up to
    the disc's area. Discs blend source-over in the order they are drawn, as the same
    fills on a Graphics would. A stamp is a disc of one diameter whose coverages are
    worked out once for each quarter-pixel position: drawing it looks them up.

    Storage is reused while the layer's size stays; drawing allocates nothing.
    [message thread]
*/
class DiscLayer
{
public:
    /** Starts a transparent frame over `area` (component pixels): clears what the last frame touched. */
    void begin (juce::Rectangle<int> area);

    /** Starts an opaque frame over `area` as a copy of `backdrop`, an RGB image of the
        area's size (anything else leaves the frame black). */
    void begin (juce::Rectangle<int> area, const juce::Image& backdrop);

    /** Blends a disc of `diameterPx` centred at (centreX, centreY) (component pixels) in
        `colour`, its alpha included. Parts outside the area are clipped; a non-finite
        centre, a diameter that is not positive or a transparent colour draws nothing. */
    void fillDisc (float centreX, float centreY, float diameterPx, juce::Colour colour) noexcept;

    /** Prepares a stamp of `diameterPx` (at most 16 px; larger ones are drawn as discs)
        and returns its handle for fillStamp. Allocates; call it before painting. */
    int addStamp (float diameterPx);

    /** Blends stamp `stamp` centred at (centreX, centreY), to the nearest quarter pixel,
        in `colour`; the same checks and clipping as fillDisc. */
    void fillStamp (int stamp, float centreX, float centreY, juce::Colour colour) noexcept;

    /** Copies what this frame drew onto `g` at the area's position: the touched part of
        a transparent frame composited, an opaque frame whole. */
    void draw (juce::Graphics& g) const;

    /** The pixels (area-relative) and the part of them this frame touched. */
    const juce::Image& getImage() const noexcept { return image; }
    juce::Rectangle<int> getTouchedArea() const noexcept { return touched; }

private:
    struct Stamp
    {
        float diameterPx = 0.0f;
        int reach = 0;                       // pixels either side of the centre's pixel
        std::vector<juce::uint16> levels;    // 16 positions x (2 reach + 1)^2 coverage levels
    };

    /** The coverage levels (0 ... 256) of a disc over the box [left, right) x [top, bottom),
        its centre at (x, y) relative to the box's pixels, written row by row. */
    static void discLevels (float x, float y, float radius, int left, int top, int right, int bottom, juce::uint16* levels) noexcept;

    template <typename PixelType>
    void blendLevels (int left, int top, int width, int height, const juce::uint16* levels, int levelStride, juce::PixelARGB source) noexcept;

    void blendBox (int left, int top, int right, int bottom, const juce::uint16* levels, int levelStride, juce::Colour colour) noexcept;
    bool prepareImage (juce::Rectangle<int> newArea, juce::Image::PixelFormat format);

    juce::Image image;
    juce::Rectangle<int> area, touched;
    juce::uint8* pixels = nullptr;
    int lineStride = 0, pixelStride = 4;
    bool opaque = false;
    std::vector<Stamp> stamps;
    std::vector<juce::uint16> discScratch;   // a row of a disc's levels, as wide as the image
};
