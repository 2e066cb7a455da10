#include "views/paint/CurveRaster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr int width = 420, height = 240;
    const juce::Colour background (0xFF202830), curveColour (0xFF00E5FF);

    /** A smooth spectrum-like curve with a few sharp peaks, partly above the frame. */
    juce::Path testCurve()
    {
        juce::Path curve;
        curve.startNewSubPath (0.0f, 150.0f);

        for (int i = 1; i <= 330; ++i)
        {
            const float x = 1.3f * (float) i;
            const float y = 120.0f - 80.0f * std::sin ((float) i * 0.05f) * std::cos ((float) i * 0.013f)
                            + (i % 37 == 0 ? -70.0f : 0.0f);
            curve.lineTo (x, y);
        }

        return curve;
    }

    std::vector<juce::PixelARGB> rowColours()
    {
        std::vector<juce::PixelARGB> rows;
        const juce::ColourGradient gradient (curveColour.withAlpha ((juce::uint8) 0xA6), 0.0f, 0.0f,
                                             curveColour.withAlpha ((juce::uint8) 0x26), 0.0f, (float) height, false);

        for (int y = 0; y < height; ++y)
            rows.push_back (gradient.getColourAtPosition (((double) y + 0.5) / height).getPixelARGB());

        return rows;
    }

    const std::pair<juce::uint8, float> glows[] = { { 0x0D, 9.0f }, { 0x1A, 6.5f }, { 0x26, 4.0f } };

    void paintBackdrop (juce::Graphics& g)
    {
        g.fillAll (background);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1F));

        for (int x = 30; x < width; x += 60)
            g.fillRect (x, 0, 1, height);
    }
}

// The same curve painted by the renderer (gradient fill, three glow strokes, a 1.5 px
// line) and by the raster: hardly a pixel differs by more than a few levels.
TEST (CurveRaster, PaintsWhatTheRendererPaintsForFillGlowAndLine)
{
    const auto curve = testCurve();

    juce::Image expected (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        paintBackdrop (g);

        juce::Path fill (curve);
        fill.lineTo (429.0f, (float) height);
        fill.lineTo (0.0f, (float) height);
        fill.closeSubPath();
        g.setGradientFill (juce::ColourGradient (curveColour.withAlpha ((juce::uint8) 0xA6), 0.0f, 0.0f,
                                                 curveColour.withAlpha ((juce::uint8) 0x26), 0.0f, (float) height, false));
        g.fillPath (fill);

        for (const auto& [alpha, thickness] : glows)
        {
            g.setColour (curveColour.withAlpha (alpha));
            g.strokePath (curve, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (juce::Colours::white);
        g.strokePath (curve, juce::PathStrokeType (1.5f));
    }

    CurveRaster raster;
    ASSERT_TRUE (raster.setSize (width, height));
    EXPECT_FALSE (raster.setSize (width, height));
    {
        juce::Graphics g (raster.getBackdrop());
        paintBackdrop (g);
    }

    CurveColumns columns;
    columns.reset (0, width);
    columns.addPath (curve);

    // The glow's bands one over another, then in one pass: the same picture within
    // rounding. The second frame starts again from the backdrop.
    raster.begin();
    raster.fillUnder (columns, (float) height, rowColours());
    CurveRaster::GlowBand bands[3];

    for (size_t i = 0; i < 3; ++i)
    {
        raster.fillBand (columns, 0.5f * glows[i].second, curveColour.withAlpha (glows[i].first));
        bands[i] = { 0.5f * glows[i].second, glows[i].first };
    }

    const auto oneByOne = raster.getCanvas().createCopy();
    raster.begin();
    raster.fillUnder (columns, (float) height, rowColours());
    raster.fillGlow (columns, curveColour, bands, 3);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto a = oneByOne.getPixelAt (x, y), b = raster.getCanvas().getPixelAt (x, y);
            ASSERT_LE (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()), 6)
                << x << ", " << y;
        }

    raster.strokeLine (columns, 1.5f, juce::Colours::white);

    const auto& painted = raster.getCanvas();
    // The spikes' flanks, nearly vertical, are a column wide in the raster where the
    // renderer spreads them over two; everywhere else the two agree closely.
    const auto nearSpike = [] (int x) { return std::abs (std::fmod ((float) x + 24.0f, 48.1f) - 24.0f) <= 4.0f; };
    int inked = 0, different = 0, veryDifferent = 0, smooth = 0, differentOnSmooth = 0;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto a = expected.getPixelAt (x, y), b = painted.getPixelAt (x, y);
            const int difference = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                               std::abs (a.getBlue() - b.getBlue()) });
            const bool isInked = a != juce::Colour (background) || b != juce::Colour (background);
            inked += isInked ? 1 : 0;
            different += difference > 16 ? 1 : 0;
            veryDifferent += difference > 64 ? 1 : 0;
            smooth += isInked && ! nearSpike (x) ? 1 : 0;
            differentOnSmooth += difference > 16 && ! nearSpike (x) ? 1 : 0;
        }

    ASSERT_GT (inked, 30000);
    EXPECT_LT ((double) differentOnSmooth / smooth, 0.003) << differentOnSmooth << " of " << smooth;
    EXPECT_LT ((double) different / inked, 0.05) << different << " of " << inked;
    EXPECT_LT ((double) veryDifferent / inked, 0.015) << veryDifferent << " of " << inked;

    raster.begin();
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 5)
            ASSERT_EQ (raster.getCanvas().getPixelAt (x, y), raster.getBackdrop().getPixelAt (x, y));
}

// A difference curve's fill about its zero line, above and below it, as the renderer
// fills the outline of curve and line: hardly a pixel differs by more than a few levels.
TEST (CurveRaster, FillsBetweenTheCurveAndALevelLineAsTheRendererDoes)
{
    const auto curve = testCurve();
    const auto fillColour = curveColour.withAlpha ((juce::uint8) 0x33);

    for (const float lineY : { 120.0f, 120.4f, 300.0f, -10.0f })   // through the curve, under the frame, over it
    {
        juce::Image expected (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            paintBackdrop (g);
            juce::Path between (curve);
            between.lineTo (429.0f, lineY);
            between.lineTo (0.0f, lineY);
            between.closeSubPath();
            g.setColour (fillColour);
            g.fillPath (between);
        }

        CurveRaster raster;
        raster.setSize (width, height);
        {
            juce::Graphics g (raster.getBackdrop());
            paintBackdrop (g);
        }

        CurveColumns columns;
        columns.reset (0, width);
        columns.addPath (curve);
        raster.begin();
        raster.fillBetween (columns, lineY, fillColour);

        // As for the fill under a curve: the spikes' nearly vertical flanks (and the
        // outline's own edge at x = 0) are spread differently; nothing else differs.
        const auto nearSpike = [] (int x) { return x < 2 || std::abs (std::fmod ((float) x + 24.0f, 48.1f) - 24.0f) <= 4.0f; };
        int inked = 0, different = 0, differentOnSmooth = 0;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto a = expected.getPixelAt (x, y), b = raster.getCanvas().getPixelAt (x, y);
                const int difference = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                   std::abs (a.getBlue() - b.getBlue()) });
                inked += a != raster.getBackdrop().getPixelAt (x, y) ? 1 : 0;
                different += difference > 4 ? 1 : 0;
                differentOnSmooth += difference > 8 && ! nearSpike (x) ? 1 : 0;
            }

        EXPECT_GT (inked, 15000) << lineY;
        EXPECT_EQ (differentOnSmooth, 0) << lineY;
        EXPECT_LT ((double) different / inked, 0.03) << lineY << ": " << different << " of " << inked;
    }

    // A line that is not a number blends nothing.
    CurveRaster raster;
    raster.setSize (8, 8);
    raster.begin();
    const auto before = raster.getCanvas().createCopy();
    CurveColumns columns;
    columns.reset (0, 8);
    columns.addSegment ({ 0.0f, 2.0f }, { 8.0f, 6.0f });
    raster.fillBetween (columns, std::nanf (""), juce::Colours::white);
    EXPECT_EQ (raster.getCanvas().getPixelAt (3, 4), before.getPixelAt (3, 4));
}

// Starting a frame with the fill copied from a filled backdrop gives exactly the
// picture of starting from the backdrop and blending the fill: for a bottom inside the
// frame, across a row, past it, and columns the curve does not reach.
TEST (CurveRaster, StartsAFrameWithTheFillAsBlendingItWould)
{
    CurveColumns columns;
    columns.reset (0, width);
    auto curve = testCurve();
    curve.applyTransform (juce::AffineTransform::scale (0.8f, 1.0f));   // stops short of the right edge
    columns.addPath (curve);
    columns.addSegment ({ 300.0f, 250.0f }, { 320.0f, 260.0f });        // below the frame

    for (float bottomY : { 200.0f, 180.4f, 0.5f, 239.9f, 400.0f })
    {
        CurveRaster raster;
        raster.setSize (width, height);
        {
            juce::Graphics g (raster.getBackdrop());
            paintBackdrop (g);
        }

        const auto rows = rowColours();
        raster.begin();
        raster.fillUnder (columns, bottomY, rows);
        const auto blended = raster.getCanvas().createCopy();

        raster.beginFilledUnder (columns);   // before setFill: the backdrop alone
        EXPECT_EQ (raster.getCanvas().getPixelAt (200, height - 1), raster.getBackdrop().getPixelAt (200, height - 1));

        raster.setFill (bottomY, rows);
        raster.fillBand (columns, 3.0f, juce::Colours::red);   // an earlier frame's ink goes
        raster.beginFilledUnder (columns);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (raster.getCanvas().getPixelAt (x, y), blended.getPixelAt (x, y)) << x << ", " << y << " bottom " << bottomY;
    }
}

TEST (CurveRaster, FillsAndSetsColumnSpans)
{
    CurveRaster raster;
    raster.setSize (4, 6);
    raster.getBackdrop().clear ({ 0, 0, 4, 6 }, juce::Colours::black);
    raster.begin();

    raster.fillColumn (1, -5, 100, juce::Colours::white.getPixelARGB());
    raster.fillColumn (2, 2, 4, juce::Colours::red.withAlpha (0.5f).getPixelARGB());
    raster.fillColumn (3, 0, 6, std::vector<juce::PixelARGB> (3, juce::Colours::blue.getPixelARGB()));
    juce::PixelRGB green;
    green.setARGB (255, 0, 255, 0);
    raster.setColumn (0, 4, 9, std::vector<juce::PixelRGB> (20, green));

    for (int y = 0; y < 6; ++y)
    {
        EXPECT_EQ (raster.getCanvas().getPixelAt (0, y), juce::Colour (y >= 4 ? 0xFF00FF00 : 0xFF000000)) << y;
        EXPECT_EQ (raster.getCanvas().getPixelAt (1, y), juce::Colour (juce::Colours::white));
        EXPECT_NEAR (raster.getCanvas().getPixelAt (2, y).getRed(), y == 2 || y == 3 ? 0x80 : 0, 1) << y;
        EXPECT_EQ (raster.getCanvas().getPixelAt (3, y), juce::Colour (y < 3 ? juce::Colours::blue : juce::Colours::black)) << y;
    }
}

// Bands past the frame's edges and a fill past its bottom are clipped; nothing is drawn
// for a curve with no columns or a band of no width.
TEST (CurveRaster, ClipsToTheFrame)
{
    CurveRaster raster;
    raster.setSize (40, 20);
    raster.getBackdrop().clear ({ 0, 0, 40, 20 }, juce::Colours::black);
    raster.begin();

    CurveColumns columns;
    columns.reset (0, 40);
    columns.addSegment ({ -10.0f, -5.0f }, { 60.0f, 15.0f });   // above the frame at its left
    raster.fillUnder (columns, 100.0f, std::vector<juce::PixelARGB> (200, juce::Colours::white.getPixelARGB()));
    raster.fillBand (columns, 3.0f, juce::Colours::red);

    EXPECT_EQ (raster.getCanvas().getPixelAt (39, 19), juce::Colour (juce::Colours::white));   // under the curve
    EXPECT_EQ (raster.getCanvas().getPixelAt (2, 0), juce::Colour (juce::Colours::red));       // on it
    EXPECT_EQ (raster.getCanvas().getPixelAt (39, 5), juce::Colour (juce::Colours::black));    // above it

    CurveColumns none;
    none.reset (0, 40);
    raster.begin();
    raster.fillColumn (-1, 0, 20, juce::Colours::white.getPixelARGB());
    raster.fillColumn (40, 0, 20, juce::Colours::white.getPixelARGB());
    raster.fillColumn (3, 25, 30, juce::Colours::white.getPixelARGB());
    raster.fillUnder (none, 20.0f, std::vector<juce::PixelARGB> (20, juce::Colours::white.getPixelARGB()));
    raster.fillBand (none, 3.0f, juce::Colours::red);
    raster.fillBand (columns, 0.0f, juce::Colours::red);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (raster.getCanvas().getPixelAt (x, y), juce::Colour (juce::Colours::black)) << x << ", " << y;
}
