#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/**
    Texts drawn from images made once. A text (with its font, colour, box size,
    justification and the target's pixel scale) is drawn as glyphs the first time,
    rendered into an image of its box the second time, then composited on every
    repaint that shows it: for a short label in a tight box that costs a fraction of
    laying out and filling its glyphs again, and a readout that changes with every
    frame costs no more than drawing it. A readout moving between a few values keeps
    each of them.

    Holds at most `capacity` texts; a new one takes the place of the one unused
    longest, reusing its image when the box has the same size. The font is matched by
    its typeface name, height and style. [message thread]
*/
class TextStamps
{
public:
    explicit TextStamps (int capacity = 32);

    /** Draws `text` as g.drawText (text, box, justification, true) would with `font`
        and `colour` set, and leaves `g` with its colour set to black. Nothing for an
        empty box or text. */
    void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font,
               juce::Colour colour, juce::Justification justification);

    /** For layout checks: while on, every text is drawn as glyphs straight onto the
        target, clipped to its box, so that a recording graphics context sees each
        glyph where an image would have put it. Off by default. [message thread] */
    static void setDrawingDirectly (bool shouldDrawDirectly) noexcept { drawDirectly = shouldDrawDirectly; }

    /** How many times a text was rendered into an image (the rest were copies). */
    int getRenderCount() const noexcept { return renderCount; }

private:
    struct Stamp
    {
        juce::String text, typefaceName;
        float fontHeight = 0.0f, scale = 0.0f;
        int fontStyle = 0, width = 0, height = 0, justification = 0;
        juce::uint32 argb = 0;
        juce::Image image;
        juce::Image inked;            // the part of the image with ink (at a scale of 1)
        juce::Point<int> inkOffset;   // where that part starts in the box
        bool rendered = false;   // the image holds this text (else it was drawn once as glyphs)
        std::uint64_t lastUse = 0;
    };

    static inline bool drawDirectly = false;

    std::vector<Stamp> stamps;
    std::uint64_t useClock = 0;
    int renderCount = 0;
};
