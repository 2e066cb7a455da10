#include "ToneMatchPainter.h"

#include "ReferenceSlots.h"
#include "SpectrumColours.h"
#include "../paint/CachedLayer.h"

namespace
{
    struct Scale
    {
        float mid, pixelsPerDb;

        explicit Scale (const SpectrumPlot& plot)
        {
            const float height = (float) plot.getArea().getHeight();
            pixelsPerDb = height / 2.0f / ReferenceSlots::toneMatchRangeDb;
            mid = (float) plot.getArea().getY() + height / 2.0f;
        }

        float y (float differenceDb) const noexcept { return ReferenceSlots::toneMatchY (differenceDb, mid, pixelsPerDb); }
    };
}

void ToneMatchPainter::paintFixedParts (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<float>& refCurve,
                                        const std::vector<float>& lows, const std::vector<float>& highs)
{
    const auto area = plot.getArea();
    const Scale scale (plot);

    if (area.getWidth() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        g.fillRect (area.getX(), (int) scale.mid, area.getWidth(), 1);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));

        for (const float db : { 6.0f, -6.0f, 12.0f, -12.0f })
            g.fillRect (area.getX(), (int) (scale.mid - db * scale.pixelsPerDb), area.getWidth(), 1);
    }

    const int n = (int) refCurve.size();

    if (n > 0 && (int) lows.size() == n && (int) highs.size() == n)
    {
        juce::Path corridor;
        corridor.startNewSubPath (plot.gridPoint (0, 0.0f).withY (scale.y (highs[0] - refCurve[0])));

        for (int i = 1; i < n; ++i)
            corridor.lineTo (plot.gridPoint (i, 0.0f).withY (scale.y (highs[(size_t) i] - refCurve[(size_t) i])));

        for (int i = n - 1; i >= 0; --i)
            corridor.lineTo (plot.gridPoint (i, 0.0f).withY (scale.y (lows[(size_t) i] - refCurve[(size_t) i])));

        corridor.closeSubPath();
        g.setColour (juce::Colour (SpectrumColours::referenceArgb).withAlpha ((juce::uint8) 0x1F));
        g.fillPath (corridor);
    }
}

void ToneMatchPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> area, float scale,
                              const std::vector<float>& live, const std::vector<float>& refCurve,
                              const std::vector<float>& lows, const std::vector<float>& highs,
                              const std::function<void (juce::Graphics&)>& paintBackdrop)
{
    const int n = (int) refCurve.size();

    if (area.isEmpty() || n == 0 || (int) live.size() != n)
        return;

    if (raster.setArea (area, scale) || backdropStale)
    {
        backdropStale = false;
        raster.paintOver (raster.getBackdrop(), [&] (juce::Graphics& layer)
        {
            paintBackdrop (layer);
            paintFixedParts (layer, plot, refCurve, lows, highs);
        });
    }

    // The difference through the display points, smoothed through their midpoints, as
    // straight pieces in the raster's pixels.
    const Scale levels (plot);
    points.resize ((size_t) n);

    for (int i = 0; i < n; ++i)
        points[(size_t) i] = plot.gridPoint (i, 0.0f).withY (levels.y (live[(size_t) i] - refCurve[(size_t) i]));

    path.clear();
    path.startNewSubPath (points[0]);

    for (int i = 1; i < n - 1; ++i)
        path.quadraticTo (points[(size_t) i], (points[(size_t) i] + points[(size_t) i + 1]) * 0.5f);

    if (n > 1)
        path.lineTo (points[(size_t) n - 1]);

    columns.reset (0, raster.getCanvas().getWidth());
    columns.addPathAtPixels (path, area.getPosition().toFloat(), scale, flatPoints);

    const juce::Colour colour (SpectrumColours::deltaArgb);
    raster.begin();
    raster.fillBetween (columns, (levels.mid - (float) area.getY()) * scale, colour.withAlpha ((juce::uint8) 0x33));
    raster.strokeLine (columns, plot.px (1.5f) * scale, colour);

    CachedLayer::drawOver (g, raster.getCanvas(), area);
}

std::optional<float> ToneMatchPainter::drawnDifferenceAt (const SpectrumPlot& plot, float x) const noexcept
{
    if (points.empty())
        return std::nullopt;

    const Scale scale (plot);
    return scale.pixelsPerDb > 0.0f ? (scale.mid - SpectrumPlot::yOnCurveThrough (points, x)) / scale.pixelsPerDb : 0.0f;
}

void ToneMatchPainter::paintScale (juce::Graphics& g, const SpectrumPlot& plot)
{
    const Scale scale (plot);
    const bool everySixDb = 6.0f * scale.pixelsPerDb >= plot.px (11.0f);   // else the labels would touch
    const auto labelBox = [&plot] (float y)
    {
        return juce::Rectangle<float> (plot.px (2.0f), y - plot.px (6.0f), plot.px (24.0f), plot.px (12.0f)).toNearestInt();
    };

    g.setColour (juce::Colour (SpectrumColours::textArgb));
    g.setFont (plot.px (9.0f));

    for (const auto& [db, label] : { std::pair<float, const char*> { 12.0f, "+12" }, { 6.0f, "+6" }, { 0.0f, "0" }, { -6.0f, "-6" }, { -12.0f, "-12" } })
        if (everySixDb || std::abs (db) != 6.0f)
            g.drawText (label, labelBox ((float) (int) (scale.mid - db * scale.pixelsPerDb)), juce::Justification::centredRight, true);
}
