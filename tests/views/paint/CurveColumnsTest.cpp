#include "views/paint/CurveColumns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (CurveColumns, SegmentsCoverTheColumnsTheyCross)
{
    CurveColumns columns;
    columns.reset (0, 40);

    columns.addSegment ({ 10.0f, 20.0f }, { 15.5f, 20.0f });   // flat
    columns.addSegment ({ 22.8f, 40.0f }, { 22.2f, 10.0f });   // steep, inside one column, right to left
    columns.addSegment ({ 30.0f, 0.0f }, { 34.0f, 8.0f });     // slope 2

    for (int c = 10; c <= 15; ++c)
    {
        ASSERT_TRUE (columns.isCovered (c)) << c;
        EXPECT_FLOAT_EQ (columns.getTop (c), 20.0f);
        EXPECT_FLOAT_EQ (columns.getBottom (c), 20.0f);
    }

    EXPECT_FALSE (columns.isCovered (9));
    EXPECT_FALSE (columns.isCovered (16));
    EXPECT_FLOAT_EQ (columns.getTop (22), 10.0f);
    EXPECT_FLOAT_EQ (columns.getBottom (22), 40.0f);

    for (int c = 30; c < 34; ++c)
    {
        EXPECT_FLOAT_EQ (columns.getTop (c), 2.0f * (float) (c - 30)) << c;
        EXPECT_FLOAT_EQ (columns.getBottom (c), 2.0f * (float) (c - 29)) << c;
    }
}

TEST (CurveColumns, PiecesOutsideTheColumnsAndBadPointsAreIgnored)
{
    CurveColumns columns;
    columns.reset (100, 10);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    columns.addSegment ({ 0.0f, 5.0f }, { 50.0f, 5.0f });
    columns.addSegment ({ nan, 5.0f }, { 105.0f, 5.0f });
    columns.addSegment ({ 120.0f, 5.0f }, { 1.0e30f, 5.0f });

    for (int c = 95; c < 115; ++c)
        EXPECT_FALSE (columns.isCovered (c)) << c;

    // A segment far wider than the columns is clipped to them.
    columns.addSegment ({ -1.0e9f, 7.0f }, { 1.0e9f, 7.0f });
    EXPECT_FALSE (columns.isCovered (99));
    EXPECT_TRUE (columns.isCovered (100));
    EXPECT_TRUE (columns.isCovered (109));
    EXPECT_FALSE (columns.isCovered (110));
    EXPECT_FLOAT_EQ (columns.getTop (105), 7.0f);

    juce::Path band;
    CurveColumns empty;
    empty.reset (0, 0);
    empty.buildBand (4.0f, band);
    EXPECT_TRUE (band.isEmpty());
    columns.buildBand (0.0f, band);
    EXPECT_TRUE (band.isEmpty());
}

//   a flat curve at y = 20 over columns 10 ... 30, radius 4.5: the band is 9 px thick
//   over the curve and rounds off at each end; column 7, three columns out, counts as
//   3.5 px away and reaches sqrt(4.5^2 - 3.5^2) = 2.83 px either side.
TEST (CurveColumns, TheBandIsTheCurveWidenedByADisc)
{
    CurveColumns columns;
    columns.reset (0, 60);
    columns.addSegment ({ 10.0f, 20.0f }, { 30.9f, 20.0f });
    columns.addSegment ({ 45.0f, 20.0f }, { 50.0f, 20.0f });

    juce::Path band;
    columns.buildBand (4.5f, band);

    const struct { float x, y; bool inside; } points[] = {
        { 20.5f, 15.6f, true }, { 20.5f, 15.4f, false }, { 20.5f, 24.4f, true }, { 20.5f, 24.6f, false },   // 9 px thick
        { 7.5f, 17.3f, true },  { 7.5f, 17.0f, false },  { 7.5f, 22.7f, true },  { 5.5f, 20.0f, false },    // the rounded ends
        { 33.5f, 17.3f, true }, { 35.5f, 20.0f, false },
        { 38.0f, 20.0f, false }, { 47.5f, 20.0f, true },                                                    // a gap: two outlines
    };

    for (const auto& p : points)
        EXPECT_EQ (band.contains (p.x, p.y), p.inside) << p.x << ", " << p.y;
}

// The band filled once against the same curve stroked with rounded joints and ends:
// a smooth spectrum-like curve, 9 px, both in opaque white on transparent.
TEST (CurveColumns, TheBandCoversWhatAWideRoundedStrokeCovers)
{
    juce::Path curve;
    curve.startNewSubPath (10.0f, 120.0f);

    for (int i = 1; i < 300; ++i)
    {
        const float x = 10.0f + 1.3f * (float) i;
        const float y = 120.0f - 60.0f * std::sin ((float) i * 0.05f) * std::cos ((float) i * 0.013f)
                        + (i % 37 == 0 ? -40.0f : 0.0f);
        curve.lineTo (x, y);
    }

    const auto render = [] (auto&& draw)
    {
        juce::Image image (juce::Image::ARGB, 420, 240, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        draw (g);
        return image;
    };

    const auto stroked = render ([&] (juce::Graphics& g)
        { g.strokePath (curve, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)); });

    CurveColumns columns;
    columns.reset (0, 420);
    columns.addPath (curve);
    juce::Path band;
    columns.buildBand (4.5f, band);
    const auto filled = render ([&] (juce::Graphics& g) { g.fillPath (band); });

    int inked = 0, different = 0, veryDifferent = 0;

    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 420; ++x)
        {
            const int a = stroked.getPixelAt (x, y).getAlpha(), b = filled.getPixelAt (x, y).getAlpha();
            inked += (a > 0 || b > 0) ? 1 : 0;
            different += std::abs (a - b) > 64 ? 1 : 0;
            veryDifferent += std::abs (a - b) > 192 ? 1 : 0;
        }

    ASSERT_GT (inked, 3000);
    EXPECT_LT ((double) different / inked, 0.05) << different << " of " << inked;
    EXPECT_LT ((double) veryDifferent / inked, 0.01) << veryDifferent << " of " << inked;
}

TEST (CurveColumns, DecimationKeepsEachColumnsEndsAndExtremesInOrder)
{
    //   column 0: x 0.0 ... 0.9 with y 5, 1, 9, 4  -> 5 (first), 1 (highest), 9 (lowest), 4 (last)
    //   column 1: x 1.2, 1.5                        -> both (first and last)
    //   column 2: x 2.5                             -> once
    std::vector<juce::Point<float>> points { { 0.0f, 5.0f }, { 0.2f, 3.0f }, { 0.4f, 1.0f }, { 0.6f, 9.0f }, { 0.8f, 6.0f },
                                             { 0.9f, 4.0f }, { 1.2f, 7.0f }, { 1.5f, 8.0f }, { 2.5f, 2.0f } };
    CurveColumns::decimateToColumns (points);

    const std::vector<juce::Point<float>> expected { { 0.0f, 5.0f }, { 0.4f, 1.0f }, { 0.6f, 9.0f }, { 0.9f, 4.0f },
                                                     { 1.2f, 7.0f }, { 1.5f, 8.0f }, { 2.5f, 2.0f } };
    EXPECT_EQ (points, expected);

    // A dense curve drawn before and after: the same picture at pixel resolution.
    std::vector<juce::Point<float>> dense;
    for (int i = 0; i < 4000; ++i)
        dense.emplace_back (10.0f + 0.05f * (float) i, 60.0f + 40.0f * std::sin (0.011f * (float) i) * std::sin (0.0007f * (float) i));

    auto thinned = dense;
    CurveColumns::decimateToColumns (thinned);
    EXPECT_LE (thinned.size(), 4u * 201u);

    const auto render = [] (const std::vector<juce::Point<float>>& line)
    {
        juce::Path path;
        path.startNewSubPath (line.front());
        for (size_t i = 1; i < line.size(); ++i)
            path.lineTo (line[i]);

        juce::Image image (juce::Image::ARGB, 220, 120, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.strokePath (path, juce::PathStrokeType (1.5f));
        return image;
    };

    const auto before = render (dense), after = render (thinned);
    int inked = 0, different = 0;

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 220; ++x)
        {
            const int a = before.getPixelAt (x, y).getAlpha(), b = after.getPixelAt (x, y).getAlpha();
            inked += (a > 0 || b > 0) ? 1 : 0;
            different += std::abs (a - b) > 64 ? 1 : 0;
        }

    EXPECT_LT ((double) different / inked, 0.03) << different << " of " << inked;

    std::vector<juce::Point<float>> none;
    CurveColumns::decimateToColumns (none);
    EXPECT_TRUE (none.empty());
}

TEST (CurveColumns, TheUpperEnvelopeTakesTheHighestPointWithinItsRadius)
{
    using P = juce::Point<float>;
    std::vector<P> envelope;

    // Dense: 1 px apart, alternating; each point takes the highest of its neighbours.
    CurveColumns::upperEnvelope ({ P (0, 50), P (1, 10), P (2, 60), P (3, 20), P (4, 70) }, 1.5f, envelope);
    EXPECT_EQ (envelope, (std::vector<P> { P (0, 10), P (1, 10), P (2, 10), P (3, 20), P (4, 20) }));

    // Sparse: farther apart than the radius, every point keeps its own level.
    const std::vector<P> sparse { P (0, 50), P (4, 10), P (8, 60) };
    CurveColumns::upperEnvelope (sparse, 3.0f, envelope);
    EXPECT_EQ (envelope, sparse);

    CurveColumns::upperEnvelope ({}, 3.0f, envelope);
    EXPECT_TRUE (envelope.empty());
}

// A curve in component pixels lands in the raster's pixels: shifted by the raster's
// origin and scaled, as adding the mapped path itself would place it.
TEST (CurveColumns, APathAtPixelsIsMappedIntoTheRaster)
{
    juce::Path path, mapped;
    const juce::Point<float> origin (10.0f, 20.0f);
    const float scale = 2.0f;

    for (int i = 0; i <= 30; ++i)
    {
        const juce::Point<float> p (12.0f + 3.0f * (float) i, 40.0f + 15.0f * std::sin (0.4f * (float) i));
        i == 0 ? path.startNewSubPath (p) : path.lineTo (p);
        i == 0 ? mapped.startNewSubPath ((p - origin) * scale) : mapped.lineTo ((p - origin) * scale);
    }

    CurveColumns atPixels, expected;
    std::vector<juce::Point<float>> scratch;
    atPixels.reset (0, 200);
    atPixels.addPathAtPixels (path, origin, scale, scratch);
    expected.reset (0, 200);
    expected.addPath (mapped);

    for (int column = 0; column < 200; ++column)
    {
        ASSERT_EQ (atPixels.isCovered (column), expected.isCovered (column)) << column;

        if (expected.isCovered (column))
        {
            EXPECT_NEAR (atPixels.getTop (column), expected.getTop (column), 1.0e-3f) << column;
            EXPECT_NEAR (atPixels.getBottom (column), expected.getBottom (column), 1.0e-3f) << column;
        }
    }

    // x 12 ... 102 in the pane: 4 ... 184 in the raster.
    int first = -1, last = -1;
    for (int column = 0; column < 200; ++column)
        if (atPixels.isCovered (column))
            last = first < 0 ? (first = column) : column;
    EXPECT_EQ (first, 4);
    EXPECT_EQ (last, 184);
}
