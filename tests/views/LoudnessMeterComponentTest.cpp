#include "views/LoudnessMeterComponent.h"
#include "support/Signals.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace viewtesting;

namespace
{
    const juce::Colour trough (LoudnessMeterComponent::troughArgb);
    const juce::Colour background (LoudnessMeterComponent::backgroundArgb);
    const juce::Colour target (LoudnessMeterComponent::targetArgb);

    bool isRed (juce::Colour c)   { return c.getRed() > 170 && c.getGreen() < 110 && c.getBlue() < 110; }
    bool isWhite (juce::Colour c) { return c.getRed() > 160 && c.getGreen() > 160 && c.getBlue() > 160; }

    /** A meter of the design size (288 x 176) on an analyser at 48 kHz.

          y 18 +----+ +----+ +----+ +----+   bars 60 px wide at x 30, 94, 158, 222
               | M  | | S  | | I  | | TP |   bar height 114: 0 dB at y 18,
               |    | |    | |    | |    |   -60 dB at the bar bottom y 132
          132  +----+ +----+ +----+ +----+   label row 132..143, value row 144..155
          156  INT -inf LUFS  LRA 0.0 LU   TP -inf dBTP                           */
    struct LoudnessMeterPane : public ::testing::Test
    {
        LoudnessMeterPane()
        {
            analyzer.prepare (48000.0, 512);
            meter.setSize (288, 176);
        }

        juce::Image tickAndPaint()
        {
            meter.refresh();
            const auto image = snapshot (meter);
            keepImage (image, ::testing::UnitTest::GetInstance()->current_test_info()->name());
            return image;
        }

        void feed (const juce::AudioBuffer<float>& signal)
        {
            signals::feed (signal, 512, [this] (const juce::AudioBuffer<float>& block) { analyzer.pushBlock (block); },
                           [] (int, int) {});
        }

        static constexpr int barX[4] = { 30, 94, 158, 222 };
        static constexpr int barTop = 18;
        static constexpr int barBottom = 132;
        static juce::Rectangle<int> valueRow (int bar) { return { barX[bar], 144, 60, 12 }; }

        LoudnessAnalyzer analyzer;
        LoudnessMeterComponent meter { analyzer };
    };
}

TEST (LoudnessMeterComponent, FormatsLevelsWithOneDecimalOrInf)
{
    const std::pair<float, const char*> cases[] = {
        { -100.0f, "-inf" }, { -99.0f, "-inf" }, { -98.9f, "-98.9" }, { -23.44f, "-23.4" }, { 0.0f, "0.0" }, { 2.06f, "2.1" },
    };

    for (const auto& [level, text] : cases)
        EXPECT_EQ (LoudnessMeterComponent::formatLevel (level), text) << level;

    EXPECT_EQ (LoudnessMeterComponent::scaleFraction (3.0f), 1.0f);
    EXPECT_EQ (LoudnessMeterComponent::scaleFraction (-60.0f), 0.0f);
    EXPECT_EQ (LoudnessMeterComponent::scaleFraction (-30.0f), 0.5f);
    EXPECT_EQ (LoudnessMeterComponent::scaleFraction (std::nanf ("")), 0.0f);
}

TEST_F (LoudnessMeterPane, NoSignalShowsEmptyBarsAndInfEverywhere)
{
    const auto image = tickAndPaint();

    EXPECT_EQ (meter.getMomentaryLufs(), -100.0f);
    EXPECT_EQ (meter.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (meter.getMaxTruePeakDb(), -100.0f);
    EXPECT_EQ (meter.getLoudnessRangeLu(), 0.0f);
    EXPECT_EQ (meter.getTooltip(), LoudnessMeterComponent::tooltipText);

    for (int bar = 0; bar < 4; ++bar)
    {
        EXPECT_EQ (image.getPixelAt (barX[bar] + 30, 100), trough) << bar;
        EXPECT_EQ (image.getPixelAt (barX[bar] + 30, barBottom - 2), trough) << bar;
        // "-inf" in white, nothing red.
        EXPECT_GT (countPixels (image, valueRow (bar), isWhite), 0) << bar;
        EXPECT_EQ (countPixels (image, valueRow (bar), isRed), 0) << bar;
    }

    EXPECT_EQ (image.getPixelAt (2, 2), background);
}

TEST_F (LoudnessMeterPane, BarsFillFromTheSharedScale)
{
    analyzer.momentaryLufs.store (3.0f);     // above 0 dB: full
    analyzer.shortTermLufs.store (-30.0f);   // half: 57 px, top at y 75
    analyzer.maxTruePeakDb.store (-30.0f);   // marker on rows 74 and 75
    const auto image = tickAndPaint();

    const juce::Colour bottomColour (LoudnessMeterComponent::fillBottomArgb), topColour (LoudnessMeterComponent::fillTopArgb);
    EXPECT_TRUE (near (image.getPixelAt (60, barTop + 2), topColour, 4));
    EXPECT_TRUE (near (image.getPixelAt (60, barBottom - 2), bottomColour, 4));

    // The gradient spans the whole bar, so the half bar's top is already half way.
    EXPECT_TRUE (near (image.getPixelAt (124, 75), bottomColour.interpolatedWith (topColour, 0.5f), 4));
    EXPECT_EQ (image.getPixelAt (124, 74), trough);

    const juce::Colour marker (LoudnessMeterComponent::peakMarkerArgb);
    EXPECT_EQ (image.getPixelAt (252, 73), trough);
    EXPECT_EQ (image.getPixelAt (252, 74), marker);
    EXPECT_EQ (image.getPixelAt (252, 75), marker);
    EXPECT_EQ (image.getPixelAt (252, 76), trough);

    // Peak marker only on the true-peak bar.
    EXPECT_EQ (countPixels (image, { 30, 18, 60, 114 }, [] (juce::Colour c) { return c == juce::Colour (LoudnessMeterComponent::peakMarkerArgb); }), 0);
}

TEST_F (LoudnessMeterPane, TruePeakShowsTheRedCapAndFallsAtPointFourDbPerTick)
{
    analyzer.truePeakDb.store (0.0f);
    analyzer.maxTruePeakDb.store (0.0f);
    auto image = tickAndPaint();

    // 0 dBTP: full bar; the -1 dB line is at 132 - trunc (114 x 59 / 60) = 20, so rows 18 and 19
    // are the cap (row 18 under the outline), row 20 and below the true-peak colour.
    const int x = barX[3] + 30;
    EXPECT_EQ (image.getPixelAt (x, 19), juce::Colour (LoudnessMeterComponent::overArgb));
    EXPECT_EQ (image.getPixelAt (x, 20), juce::Colour (LoudnessMeterComponent::truePeakArgb));
    EXPECT_GT (countPixels (image, valueRow (3), isRed), 3);

    // The peak goes away: the display falls 0.4 dB per tick, the text stays red while it is above -1.
    analyzer.truePeakDb.store (-20.0f);
    const float expected[] = { -0.4f, -0.8f, -1.2f };

    for (float level : expected)
    {
        image = tickAndPaint();
        EXPECT_NEAR (meter.getTruePeakDisplayDb(), level, 1.0e-4f);
        EXPECT_EQ (countPixels (image, valueRow (3), isRed) > 0, level > -1.0f) << level;
    }

    for (int tick = 0; tick < 100; ++tick)
        meter.refresh();

    EXPECT_EQ (meter.getTruePeakDisplayDb(), -20.0f);   // never below the current true peak

    analyzer.truePeakDb.store (-6.0f);
    meter.refresh();
    EXPECT_EQ (meter.getTruePeakDisplayDb(), -6.0f);    // a new peak jumps up at once
}

TEST_F (LoudnessMeterPane, TargetMovesTheMarkerTheLinesAndTheColours)
{
    // -14 LUFS: y = 132 - trunc (46 / 60 x 114) = 45; -23 LUFS: 132 - trunc (37 / 60 x 114) = 62.
    auto image = tickAndPaint();
    EXPECT_EQ (image.getPixelAt (27, 45), target);
    EXPECT_TRUE (near (image.getPixelAt (60, 45), over (trough, target.withAlpha ((juce::uint8) 0xCC))));
    EXPECT_EQ (image.getPixelAt (60, 62), trough);

    meter.setTargetLufs (-23.0f);
    image = tickAndPaint();
    EXPECT_EQ (image.getPixelAt (27, 62), target);
    EXPECT_TRUE (near (image.getPixelAt (60, 62), over (trough, target.withAlpha ((juce::uint8) 0xCC))));
    EXPECT_EQ (image.getPixelAt (60, 45), trough);
    EXPECT_EQ (image.getPixelAt (252, 62), trough);   // no target line on the true-peak bar

    meter.setTargetLufs (std::nanf (""));
    EXPECT_EQ (meter.getTargetLufs(), -23.0f);

    // A -10 dBFS stereo tone reads about -10 LUFS: red above a -14 target, white below -5.
    feed (signals::sine (48000.0, 4.0, -10.0));
    const juce::Rectangle<int> integratedText (26, 156, 80, 16);

    meter.setTargetLufs (-14.0f);
    image = tickAndPaint();
    EXPECT_NEAR (meter.getIntegratedLufs(), -10.0f, 0.1f);
    EXPECT_GT (countPixels (image, integratedText, isRed), 10);
    EXPECT_EQ (countPixels (image, integratedText, isWhite), 0);
    EXPECT_GT (countPixels (image, valueRow (0), isRed), 3);

    meter.setTargetLufs (-5.0f);
    image = tickAndPaint();
    EXPECT_EQ (countPixels (image, integratedText, isRed), 0);
    EXPECT_GT (countPixels (image, integratedText, isWhite), 10);
    EXPECT_EQ (countPixels (image, valueRow (0), isRed), 0);
}

TEST_F (LoudnessMeterPane, ClickRestartsIntegrationAndPeakHoldOnly)
{
    feed (signals::sine (48000.0, 4.0, -10.0));
    meter.refresh();
    ASSERT_GT (meter.getIntegratedLufs(), -11.0f);
    ASSERT_GT (meter.getMaxTruePeakDb(), -11.0f);
    const float momentary = analyzer.momentaryLufs.load();
    const float shortTerm = analyzer.shortTermLufs.load();

    meter.mouseDown (mouseEventAt (meter, { 100.0f, 100.0f }));

    EXPECT_EQ (analyzer.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (analyzer.maxTruePeakDb.load(), -100.0f);
    EXPECT_EQ (analyzer.momentaryLufs.load(), momentary);
    EXPECT_EQ (analyzer.shortTermLufs.load(), shortTerm);

    meter.refresh();
    EXPECT_EQ (meter.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (meter.getLoudnessRangeLu(), 0.0f);
}

TEST_F (LoudnessMeterPane, NarrowPaneCutsTheLastBarsAtTheContentEdge)
{
    // 60 px wide: content 4 ... 56; bars of 8 at x 30 and 42, the third cut to 2, the fourth gone.
    meter.setSize (60, 176);
    analyzer.momentaryLufs.store (0.0f);
    analyzer.truePeakDb.store (0.0f);
    analyzer.maxTruePeakDb.store (0.0f);
    const auto image = tickAndPaint();

    // (The outline is stroked on the bar's edge, so half a pixel of it shows at x 56.)
    EXPECT_EQ (countPixels (image, { 57, 0, 3, 176 }, [] (juce::Colour c) { return c != background; }), 0);
    EXPECT_NE (image.getPixelAt (34, 100), background);
    EXPECT_NE (image.getPixelAt (54, 100), background);

    // A pane smaller than its insets paints its background and nothing else.
    meter.setSize (6, 6);
    const auto tiny = tickAndPaint();
    EXPECT_EQ (tiny.getPixelAt (3, 3), background);
}

TEST_F (LoudnessMeterPane, RepaintsOnlyWhenAReadingChanges)
{
    RepaintCounter repaints (meter);

    meter.refresh();
    repaints.take();
    meter.refresh();
    EXPECT_EQ (repaints.take(), 0);   // nothing measured: the picture stands

    feed (signals::sine (48000.0, 1.0, -10.0));
    meter.refresh();
    EXPECT_GE (repaints.take(), 1);

    meter.refresh();
    EXPECT_EQ (repaints.take(), 0);   // no new audio

    // More of the same tone moves the readings by far less than a pixel or a digit.
    feed (signals::sine (48000.0, 0.5, -10.0));
    meter.refresh();
    EXPECT_EQ (repaints.take(), 0) << meter.getMomentaryLufs();

    feed (signals::sine (48000.0, 0.5, -20.0));
    meter.refresh();
    EXPECT_GE (repaints.take(), 1);
}

// The title row's readout: the normalisation gain of the service the target names.
//
//   y 4..18  LOUDNESS  [BS.1770]            Spotify -8.0 dB     <- amber, right-aligned in x 144..284
TEST_F (LoudnessMeterPane, TitleRowShowsTheChosenServicesNormalisationGain)
{
    const auto readoutArea = juce::Rectangle<int> (150, 4, 134, 14);
    const auto amberPixels = [&readoutArea] (const juce::Image& image)
    {
        int count = 0;

        for (int y = readoutArea.getY(); y < readoutArea.getBottom(); ++y)
            for (int x = readoutArea.getX(); x < readoutArea.getRight(); ++x)
                count += image.getPixelAt (x, y).getRed() > 120 && image.getPixelAt (x, y).getBlue() < 90 ? 1 : 0;

        return count;
    };

    EXPECT_EQ (meter.normalisationText(), "Spotify --");
    EXPECT_GT (amberPixels (tickAndPaint()), 0);

    // A 997 Hz sine at -6 dBFS on both channels: -6 LUFS, true peak -6 dBTP.
    feed (signals::sine (48000.0, 3.0, -6.0, 2, 997.0));
    const auto image = tickAndPaint();
    EXPECT_NEAR (meter.getIntegratedLufs(), -6.0f, 0.1f);

    struct Case { float targetLufs; const char* text; };
    const Case cases[] = {
        { -14.0f, "Spotify -8.0 dB" },       // reference minus integrated
        { -11.0f, "Spotify Loud -5.0 dB" },  // the target names the service
        { -19.0f, "Spotify Quiet -13.0 dB" },
        { -23.0f, "Spotify -8.0 dB" },       // no service at -23: the default one
    };

    for (const auto& c : cases)
    {
        meter.setTargetLufs (c.targetLufs);
        EXPECT_EQ (meter.normalisationText(), c.text) << c.targetLufs;
    }

    EXPECT_GT (amberPixels (image), 0);

    // A pane too narrow for the readout leaves the row beside the title empty.
    meter.setSize (180, 176);
    const auto narrow = tickAndPaint();
    EXPECT_EQ (amberPixels (narrow), 0);
}
