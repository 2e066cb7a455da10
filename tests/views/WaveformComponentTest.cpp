#include "views/WaveformComponent.h"
#include "support/ViewTesting.h"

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
        auto image = view.createComponentSnapshot (view.getLocalBounds());
        viewtesting::keepImage (image, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return image;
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

TEST (WaveformComponent, LongRingGivesColumnEnvelopesShortRingIsCopiedWhole)
{
    WaveformBuffer ring;
    WaveformComponent view (ring);
    view.setSize (100, 80);

    // 2000 samples over 100 columns: 20 a column, the whole ring in view.
    fill (ring, 2000, 2000, [] (int i) { return (float) i / 2000.0f; });
    view.refresh();
    ASSERT_TRUE (view.showsEnvelope());
    EXPECT_TRUE (view.getLeftSamples().empty());
    EXPECT_FLOAT_EQ (view.getLeftEnvelope().getMinimum (0), 0.0f);
    EXPECT_FLOAT_EQ (view.getLeftEnvelope().getMaximum (0), 19.0f / 2000.0f);
    EXPECT_FLOAT_EQ (view.getLeftEnvelope().getMaximum (99), 1999.0f / 2000.0f);
    EXPECT_FLOAT_EQ (view.getRightEnvelope().getMinimum (99), -1999.0f / 2000.0f);

    // 150 samples, fewer than two a column: all of them, drawn as a trace.
    fill (ring, 150, 150, [] (int i) { return (float) i / 150.0f; });
    view.refresh();
    EXPECT_FALSE (view.showsEnvelope());
    ASSERT_EQ (view.getLeftSamples().size(), 150u);
    EXPECT_FLOAT_EQ (view.getLeftSamples().front(), 0.0f);
}

namespace
{
    /** Feeds `seconds` of `value (sample index)` to the ring in 512-sample blocks,
        refreshing the view every 768 samples as the editor's 16 ms tick would. */
    void play (WaveformBuffer& ring, WaveformComponent& view, double seconds, const std::function<float (int)>& value)
    {
        juce::AudioBuffer<float> block (2, 512);
        const int total = (int) (seconds * 48000.0);
        int sinceTick = 0;

        for (int done = 0; done < total; done += 512)
        {
            for (int i = 0; i < 512; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, value (done + i));

            ring.pushBlock (block);

            if ((sinceTick += 512) >= 768)
            {
                view.refresh();
                sinceTick -= 768;
            }
        }
    }

    /** Rows of column x in the upper lane (height 100, centre 50) painted in the left colour. */
    int cyanRowsAwayFromCentre (const juce::Image& image, int x)
    {
        int rows = 0;
        for (int y = 0; y < 100; ++y)
            rows += (std::abs (y - 50) > 3 && isCyan (image.getPixelAt (x, y))) ? 1 : 0;
        return rows;
    }
}

// WIN 10 s over 500 columns (960 samples each): a burst 8 s back sits about a fifth of
// the way in from the left edge; once it is 12 s back it has left the window.
TEST (WaveformComponent, TheWholeTimeWindowIsInView)
{
    WaveformBuffer ring;
    ring.prepare (48000.0);
    ring.setTimeWindow (10.0f);
    WaveformComponent view (ring);
    view.setSize (500, 200);

    const auto silence = [] (int) { return 0.0f; };
    play (ring, view, 1.0, silence);
    play (ring, view, 0.05, [] (int i) { return 0.8f * std::sin (0.13f * (float) i); });
    play (ring, view, 8.0, silence);

    auto image = paint (view);
    ASSERT_TRUE (view.showsEnvelope());

    int burstColumns = 0;
    for (int x = 0; x < 500; ++x)
        if (cyanRowsAwayFromCentre (image, x) > 10)
        {
            ++burstColumns;
            EXPECT_NEAR (x, 100, 6);
        }
    EXPECT_GE (burstColumns, 2);

    play (ring, view, 4.0, silence);
    image = paint (view);

    for (int x = 0; x < 500; ++x)
        ASSERT_EQ (cyanRowsAwayFromCentre (image, x), 0) << x;
}

// WIN 2 s: a steady 1 kHz tone at half scale fills the lane between
// 50 -+ trunc (0.5 x 100 x 0.4) = 30 and 70, edges in the channel colour.
TEST (WaveformComponent, ASteadyToneIsAnEnvelopeAtItsAmplitude)
{
    WaveformBuffer ring;
    ring.prepare (48000.0);
    WaveformComponent view (ring);
    view.setSize (400, 200);

    play (ring, view, 2.5, [] (int i) { return 0.505f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / 48000.0f); });
    const auto image = paint (view);
    const auto background = juce::Colour (WaveformComponent::backgroundArgb);

    for (int x = 25; x < 400; x += 7)
    {
        EXPECT_TRUE (isCyan (image.getPixelAt (x, 30))) << x;
        EXPECT_TRUE (isCyan (image.getPixelAt (x, 70))) << x;
        EXPECT_FALSE (isCyan (image.getPixelAt (x, 26))) << x;
        EXPECT_FALSE (isCyan (image.getPixelAt (x, 74))) << x;
        // Inside, the lane gradient: tinted near the edges, almost clear at the centre.
        EXPECT_GT (image.getPixelAt (x, 33).getBlue(), background.getBlue() + 20) << x;
        EXPECT_NE (image.getPixelAt (x, 33), image.getPixelAt (x, 30)) << x;
        EXPECT_TRUE (isAmber (image.getPixelAt (x, 130))) << x;
    }

    // On a display of twice the pixel density the envelope is drawn at its resolution.
    const auto doubled = view.createComponentSnapshot (view.getLocalBounds(), true, 2.0f);
    ASSERT_EQ (doubled.getWidth(), 800);

    for (int x = 50; x < 800; x += 13)
    {
        EXPECT_TRUE (isCyan (doubled.getPixelAt (x, 60)) || isCyan (doubled.getPixelAt (x, 61))) << x;
        EXPECT_TRUE (isCyan (doubled.getPixelAt (x, 140)) || isCyan (doubled.getPixelAt (x, 141))) << x;
        EXPECT_FALSE (isCyan (doubled.getPixelAt (x, 50))) << x;
        EXPECT_TRUE (isAmber (doubled.getPixelAt (x, 260)) || isAmber (doubled.getPixelAt (x, 261))) << x;
    }
}

// A repaint only when samples arrived or the layout changed.
TEST (WaveformComponent, RepaintsOnlyWhenSomethingChanged)
{
    WaveformBuffer ring;
    ring.prepare (48000.0);
    WaveformComponent view (ring);
    view.setSize (400, 200);

    EXPECT_TRUE (view.refresh());           // the first picture: no audio yet
    EXPECT_FALSE (view.refresh());
    play (ring, view, 0.5, [] (int) { return 0.25f; });
    EXPECT_FALSE (view.refresh());

    // 2 s over 400 columns: a column closes every 240 samples; until then the
    // picture, which shows closed columns, stays.
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    ring.pushBlock (block);
    EXPECT_FALSE (view.refresh());

    for (int i = 0; i < 3; ++i)
        ring.pushBlock (block);

    EXPECT_TRUE (view.refresh());
    EXPECT_FALSE (view.refresh());

    view.setSize (300, 200);
    EXPECT_TRUE (view.refresh());
    ring.setTimeWindow (5.0f);
    EXPECT_TRUE (view.refresh());
    ring.clear();
    EXPECT_TRUE (view.refresh());
    EXPECT_FALSE (view.refresh());
}

// With only new columns in the envelopes, only the rows they reach (now or before) are
// repainted; outside them the picture is the plain background whatever plays.
//   lanes 100 high, centres 50 and 150; at a quarter of full scale the envelope
//   reaches 10 rows either side, plus an edge row: rows 39 ... 61 and 139 ... 161.
TEST (WaveformComponent, RepaintsOnlyTheRowsTheEnvelopesReach)
{
    WaveformBuffer ring;
    ring.prepare (48000.0);
    WaveformComponent view (ring);
    view.setSize (400, 200);
    viewtesting::RepaintCounter repaints (view);

    const auto tone = [] (float amplitude)
    {
        return [amplitude] (int i) { return amplitude * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / 48000.0f); };
    };

    play (ring, view, 2.5, tone (0.25f));
    repaints.takeAreas();
    play (ring, view, 0.1, tone (0.25f));
    const auto areas = repaints.takeAreas();

    for (const int y : { 40, 60, 140, 160 })
        EXPECT_TRUE (areas.containsPoint ({ 200, y })) << y;

    for (const int y : { 20, 37, 64, 100, 137, 164, 190 })
        EXPECT_FALSE (areas.containsPoint ({ 200, y })) << y;

    // Louder: the rows the louder envelope reaches.
    play (ring, view, 0.1, tone (0.75f));
    EXPECT_TRUE (repaints.takeAreas().containsPoint ({ 200, 25 }));

    // And outside the rows a quiet tone reaches the picture is what silence leaves.
    play (ring, view, 2.5, tone (0.25f));
    const auto quiet = paint (view);
    play (ring, view, 2.5, [] (int) { return 0.0f; });
    const auto silent = paint (view);

    for (int y = 16; y < 200; ++y)
    {
        if ((y >= 38 && y <= 62) || (y >= 138 && y <= 162))
            continue;

        for (int x = 24; x < 400; x += 3)
            ASSERT_EQ (quiet.getPixelAt (x, y), silent.getPixelAt (x, y)) << x << ", " << y;
    }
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
