#include "views/paint/TextStamps.h"

#include <gtest/gtest.h>

namespace
{
    juce::Image canvas()
    {
        juce::Image image (juce::Image::ARGB, 120, 40, true, juce::SoftwareImageType());
        juce::Graphics (image).fillAll (juce::Colour (0xFF181C20));
        return image;
    }

    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()) });
            }

        return largest;
    }
}

// The stamp looks as the text drawn directly does, at 1x and 2x pixel density (at 1x
// only its inked part is composited).
TEST (TextStamps, LooksAsTheTextDrawnDirectly)
{
    const struct { const char* text; float height; int style; juce::Justification justification; } cases[] = {
        { "-14.6", 9.0f, juce::Font::plain, juce::Justification::centred },
        { "CORR", 8.0f, juce::Font::bold, juce::Justification::centredLeft },
        { "a text far too long for its box", 10.0f, juce::Font::plain, juce::Justification::centredRight },
        { "   ", 9.0f, juce::Font::plain, juce::Justification::centred },   // no ink at all
    };

    for (const float scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
        {
            const juce::Font font (c.height, c.style);
            const juce::Rectangle<int> box (13, 9, 60, 14);
            auto direct = canvas(), stamped = canvas();
            TextStamps stamps;

            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setFont (font);
                g.setColour (juce::Colour (0xCCD3D3D3));
                g.drawText (c.text, box, c.justification, true);
            }
            // The first sight draws glyphs, the second the stamp's image: both look the same.
            for (int sight = 1; sight <= 2; ++sight)
            {
                stamped = canvas();
                {
                    juce::Graphics g (stamped);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    stamps.draw (g, c.text, box, font, juce::Colour (0xCCD3D3D3), c.justification);
                }

                EXPECT_LE (largestDifference (direct, stamped), 2) << c.text << " at " << scale << "x, sight " << sight;
            }

            EXPECT_EQ (stamps.getRenderCount(), 1);
        }
}

// A text is drawn as glyphs when first seen, rendered once when seen again and copied
// after that; another text, colour, font or box size is another stamp; the one unused
// longest gives way when the stamps are full.
TEST (TextStamps, RendersEachTextOnceAndReplacesTheOneUnusedLongest)
{
    auto image = canvas();
    juce::Graphics g (image);
    const juce::Font font (9.0f);
    const juce::Colour white (juce::Colours::white);
    TextStamps stamps (3);

    const auto draw = [&] (const char* text, juce::Rectangle<int> box = { 0, 0, 40, 12 }, juce::Colour colour = juce::Colours::white,
                           juce::Font f = juce::Font (9.0f))
    {
        stamps.draw (g, text, box, f, colour, juce::Justification::centred);
        return stamps.getRenderCount();
    };

    EXPECT_EQ (draw ("-14.6"), 0);                        // first sight: glyphs
    EXPECT_EQ (draw ("-14.6", { 50, 20, 40, 12 }), 1);   // the same size elsewhere: rendered
    EXPECT_EQ (draw ("-14.6"), 1);                        // copied
    EXPECT_EQ (draw ("-14.7"), 1);
    EXPECT_EQ (draw ("-14.7"), 2);
    EXPECT_EQ (draw ("-14.6", { 0, 0, 41, 12 }), 2);
    EXPECT_EQ (draw ("-14.6", { 0, 0, 41, 12 }), 3);
    EXPECT_EQ (draw ("-14.6", { 0, 0, 40, 12 }, juce::Colours::red), 3);   // the white 40 px "-14.6" gives way
    EXPECT_EQ (draw ("-14.6", { 0, 0, 40, 12 }, juce::Colours::red), 4);
    EXPECT_EQ (draw ("-14.6", { 0, 0, 40, 12 }, white, juce::Font (9.0f, juce::Font::bold)), 4);
    EXPECT_EQ (draw ("-14.6", { 0, 0, 40, 12 }, white, juce::Font (9.0f, juce::Font::bold)), 5);
    EXPECT_EQ (draw ("-14.6"), 5);                        // given way: a first sight again
    EXPECT_EQ (draw ("-14.6"), 6);
    EXPECT_EQ (draw (""), 6);
    EXPECT_EQ (draw ("x", {}), 6);
}
