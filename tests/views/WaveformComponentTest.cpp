#include "views/WaveformComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    bool isCyan (juce::Colour c)  { return c.getBlue() > 180 && c.getRed() < 140; }
    bool isAmber (juce::Colour c) { return c.getRed() > 180 && c.getBlue() < 140; }

    /** A ring of `capacity` samples (the window is 2 s) holding `length` samples of `value (i)`. */
    void fill (WaveformBuffer& ring, int capacity, int length, const std::function<float (int)>& value)
    {
        ring.prepare (capacity / 2.0);
        juce::AudioBuffer<float> block (2, length);

        for (int i = 0; i < length; ++i)
        {
            block.setSample (0, i, value (i));
            block.setSample (1, i, -value (i));
        }

        ring.pushBlock (block);
    }

    juce::Image paint (WaveformComponent& view)
    {
        view.refresh();
        return view.createComponentSnapshot (view.getLocalBounds());
    }

    int countPixels (const juce::Image& image, bool (*test) (juce::Colour))
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += test (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }
}

TEST (WaveformComponent, NoAudioShowsTheNoticeAndNoTraces)
{
    WaveformBuffer ring;
    ring.prepare (48000.0);
    WaveformComponent view (ring);
    view.setSize (288, 176);

    const auto image = paint (view);

    EXPECT_TRUE (view.getLeftSamples().empty());
    EXPECT_TRUE (view.getRightSamples().empty());
    EXPECT_EQ (image.getPixelAt (5, 170).getARGB(), 0xFF141418u);
    EXPECT_EQ (countPixels (image, isCyan) + countPixels (image, isAmber), 0);
    EXPECT_EQ (view.getTooltip(), WaveformComponent::tooltipText);

    // The notice is grey text in the middle of the pane.
    int grey = 0;
    for (int x = 90; x < 200; ++x)
        for (int y = 78; y < 98; ++y)
            grey += image.getPixelAt (x, y).getRed() > 0x40 ? 1 : 0;
    EXPECT_GT (grey, 30);
}

TEST (WaveformComponent, TakesTheNewestTwiceTheWidthOrTheWholeShorterRing)
{
    WaveformBuffer ring;
    WaveformComponent view (ring);
    view.setSize (100, 80);

    // Ring of 2000 samples, longer than 2 x 100: the newest 200, oldest first.
    fill (ring, 2000, 2000, [] (int i) { return (float) i / 2000.0f; });
    view.refresh();
    ASSERT_EQ (view.getLeftSamples().size(), 200u);
    EXPECT_FLOAT_EQ (view.getLeftSamples().front(), 1800.0f / 2000.0f);
    EXPECT_FLOAT_EQ (view.getLeftSamples().back(), 1999.0f / 2000.0f);
    EXPECT_FLOAT_EQ (view.getRightSamples().back(), -1999.0f / 2000.0f);

    // Ring of 150, shorter than 200: all of it.
    fill (ring, 150, 150, [] (int i) { return (float) i / 150.0f; });
    view.refresh();
    ASSERT_EQ (view.getLeftSamples().size(), 150u);
    EXPECT_FLOAT_EQ (view.getLeftSamples().front(), 0.0f);
}

//   lane height 50, centre y 25:  full scale at 25 - trunc (50 x 0.4) = 5
//   +---------------------+
//   |  ~~~~~~~~~~~~~~~~~  |  y = 5  (values of 1 and of 3 alike)
//   |                     |
//   +---------------------+ y = 50
TEST (WaveformComponent, FullScaleFillsEightyPercentAndLouderIsClipped)
{
    WaveformBuffer ring;
    WaveformComponent view (ring);
    view.setSize (200, 100);

    fill (ring, 400, 400, [] (int i) { return i < 200 ? 1.0f : 3.0f; });
    const auto image = paint (view);

    for (int x : { 150, 190 })
    {
        EXPECT_TRUE (isCyan (image.getPixelAt (x, 5))) << x;
        EXPECT_FALSE (isCyan (image.getPixelAt (x, 2))) << x;
        // The right channel is inverted: its trace sits at 75 + 20 = 95.
        EXPECT_TRUE (isAmber (image.getPixelAt (x, 95))) << x;
    }
}

TEST (WaveformComponent, OddHeightGivesTheLowerLaneTheExtraRow)
{
    WaveformBuffer ring;
    WaveformComponent view (ring);
    view.setSize (200, 101);

    // Silence: both traces on their lane's centre line, 25 and 50 + 51 / 2 = 75.
    fill (ring, 400, 400, [] (int) { return 0.0f; });
    const auto image = paint (view);

    EXPECT_TRUE (isCyan (image.getPixelAt (150, 25)));
    EXPECT_TRUE (isAmber (image.getPixelAt (150, 75)));
    EXPECT_FALSE (isAmber (image.getPixelAt (150, 73)));
}

TEST (WaveformComponent, NarrowPaneDoesNotCopy)
{
    WaveformBuffer ring;
    WaveformComponent view (ring);
    fill (ring, 400, 400, [] (int) { return 0.5f; });

    view.setSize (0, 100);
    view.refresh();
    EXPECT_TRUE (view.getLeftSamples().empty());
}
