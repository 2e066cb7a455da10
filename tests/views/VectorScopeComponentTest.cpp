#include "views/VectorScopeComponent.h"
#include "views/paint/NumberText.h"
#include "views/paint/TextStamps.h"
#include "support/LayoutRecorder.h"
#include "views/stereo/StereoColours.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace viewtesting;

namespace
{
    const juce::Colour background (StereoColours::backgroundArgb);
    const juce::Colour trough (StereoColours::troughArgb);
    const juce::Colour positive (StereoColours::positiveArgb);
    const juce::Colour negative (StereoColours::negativeArgb);

    /** Trace and density colours: cyan, possibly blended towards white by up to half. */
    bool isTrace (juce::Colour c) { return c.getBlue() > 120 && c.getGreen() > 110 && (int) c.getBlue() - (int) c.getRed() > 50; }
    bool isWhite (juce::Colour c) { return c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235; }

    /** A scope of the design size on an analyser at 48 kHz. At 288 x 176:

          +-------------------------------+------+   correlation strip x 228..287
          |  scope area (10, 10, 208, 114) | CORR |   bar x 248..267, y 10..165,
          |  M/S centre (114, 67), R0 51.3 |  ##  |   centre y 88
          |  dome centre (114, 110), R 96.9|  ##  |
          +-------------------------------+  ##  |
          |  balance row y 134..159        |      |
          |  band row y 160..175: MB + 6   |      |
          +-------------------------------+------+                              */
    struct VectorScopePane : public ::testing::Test
    {
        VectorScopePane()
        {
            analyzer.prepare (48000.0);
            scope.setSize (288, 176);
        }

        /** One second of a 440 Hz tone at 0.5, each channel scaled by its gain. */
        void feedTone (float leftGain, float rightGain, double frequencyHz = 440.0)
        {
            feed (leftGain, rightGain, [frequencyHz] (int n)
                  { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * n / 48000.0); });
        }

        /** One second of uniform noise at up to 0.9: points spread over many density cells
            (a steady tone's decimated points pile up in a few). */
        void feedNoise (float leftGain, float rightGain)
        {
            juce::Random random (7);
            feed (leftGain, rightGain, [&random] (int) { return 0.9f * (2.0f * random.nextFloat() - 1.0f); });
        }

        void feed (float leftGain, float rightGain, const std::function<float (int)>& signal)
        {
            constexpr int blockSize = 512;
            std::vector<float> left (blockSize), right (blockSize);
            int n = 0;

            for (int block = 0; block < 94; ++block)
            {
                for (int i = 0; i < blockSize; ++i, ++n)
                {
                    const auto s = signal (n);
                    left[(size_t) i] = leftGain * s;
                    right[(size_t) i] = rightGain * s;
                }

                analyzer.pushBlock (left.data(), right.data(), blockSize);
            }
        }

        juce::Image tickAndPaint (int ticks = 1)
        {
            for (int i = 0; i < ticks; ++i)
                scope.refresh();

            const auto image = snapshot (scope);
            keepImage (image, ::testing::UnitTest::GetInstance()->current_test_info()->name());
            return image;
        }

        /** The share of the trace pixels in the scope area that pass `onLine`, and their count. */
        static std::pair<double, int> shareOnLine (const juce::Image& image, const std::function<bool (int, int)>& onLine)
        {
            int all = 0, near = 0;

            for (int y = 10; y < 124; ++y)
                for (int x = 10; x < 218; ++x)
                    if (isTrace (image.getPixelAt (x, y)))
                    {
                        ++all;
                        near += onLine (x, y) ? 1 : 0;
                    }

            return { all > 0 ? (double) near / all : 0.0, all };
        }

        StereoImageAnalyzer analyzer;
        VectorScopeComponent scope { analyzer };
    };
}

TEST_F (VectorScopePane, LayoutSplitsStripRowsAndScopeArea)
{
    EXPECT_EQ (scope.getCorrelationStrip(), juce::Rectangle<int> (228, 0, 60, 176));
    EXPECT_EQ (scope.getBandRow(), juce::Rectangle<int> (0, 160, 228, 16));
    EXPECT_EQ (scope.getBalanceRow(), juce::Rectangle<int> (0, 134, 228, 26));
    EXPECT_EQ (scope.getScopeArea(), juce::Rectangle<int> (10, 10, 208, 114));
    EXPECT_EQ (juce::String (scope.getTooltip()).substring (0, 15), "Stereo image. C");

    scope.setSize (40, 30);
    EXPECT_EQ (scope.getCorrelationStrip(), juce::Rectangle<int> (0, 0, 40, 30));
    EXPECT_EQ (scope.getBandRow(), juce::Rectangle<int> (0, 14, 0, 16));
    EXPECT_EQ (scope.getBalanceRow(), juce::Rectangle<int> (0, 0, 0, 14));
    EXPECT_TRUE (scope.getScopeArea().isEmpty());
}

TEST_F (VectorScopePane, NoSignalShowsOnlyTheGridGuidesAndCentreDot)
{
    const auto image = tickAndPaint();

    EXPECT_EQ (shareOnLine (image, [] (int, int) { return true; }).second, 0);
    EXPECT_TRUE (isWhite (image.getPixelAt (114, 67)));
    EXPECT_EQ (image.getPixelAt (2, 2), background);
    // No "Width" or "Corr" readout (both within +-0.1).
    EXPECT_EQ (countPixels (image, { 10, 109, 208, 12 }, isTrace), 0);
    // The MB chip is dark while neither low band is above -55 dB.
    EXPECT_EQ (image.getPixelAt (18, 163), trough);
    EXPECT_EQ (scope.getBassCorrelation(), 1.0f);
}

TEST_F (VectorScopePane, MonoAndAntiPhaseInTheMidSidePicture)
{
    // Mono: mid only, along the horizontal axis; the bar fills green upwards; balance centred.
    feedNoise (1.0f, 1.0f);
    auto image = tickAndPaint (60);

    int spreadX = 0, spreadY = 0;
    for (int y = 10; y < 124; ++y)
        for (int x = 10; x < 218; ++x)
            if (isTrace (image.getPixelAt (x, y)))
            {
                spreadX = std::max (spreadX, std::abs (x - 114));
                spreadY = std::max (spreadY, std::abs (y - 67));
            }

    EXPECT_GT (spreadX, 20);
    EXPECT_GT (spreadX, 2 * spreadY);
    EXPECT_GT (scope.getSmoothedCorrelation(), 0.99f);
    EXPECT_EQ (image.getPixelAt (258, 50), positive);
    EXPECT_EQ (image.getPixelAt (258, 120), trough);
    EXPECT_EQ (image.getPixelAt (113, 145), juce::Colour (StereoColours::indicatorArgb));
    EXPECT_TRUE (isWhite (image.getPixelAt (114, 145)));   // the centre mark on top

    // Anti-phase: side only, along the vertical axis; the bar fills red downwards; width and
    // correlation readouts appear at the bottom corners of the scope.
    analyzer.reset();
    feedNoise (1.0f, -1.0f);
    image = tickAndPaint (60);

    spreadX = spreadY = 0;
    for (int y = 10; y < 124; ++y)
        for (int x = 10; x < 218; ++x)
            if (isTrace (image.getPixelAt (x, y)) && ! juce::Rectangle<int> (10, 109, 208, 12).contains (x, y))
            {
                spreadX = std::max (spreadX, std::abs (x - 114));
                spreadY = std::max (spreadY, std::abs (y - 67));
            }

    EXPECT_GT (spreadY, 20);
    EXPECT_GT (spreadY, 2 * spreadX);
    EXPECT_EQ (image.getPixelAt (258, 120), negative);
    EXPECT_EQ (image.getPixelAt (258, 50), trough);
    EXPECT_GT (countPixels (image, { 10, 109, 50, 12 }, isTrace), 5);    // "Width: 2.0"
    EXPECT_GT (countPixels (image, { 168, 109, 50, 12 }, isTrace), 5);   // "Corr: -1.00"
}

TEST_F (VectorScopePane, OneSidedSignalsLieOnTheDiagonalsOfTheMidSidePicture)
{
    // Left only: mid = side = l / 2, so points run from lower left to upper right;
    // right only: side = -mid, from upper left to lower right.
    struct Case { const char* name; float leftGain, rightGain; bool rising; };
    const Case cases[] = { { "left", 1.0f, 0.0f, true }, { "right", 0.0f, 1.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        analyzer.reset();
        feedNoise (c.leftGain, c.rightGain);
        const auto image = tickAndPaint();

        int rising = 0, falling = 0;
        for (int y = 10; y < 109; ++y)
            for (int x = 10; x < 218; ++x)
                if (isTrace (image.getPixelAt (x, y)) && std::abs (x - 114) > 4 && std::abs (y - 67) > 4)
                    ((x - 114) * (67 - y) > 0 ? rising : falling) += 1;

        EXPECT_GT (rising + falling, 100);
        EXPECT_GT (c.rising ? rising : falling, 9 * (c.rising ? falling : rising));
    }
}

TEST_F (VectorScopePane, DomePutsMonoUpLeftAndRightOnTheGuidesAntiPhaseOnTheBase)
{
    scope.setViewMode (ScopeView::dome);
    const int cx = 114, cy = 110;

    struct Case
    {
        const char* name;
        float leftGain, rightGain;
        std::function<bool (int, int)> onLine;
    };

    const Case cases[] = {
        { "mono", 1.0f, 1.0f, [=] (int x, int y) { return std::abs (x - cx) <= 3 && y <= cy + 3; } },
        { "left", 1.0f, 0.0f, [=] (int x, int y) { return x <= cx + 3 && std::abs ((cx - x) - (cy - y)) <= 4; } },
        { "right", 0.0f, 1.0f, [=] (int x, int y) { return x >= cx - 3 && std::abs ((x - cx) - (cy - y)) <= 4; } },
        { "anti-phase", 1.0f, -1.0f, [=] (int, int y) { return std::abs (y - cy) <= 3; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        analyzer.reset();
        feedTone (c.leftGain, c.rightGain);
        const auto image = tickAndPaint();
        const auto [share, count] = shareOnLine (image, c.onLine);

        EXPECT_GT (count, 30);
        EXPECT_GT (share, 0.97);
    }

    // Left only: balance hard left, indicator at the track's left end.
    EXPECT_TRUE (isWhite (snapshot (scope).getPixelAt (cx, cy)));
}

TEST_F (VectorScopePane, BalanceFollowsTheLouderChannel)
{
    feedTone (1.0f, 0.0f);
    const auto image = tickAndPaint();

    // Balance -1: the 4 x 14 indicator's left edge at 20 - 2; the track's top is 134 + 13 - 5 = 142.
    EXPECT_EQ (image.getPixelAt (19, 145), juce::Colour (StereoColours::indicatorArgb));
    EXPECT_EQ (image.getPixelAt (113, 145), trough);
}

TEST_F (VectorScopePane, ChipColoursFollowBassAndBandCorrelation)
{
    // A loud anti-phase 40 Hz tone: the SUB band reads -1, so the MB and SUB chips turn red;
    // the bands without content stay dark.
    feedTone (1.0f, -1.0f, 40.0);
    const auto image = tickAndPaint();
    EXPECT_LT (scope.getBassCorrelation(), 0.0f);
    EXPECT_EQ (image.getPixelAt (18, 163), negative);
    EXPECT_EQ (image.getPixelAt (45, 163), negative);          // SUB chip at x 39
    EXPECT_EQ (image.getPixelAt (45 + 5 * 31, 163), trough);   // HI chip at x 194
}

TEST_F (VectorScopePane, ClicksSwitchOnlyInsideTheScopeArea)
{
    int changes = 0;
    scope.onViewChanged = [&] { ++changes; };

    for (const auto outside : { juce::Point<float> (250, 50), juce::Point<float> (20, 168), juce::Point<float> (100, 145),
                                juce::Point<float> (5, 5) })
        scope.mouseDown (mouseEventAt (scope, outside));

    EXPECT_EQ (scope.getViewMode(), ScopeView::midSide);
    EXPECT_EQ (changes, 0);

    scope.mouseDown (mouseEventAt (scope, { 100.0f, 60.0f }));
    EXPECT_EQ (scope.getViewMode(), ScopeView::dome);
    scope.mouseDown (mouseEventAt (scope, { 11.0f, 11.0f }));
    EXPECT_EQ (scope.getViewMode(), ScopeView::midSide);
    EXPECT_EQ (changes, 2);

    // Setting the mode (as a state restore does) fires nothing.
    scope.setViewMode (ScopeView::dome);
    EXPECT_EQ (changes, 2);
}

TEST_F (VectorScopePane, DomeTooSmallIsSkippedButBarsAndChipsRemain)
{
    // Height 71: scope area 208 x 9, so R = 9 x 0.85 = 7.65 <= 8.
    scope.setSize (288, 71);
    scope.setViewMode (ScopeView::dome);
    feedTone (1.0f, 1.0f);
    const auto image = tickAndPaint (60);

    ASSERT_EQ (scope.getScopeArea(), juce::Rectangle<int> (10, 10, 208, 9));
    EXPECT_EQ (countPixels (image, { 10, 10, 208, 9 }, isWhite), 0);   // no centre dot
    EXPECT_EQ (countPixels (image, { 10, 10, 208, 9 }, isTrace), 0);
    EXPECT_EQ (image.getPixelAt (258, 25), positive);                   // the correlation bar
    EXPECT_NE (image.getPixelAt (45, 62), background);                  // the SUB chip
}

// A full-scale mono sine piles its points into a few cells on the mid axis; the
// picture away from the axis stays as it is without any signal.
TEST_F (VectorScopePane, ASteadyToneStaysACompactTraceOnTheAxis)
{
    const auto empty = tickAndPaint();
    feed (1.0f, 1.0f, [] (int n) { return (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / 48000.0); });
    const auto tone = tickAndPaint (30);

    const auto cells = scope.getDensityCells();
    EXPECT_GT (*std::max_element (cells.begin(), cells.end()), 10.0f);   // piled up, far past the limit

    int changedNearAxis = 0;
    for (int y = 10; y < 109; ++y)               // the scope area above the readout row
        for (int x = 10; x < 218; ++x)
            if (tone.getPixelAt (x, y) != empty.getPixelAt (x, y))
            {
                ASSERT_LE (std::abs (y - 67), 4) << x << ", " << y;
                ++changedNearAxis;
            }

    EXPECT_GT (changedNearAxis, 50);
}

// Stereo noise spreads its points over the plane: at most 3 % of its cells (those
// where two fresh loud points meet) are limited, each by less than 2.5 px; the rest
// is drawn as an unlimited circle would be. (Mono or anti-phase material piles onto
// a line and is limited like a tone.)
TEST_F (VectorScopePane, StereoNoiseIsAlmostNeverLimited)
{
    const float cellSize = 2.0f * 0.45f * 114.0f / 64.0f;

    for (const auto& [left, right] : { std::pair (0.9f, 0.9f), std::pair (0.9f, 0.3f), std::pair (0.25f, 0.25f) })
    {
        analyzer.reset();
        juce::Random first (3), second (11);
        constexpr int blockSize = 512;
        std::vector<float> l (blockSize), r (blockSize);

        for (int block = 0; block < 94; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                l[(size_t) i] = left * (2.0f * first.nextFloat() - 1.0f);
                r[(size_t) i] = right * (2.0f * second.nextFloat() - 1.0f);
            }

            analyzer.pushBlock (l.data(), r.data(), blockSize);
        }

        tickAndPaint (30);
        const auto& cells = scope.getDensityCells();

        const float limit = LissajousPainter::densityDiameter (1000.0f, cellSize);
        int drawn = 0, limited = 0;

        for (float v : cells)
        {
            drawn += v > 0.05f ? 1 : 0;
            limited += 3.0f * v > limit ? 1 : 0;
            EXPECT_LT (3.0f * v, limit + 2.5f) << left << ", " << right;
        }

        EXPECT_GT (drawn, 100);
        EXPECT_LE (limited, drawn * 3 / 100) << left << ", " << right;
    }
}

TEST_F (VectorScopePane, RepaintsOnlyAsAudioArrives)
{
    RepaintCounter repaints (scope);

    scope.refresh();
    repaints.take();
    scope.refresh();
    EXPECT_EQ (repaints.take(), 0);

    feedTone (1.0f, 0.5f);
    scope.refresh();
    EXPECT_GE (repaints.take(), 1);

    for (int i = 0; i < 100; ++i)   // the correlation display settles
        scope.refresh();

    repaints.take();
    scope.refresh();
    EXPECT_EQ (repaints.take(), 0);   // no new audio: the points have not moved or faded

    // More of the same tone moves the dots only: the strip and the rows below stand.
    repaints.takeAreas();
    feedTone (1.0f, 0.5f);
    scope.refresh();
    const auto areas = repaints.takeAreas();
    EXPECT_TRUE (areas.containsRectangle (scope.getScopeArea()));

    for (const auto& part : { scope.getCorrelationStrip(), scope.getBalanceRow(), scope.getBandRow() })
        EXPECT_FALSE (areas.intersects (part)) << part.toString();

    feed (1.0f, 1.0f, [] (int) { return 0.0f; });
    scope.refresh();
    EXPECT_GE (repaints.take(), 1);   // digital silence still fades the old points
}

// The two correlation figures say which is which: the latest beside the picture, the
// bar's average under the bar. Just after the signal turned anti-phase they differ.
TEST_F (VectorScopePane, CorrelationFiguresSayWhichIsTheLatestAndWhichTheAverage)
{
    feedNoise (1.0f, 1.0f);
    tickAndPaint (60);
    feedNoise (1.0f, -1.0f);
    tickAndPaint (3);

    TextStamps::setDrawingDirectly (true);
    LayoutRecorder* recorder = nullptr;
    std::unique_ptr<LayoutRecorder> owner;
    LayoutRecorder::paint (scope, 1.0f, recorder, owner);
    TextStamps::setDrawingDirectly (false);

    // The glyphs as painted (a space draws none; texts on one baseline run together).
    juce::String painted;
    for (const auto& text : recorder->getTexts())
        painted << text.characters.removeCharacters (" ") << "|";

    const auto average = "avg" + fixedText (scope.getSmoothedCorrelation(), 2);
    EXPECT_TRUE (painted.contains ("Corrnow:-1.00")) << painted;
    EXPECT_TRUE (painted.contains ("|" + average + "|")) << painted;
    EXPECT_NE (average, "avg-1.00");
}
