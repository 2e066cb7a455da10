#include "views/paint/DiscLayer.h"
#include "views/paint/OpaqueImageType.h"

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

// A stamp draws exactly the disc its centre rounds to (the nearest quarter pixel), also
// hanging over the area's edges.
TEST (DiscLayer, StampsAreDiscsAtTheNearestQuarterPixel)
{
    const auto quarter = [] (float v) { return std::floor (v * 4.0f + 0.5f) / 4.0f; };
    const std::pair<float, float> centres[] = { { 10.0f, 10.0f }, { 10.37f, 9.81f }, { 12.13f, 11.62f }, { 0.4f, 19.9f }, { -1.2f, 3.3f } };

    for (const float diameter : { 2.0f, 5.0f })
        for (const auto& [x, y] : centres)
        {
            DiscLayer stamped, drawn;
            const int stamp = stamped.addStamp (diameter);
            stamped.begin ({ 0, 0, 21, 21 });
            drawn.begin ({ 0, 0, 21, 21 });
            stamped.fillStamp (stamp, x, y, juce::Colours::white);
            drawn.fillDisc (quarter (x), quarter (y), diameter, juce::Colours::white);

            for (int py = 0; py < 21; ++py)
                for (int px = 0; px < 21; ++px)
                    ASSERT_EQ (stamped.getImage().getPixelAt (px, py), drawn.getImage().getPixelAt (px, py))
                        << "diameter " << diameter << " at " << x << ", " << y << ": pixel " << px << ", " << py;

            EXPECT_TRUE (stamped.getTouchedArea().contains (drawn.getTouchedArea()));
        }

    DiscLayer layer;
    layer.begin ({ 0, 0, 10, 10 });
    layer.fillStamp (3, 5.0f, 5.0f, juce::Colours::white);   // no such stamp
    layer.fillStamp (layer.addStamp (4.0f), std::numeric_limits<float>::quiet_NaN(), 5.0f, juce::Colours::white);
    EXPECT_TRUE (layer.getTouchedArea().isEmpty());
}

// Over a backdrop the discs land on its copy and the whole area is copied: the same
// picture as compositing them over it, and the backdrop itself stays as it was. The
// backdrop may be in the layer's own four-byte layout (copied as it is) or not.
TEST (DiscLayer, AnOpaqueFrameStartsFromItsBackdrop)
{
    for (const bool paddedBackdrop : { true, false })
    {
        SCOPED_TRACE (paddedBackdrop ? "four-byte backdrop" : "three-byte backdrop");
        juce::Image backdrop = paddedBackdrop ? OpaqueImageType::rgb (30, 30) : juce::Image (juce::Image::RGB, 30, 30, true, juce::SoftwareImageType());
        {
            juce::Graphics g (backdrop);
            g.fillAll (juce::Colour (0xFF102030));
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.fillRect (0, 12, 30, 1);
        }

        const auto paintWith = [&] (bool opaque)
        {
            DiscLayer layer;
            const int stamp = layer.addStamp (5.0f);

            if (opaque)
                layer.begin ({ 20, 20, 30, 30 }, backdrop);
            else
                layer.begin ({ 20, 20, 30, 30 });

            layer.fillDisc (30.0f, 31.0f, 9.0f, juce::Colour (0x80FF0000));
            layer.fillStamp (stamp, 41.3f, 33.1f, juce::Colours::cyan);

            auto target = clearImage (60, 60);
            juce::Graphics g (target);
            g.fillAll (juce::Colours::black);

            if (! opaque)
                g.drawImageAt (backdrop, 20, 20);

            layer.draw (g);
            return target;
        };

        const auto opaque = paintWith (true), composited = paintWith (false);

        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const auto a = opaque.getPixelAt (x, y), b = composited.getPixelAt (x, y);
                ASSERT_NEAR (a.getRed(), b.getRed(), 2) << x << ", " << y;
                ASSERT_NEAR (a.getGreen(), b.getGreen(), 2) << x << ", " << y;
                ASSERT_NEAR (a.getBlue(), b.getBlue(), 2) << x << ", " << y;
            }

        EXPECT_EQ (backdrop.getPixelAt (10, 11), juce::Colour (0xFF102030));

        // A backdrop of another size gives a black frame rather than reading past it.
        DiscLayer layer;
        layer.begin ({ 0, 0, 40, 40 }, backdrop);
        EXPECT_EQ (layer.getImage().getPixelAt (35, 35), juce::Colour (juce::Colours::black));
    }
}
