#include "LiveCurvePainter.h"

#include "SpectrumColours.h"
#include "../paint/NumberText.h"
#include "SpectrumMeasurements.h"
#include "../paint/CachedLayer.h"

#include <algorithm>
#include <array>

void LiveCurvePainter::prepare (const SpectrumPlot& plot, juce::Rectangle<int> area, float scale,
                                const std::function<void (juce::Graphics&)>& paintBackdrop)
{
    if (! raster.setArea (area, scale) && ! backdropStale)
        return;

    overlayStale = true;
    backdropStale = false;

    // The backdrop: what the pane paints under the curve there.
    raster.paintOver (raster.getBackdrop(), paintBackdrop);

    const auto plotArea = plot.getArea();
    const juce::Colour colour (SpectrumColours::spectrumArgb);
    const juce::ColourGradient fill (colour.withAlpha ((juce::uint8) 0xA6), 0.0f, (float) plotArea.getY(),
                                     colour.withAlpha ((juce::uint8) 0x26), 0.0f, (float) plotArea.getBottom(), false);
    std::vector<juce::PixelARGB> fillRows ((size_t) raster.getCanvas().getHeight());

    for (size_t row = 0; row < fillRows.size(); ++row)
    {
        const double y = (double) area.getY() + ((double) row + 0.5) / scale;
        fillRows[row] = fill.getColourAtPosition ((y - plotArea.getY()) / std::max (plotArea.getHeight(), 1)).getPixelARGB();
    }

    raster.setFill ((float) (plotArea.getBottom() - area.getY()) * scale, fillRows);
}

void LiveCurvePainter::columnsOf (const SpectrumPlot& plot, const std::vector<float>& grid)
{
    plot.screenPointsOf (grid, points);
    CurveColumns::upperEnvelope (points, envelopeRadiusPx, envelope);

    // The smoothed curve as straight pieces, at most four points a pixel column.
    plot.pathThrough (envelope, false, path);
    columns.reset (0, raster.getCanvas().getWidth());
    columns.addPathAtPixels (path, raster.getArea().getPosition().toFloat(), raster.getScale(), flatPoints);
}

void LiveCurvePainter::paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> area, float scale,
                              const std::vector<float>& liveGrid, const std::vector<float>* peakHoldGrid,
                              const std::function<void (juce::Graphics&)>& paintBackdrop,
                              const std::function<void (juce::Graphics&)>& paintOverlay)
{
    if (area.isEmpty())
        return;

    prepare (plot, area, scale, paintBackdrop);

    // One resampling and one flattening of the smoothed curve serve the fill, the glow
    // and the line.
    columnsOf (plot, liveGrid);
    linePoints = envelope;
    raster.beginFilledUnder (columns);

    const juce::Colour colour (SpectrumColours::spectrumArgb);

    // The glow: three soft widths (9, 6.5 and 4 px at the design scale), the narrower the stronger.
    const float pixels = plot.getScale() * scale;
    const CurveRaster::GlowBand glow[] = { { 4.5f * pixels, 0x0D }, { 3.25f * pixels, 0x1A }, { 2.0f * pixels, 0x26 } };
    raster.fillGlow (columns, colour, glow, (int) std::size (glow));

    raster.strokeLine (columns, 1.5f * pixels, juce::Colour (SpectrumColours::lineArgb));

    if (peakHoldGrid != nullptr && ! peakHoldGrid->empty())
    {
        columnsOf (plot, *peakHoldGrid);
        raster.strokeLine (columns, 1.0f * pixels, juce::Colour (SpectrumColours::peakHoldArgb));
    }

    if (paintOverlay)
    {
        if (overlayStale)
        {
            juce::Image picture (juce::Image::ARGB, raster.getCanvas().getWidth(), raster.getCanvas().getHeight(), true, juce::SoftwareImageType());
            raster.paintOver (picture, paintOverlay);
            overlay.setPicture (picture);
            overlayStale = false;
        }

        raster.blendOverlay (overlay);
    }

    CachedLayer::drawOver (g, raster.getCanvas(), area);
}

std::optional<float> LiveCurvePainter::drawnLevelAt (const SpectrumPlot& plot, float x) const noexcept
{
    if (linePoints.empty())
        return std::nullopt;

    return plot.yToLevel (SpectrumPlot::yOnCurveThrough (linePoints, x));
}

juce::Rectangle<float> LiveCurvePainter::placeTag (juce::Point<float> peak, juce::Rectangle<float> plot,
                                                  const juce::Rectangle<float>* keepClear, int numKeepClear, float scale) noexcept
{
    juce::Rectangle<float> box (std::max (plot.getX(), std::min (peak.x - 24.0f * scale, plot.getRight() - 48.0f * scale)),
                                std::max (peak.y - 22.0f * scale, plot.getY()), 48.0f * scale, 14.0f * scale);

    // Each move goes downwards past one rectangle, so this ends within numKeepClear rounds.
    for (bool moved = true; moved;)
    {
        moved = false;

        for (int i = 0; i < numKeepClear; ++i)
            if (box.intersects (keepClear[i]))
            {
                box.setY (keepClear[i].getBottom() + 2.0f * scale);
                moved = true;
            }
    }

    return box;
}

std::array<juce::Rectangle<float>, LiveCurvePainter::maxKeepClear>
LiveCurvePainter::placeTags (const std::vector<Peak>& peaks, juce::Rectangle<float> plotArea,
                             const juce::Rectangle<float>* keepClear, int numKeepClear, float scale) noexcept
{
    // The caller's rectangles, then each tag placed so far: a later tag keeps clear of
    // the earlier ones, and one that finds no room inside the plot is left out.
    std::array<juce::Rectangle<float>, maxKeepClear> clear;
    std::array<juce::Rectangle<float>, maxKeepClear> boxes {};
    int numClear = juce::jlimit (0, maxKeepClear, numKeepClear);
    std::copy (keepClear, keepClear + numClear, clear.begin());

    for (size_t i = 0; i < peaks.size() && i < boxes.size() && numClear < maxKeepClear; ++i)
    {
        const auto box = placeTag ({ peaks[i].x, peaks[i].y }, plotArea, clear.data(), numClear, scale);

        if (box.getBottom() > plotArea.getBottom())
            continue;

        clear[(size_t) numClear++] = box;
        boxes[i] = box;
    }

    return boxes;
}

void LiveCurvePainter::paintTags (juce::Graphics& g, const SpectrumPlot& plot, const std::vector<Peak>& peaks,
                                  const juce::Rectangle<float>* keepClear, int numKeepClear, TextStamps& texts)
{
    const auto boxes = placeTags (peaks, plot.getArea().toFloat(), keepClear, numKeepClear, plot.getScale());
    const float s = plot.getScale();

    for (size_t i = 0; i < peaks.size() && i < boxes.size(); ++i)
    {
        const auto& peak = peaks[i];
        const auto box = boxes[i];

        if (box.isEmpty())
            continue;

        g.setColour (juce::Colour (SpectrumColours::tagArgb));
        g.fillRoundedRectangle (box, 3.0f * s);

        // The pointer leaves the box on the peak's side: down to it, or up when the box had to go below it.
        juce::Path pointer;
        if (peak.y >= box.getBottom())
            pointer.addTriangle (peak.x - 3.0f * s, box.getBottom(), peak.x + 3.0f * s, box.getBottom(), peak.x,
                                 std::min (peak.y, box.getBottom() + 5.0f * s));
        else
            pointer.addTriangle (peak.x - 3.0f * s, box.getY(), peak.x + 3.0f * s, box.getY(), peak.x, std::max (peak.y, box.getY() - 5.0f * s));
        g.fillPath (pointer);

        texts.draw (g, tagLabel (peak.freqHz), box.toNearestInt(), juce::Font (9.0f * s, juce::Font::bold),
                    juce::Colour (SpectrumColours::tagTextArgb), juce::Justification::centred);
    }
}

juce::String LiveCurvePainter::tagLabel (float freqHz)
{
    return freqHz < 1000.0f ? juce::String ((int) freqHz) + " Hz" : fixedText (freqHz / 1000.0f, 1) + " kHz";
}

std::vector<LiveCurvePainter::Peak> LiveCurvePainter::findPeaks (const SpectrumPlot& plot, const std::vector<float>& grid)
{
    std::vector<float> levels, xs;
    levels.reserve (grid.size());
    xs.reserve (grid.size());

    for (int i = 0; i < (int) grid.size(); ++i)
    {
        levels.push_back (plot.displayedLevel (grid[(size_t) i], i));
        xs.push_back (plot.gridPointX (i));
    }

    std::vector<Peak> peaks;

    for (const int k : SpectrumMeasurements::pickPeaks (levels, xs, tagFloorDb, tagNeighbourhood, plot.px (tagSpacingPx), maxTags,
                                                        tagProminenceSpan, tagProminenceDb))
    {
        const auto freqHz = (float) std::min (DisplayGrid::frequencyHz (k), (double) SpectrumPlot::maxDisplayHz);
        peaks.push_back ({ xs[(size_t) k], plot.levelToY (levels[(size_t) k]), freqHz, levels[(size_t) k] });
    }

    return peaks;
}
