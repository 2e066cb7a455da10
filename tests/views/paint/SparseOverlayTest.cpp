#include "views/paint/SparseOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::Image backgroundOf (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF14202C), 0.0f, 0.0f, juce::Colour (0xFF3A2A50), (float) width, (float) height, false));
        g.fillAll();
        return image;
    }

    /** Curves, a translucent band and a shaded range over a clear picture. */
    juce::Image overlayPicture (int width, int height)
    {
        juce::Image picture (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (picture);
        juce::Path curve;
        curve.startNewSubPath (0.0f, 0.6f * (float) height);

        for (int x = 4; x <= width; x += 4)
            curve.lineTo ((float) x, 0.5f * (float) height + 0.3f * (float) height * std::sin ((float) x * 0.05f));

        g.setColour (juce::Colour (0x40FFD54F));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.3f * (float) height, (float) width, 0.2f * (float) height));
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.strokePath (curve, juce::PathStrokeType (1.5f));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 0.2f * (float) width + 0.4f, (float) height));
        return picture;
    }
}

// Blending only the inked runs gives the renderer's picture of compositing the whole
// image, pixel for pixel, and touches a fraction of the pixels.
TEST (SparseOverlay, BlendsAsTheRendererCompositesAnImage)
{
    constexpr int width = 300, height = 180;
    const auto picture = overlayPicture (width, height);

    auto expected = backgroundOf (width, height);
    {
        juce::Graphics g (expected);
        g.drawImageAt (picture, 0, 0);
    }

    auto blended = backgroundOf (width, height);
    SparseOverlay overlay;
    overlay.setPicture (picture);
    overlay.blendOnto (blended);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ (blended.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_FALSE (overlay.isEmpty());
    EXPECT_LT (overlay.getInkedPixels(), width * height / 2);
}

// A clear or missing picture changes nothing; a target smaller than the picture gets
// the part that falls on it.
TEST (SparseOverlay, EmptyPicturesAndSmallTargets)
{
    const auto background = backgroundOf (60, 40);
    SparseOverlay overlay;

    for (const auto& picture : { juce::Image(), juce::Image (juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType()) })
    {
        overlay.setPicture (picture);
        auto target = background.createCopy();
        overlay.blendOnto (target);
        EXPECT_TRUE (overlay.isEmpty());

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (target.getPixelAt (x, y), background.getPixelAt (x, y));
    }

    juce::Image solid (juce::Image::ARGB, 100, 100, true, juce::SoftwareImageType());
    solid.clear (solid.getBounds(), juce::Colours::red);
    overlay.setPicture (solid);
    auto target = background.createCopy();
    overlay.blendOnto (target);
    EXPECT_EQ (target.getPixelAt (59, 39), juce::Colour (juce::Colours::red));
    EXPECT_EQ (overlay.getInkedPixels(), 100 * 100);
}
