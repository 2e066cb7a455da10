#include "views/paint/CachedLayer.h"

#include <gtest/gtest.h>

namespace
{
    // A layer whose picture shows its size: a 1 px red frame on green.
    void paintFramed (juce::Graphics& g, int width, int height)
    {
        g.fillAll (juce::Colours::red);
        g.setColour (juce::Colours::green);
        g.fillRect (1, 1, width - 2, height - 2);
    }
}

TEST (CachedLayer, PaintsOncePerSizeAndScale)
{
    CachedLayer layer (true);
    juce::Image target (juce::Image::ARGB, 100, 80, true, juce::SoftwareImageType());
    int width = 40, height = 30;

    const auto drawAt = [&] (juce::Rectangle<int> area)
    {
        juce::Graphics g (target);
        layer.draw (g, area, [&] (juce::Graphics& l) { paintFramed (l, area.getWidth(), area.getHeight()); });
    };

    drawAt ({ 10, 20, width, height });
    drawAt ({ 10, 20, width, height });
    drawAt ({ 30, 5, width, height });   // moved, same size: no redraw
    EXPECT_EQ (layer.getPaintCount(), 1);

    EXPECT_EQ (target.getPixelAt (30, 5), juce::Colours::red);
    EXPECT_EQ (target.getPixelAt (31, 6), juce::Colours::green);
    EXPECT_EQ (target.getPixelAt (30 + width - 1, 5 + height - 1), juce::Colours::red);

    width = 50;
    drawAt ({ 0, 0, width, height });
    EXPECT_EQ (layer.getPaintCount(), 2);
    EXPECT_EQ (target.getPixelAt (49, 10), juce::Colours::red);

    layer.invalidate();
    drawAt ({ 0, 0, width, height });
    EXPECT_EQ (layer.getPaintCount(), 3);

    drawAt ({ 0, 0, 0, 10 });
    EXPECT_EQ (layer.getPaintCount(), 3);

    // A context at twice the pixel density gets a picture at its own resolution.
    juce::Image doubled (juce::Image::ARGB, 200, 160, true, juce::SoftwareImageType());
    {
        juce::Graphics g (doubled);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        layer.draw (g, { 5, 5, width, height }, [&] (juce::Graphics& l) { paintFramed (l, width, height); });
    }
    EXPECT_EQ (layer.getPaintCount(), 4);
    EXPECT_EQ (doubled.getPixelAt (10, 10), juce::Colours::red);
    EXPECT_EQ (doubled.getPixelAt (11, 11), juce::Colours::red);   // the frame is 2 physical pixels wide
    EXPECT_EQ (doubled.getPixelAt (12, 12), juce::Colours::green);
}

TEST (CachedLayer, ATransparentLayerKeepsWhatIsBeneath)
{
    CachedLayer layer (false);
    juce::Image target (juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    juce::Graphics g (target);
    g.fillAll (juce::Colours::blue);
    g.setColour (juce::Colours::white.withAlpha (0.3f));   // the layer ignores the caller's colour

    layer.draw (g, { 0, 0, 20, 20 }, [] (juce::Graphics& l)
    {
        l.setColour (juce::Colours::yellow);
        l.fillRect (5, 5, 5, 5);
    });

    EXPECT_EQ (target.getPixelAt (2, 2), juce::Colours::blue);
    EXPECT_EQ (target.getPixelAt (6, 6), juce::Colours::yellow);
}
