#include "views/DiscLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    juce::Image clearImage (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }
}

// Against the renderer's own ellipse fill: the same ink in total and nowhere more
// than a third of a pixel's coverage apart, from sub-pixel dots to density spots.
TEST (DiscLayer, DiscsMatchTheRenderersEllipses)
{
    const struct { float diameter, x, y; } cases[] = {
        { 1.0f, 10.5f, 10.5f }, { 2.0f, 10.0f, 10.3f }, { 2.0f, 10.37f, 10.81f }, { 3.5f, 12.2f, 11.7f },
        { 5.0f, 12.0f, 12.0f }, { 5.0f, 12.6f, 11.15f }, { 9.0f, 15.3f, 14.9f }, { 17.0f, 16.0f, 16.5f },
    };

    for (const auto& c : cases)
    {
        auto reference = clearImage (32, 32);
        {
            juce::Graphics g (reference);
            g.setColour (juce::Colours::white);
            g.fillEllipse (c.x - 0.5f * c.diameter, c.y - 0.5f * c.diameter, c.diameter, c.diameter);
        }

        DiscLayer layer;
        layer.begin ({ 0, 0, 32, 32 });
        layer.fillDisc (c.x, c.y, c.diameter, juce::Colours::white);

        double referenceInk = 0.0, layerInk = 0.0;
        int worst = 0;

        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                const int a = reference.getPixelAt (x, y).getAlpha(), b = layer.getImage().getPixelAt (x, y).getAlpha();
                referenceInk += a;
                layerInk += b;
                worst = std::max (worst, std::abs (a - b));
            }

        EXPECT_NEAR (layerInk / referenceInk, 1.0, 0.06) << "diameter " << c.diameter << " at " << c.x << ", " << c.y;
        EXPECT_LE (worst, 85) << "diameter " << c.diameter << " at " << c.x << ", " << c.y;
    }
}

TEST (DiscLayer, DiscsBlendInOrderAndCompositeAtTheArea)
{
    const juce::Colour red (0xFFFF0000), halfBlue (0x800000FF);

    auto direct = clearImage (60, 60);
    {
        juce::Graphics g (direct);
        g.fillAll (juce::Colour (0xFF202020));
        g.setColour (red);
        g.fillEllipse (25.0f, 25.0f, 10.0f, 10.0f);
        g.setColour (halfBlue);
        g.fillEllipse (27.0f, 27.0f, 10.0f, 10.0f);
    }

    auto layered = clearImage (60, 60);
    DiscLayer layer;
    layer.begin ({ 20, 20, 30, 30 });
    layer.fillDisc (30.0f, 30.0f, 10.0f, red);
    layer.fillDisc (32.0f, 32.0f, 10.0f, halfBlue);
    {
        juce::Graphics g (layered);
        g.fillAll (juce::Colour (0xFF202020));
        layer.draw (g);
    }

    // Fully covered pixels: red alone, red under half blue, half blue alone.
    for (const auto& [x, y] : { std::pair (26, 30), std::pair (31, 31), std::pair (35, 33) })
    {
        const auto a = direct.getPixelAt (x, y), b = layered.getPixelAt (x, y);
        EXPECT_NEAR (a.getRed(), b.getRed(), 2) << x << ", " << y;
        EXPECT_NEAR (a.getGreen(), b.getGreen(), 2) << x << ", " << y;
        EXPECT_NEAR (a.getBlue(), b.getBlue(), 2) << x << ", " << y;
    }

    EXPECT_EQ (layer.getTouchedArea(), juce::Rectangle<int> (4, 4, 15, 15));
    EXPECT_EQ (layered.getPixelAt (10, 10), juce::Colour (0xFF202020));
}

TEST (DiscLayer, ClipsIgnoresBadInputAndStartsEachFrameClear)
{
    DiscLayer layer;
    layer.begin ({ 0, 0, 20, 20 });

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    layer.fillDisc (nan, 5.0f, 4.0f, juce::Colours::white);
    layer.fillDisc (5.0f, inf, 4.0f, juce::Colours::white);
    layer.fillDisc (5.0f, 5.0f, 0.0f, juce::Colours::white);
    layer.fillDisc (5.0f, 5.0f, -3.0f, juce::Colours::white);
    layer.fillDisc (5.0f, 5.0f, 4.0f, juce::Colours::transparentWhite);
    layer.fillDisc (500.0f, -500.0f, 8.0f, juce::Colours::white);
    EXPECT_TRUE (layer.getTouchedArea().isEmpty());

    // Hanging over two edges: only the part inside is drawn.
    layer.fillDisc (19.0f, 0.0f, 8.0f, juce::Colours::white);
    EXPECT_EQ (layer.getImage().getPixelAt (18, 1).getAlpha(), 255);
    EXPECT_EQ (layer.getTouchedArea().getRight(), 20);
    EXPECT_EQ (layer.getTouchedArea().getY(), 0);

    layer.begin ({ 0, 0, 20, 20 });
    EXPECT_EQ (layer.getImage().getPixelAt (18, 1).getAlpha(), 0);
    EXPECT_TRUE (layer.getTouchedArea().isEmpty());

    juce::Image untouched = clearImage (20, 20);
    juce::Graphics g (untouched);
    layer.draw (g);
    EXPECT_EQ (untouched.getPixelAt (18, 1).getAlpha(), 0);
}
