#include "views/paint/OpaqueImageType.h"

#include <gtest/gtest.h>

namespace
{
    void paintScene (juce::Graphics& g, int width, int height)
    {
        g.fillAll (juce::Colour (0xFF14181C));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xA64DD0C4), 0.0f, 0.0f, juce::Colour (0x26E8A33D), 0.0f, (float) height, false));
        g.fillEllipse (3.5f, 2.25f, (float) width - 9.0f, (float) height - 5.0f);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawLine (0.0f, 4.0f, (float) width, (float) height - 3.0f, 1.5f);
        g.setFont (10.0f);
        g.drawText ("-14 LUFS", 2, 2, width - 4, 12, juce::Justification::centredLeft, true);
    }

    juce::Image sceneOn (juce::Image image)
    {
        juce::Graphics g (image);
        paintScene (g, image.getWidth(), image.getHeight());
        return image;
    }

    void expectSamePixels (const juce::Image& a, const juce::Image& b, const char* what)
    {
        ASSERT_EQ (a.getBounds(), b.getBounds()) << what;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << what << ": pixel " << x << ", " << y;
    }
}

// The wider layout is invisible: the renderer paints into it, copies, converts and
// composites it exactly as a three-byte picture, onto every kind of target.
TEST (OpaqueImageType, PaintsAndDrawsAsTheFrameworksRgbImages)
{
    const auto padded = sceneOn (OpaqueImageType::rgb (37, 23));
    const auto plain = sceneOn (juce::Image (juce::Image::RGB, 37, 23, true, juce::SoftwareImageType()));

    ASSERT_EQ (padded.getFormat(), juce::Image::RGB);
    EXPECT_EQ (juce::Image::BitmapData (padded, juce::Image::BitmapData::readOnly).pixelStride, 4);
    expectSamePixels (padded, plain, "painted");
    expectSamePixels (padded.createCopy(), plain, "copied");
    expectSamePixels (padded.convertedToFormat (juce::Image::ARGB), plain.convertedToFormat (juce::Image::ARGB), "converted");
    expectSamePixels (padded.getClippedImage ({ 5, 3, 20, 11 }).createCopy(), plain.getClippedImage ({ 5, 3, 20, 11 }).createCopy(), "clipped");

    const juce::Image targets[] = { juce::Image (juce::Image::RGB, 60, 40, true, juce::SoftwareImageType()),
                                    juce::Image (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType()),
                                    OpaqueImageType::rgb (60, 40) };

    for (const auto& target : targets)
    {
        const auto drawOnto = [&target] (const juce::Image& picture)
        {
            auto result = target.createCopy();
            juce::Graphics g (result);
            g.fillAll (juce::Colour (0xFF303030));
            g.drawImageAt (picture, 4, 6);                                                   // copied row by row
            g.setOpacity (0.5f);
            g.drawImageAt (picture, 30, 2);                                                  // blended
            g.setOpacity (1.0f);
            g.drawImageTransformed (picture, juce::AffineTransform::scale (0.5f).translated (40.0f, 30.0f));
            return result;
        };

        expectSamePixels (drawOnto (padded), drawOnto (plain), target.getFormat() == juce::Image::ARGB ? "onto ARGB" : "onto RGB");
    }
}

TEST (OpaqueImageType, OtherFormatsAreTheFrameworksOwn)
{
    const juce::Image argb (juce::Image::ARGB, 8, 8, true, OpaqueImageType());
    EXPECT_EQ (argb.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (argb.getPixelAt (3, 3).getARGB(), 0u);
    EXPECT_EQ (juce::Image::BitmapData (argb, juce::Image::BitmapData::readOnly).pixelStride, 4);

    const juce::Image alpha (juce::Image::SingleChannel, 8, 8, true, OpaqueImageType());
    EXPECT_EQ (juce::Image::BitmapData (alpha, juce::Image::BitmapData::readOnly).pixelStride, 1);

    // A picture of no size still has one pixel, as the framework's do.
    const auto empty = OpaqueImageType::rgb (0, -3);
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_EQ (empty.getPixelAt (0, 0).getARGB(), 0xFF000000u);
}
