#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    A mostly transparent picture that changes seldom (reference curves and their
    corridor, shaded frequency ranges), blended onto an opaque image only where it
    has ink. The renderer composites an image by blending every one of its pixels,
    transparent or not; here the picture's runs of inked pixels are found once, when
    it is set, and each frame blends those alone.

    Pixels blend source-over as the renderer blends an ARGB image onto an opaque
    one, so the result is the same picture. [message thread]
*/
class SparseOverlay
{
public:
    /** Takes `picture` (ARGB, premultiplied; the overlay keeps a reference to it) and
        finds its runs of pixels that are not wholly transparent. An invalid image
        empties the overlay. */
    void setPicture (const juce::Image& picture);

    /** Blends the picture onto `target` (RGB) with the two images' top-left corners
        together; what falls outside the target is left out. Nothing when empty. */
    void blendOnto (juce::Image& target) const;

    /** True when the picture has no inked pixel (or there is none). */
    bool isEmpty() const noexcept { return runs.empty(); }

    /** How many pixels a blend touches. */
    int getInkedPixels() const noexcept { return inkedPixels; }

private:
    struct Run
    {
        int y, x0, x1;
    };

    juce::Image picture;
    std::vector<Run> runs;
    int inkedPixels = 0;
};
