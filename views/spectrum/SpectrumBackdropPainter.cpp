/*
 * Paints the layers beneath the spectrum curves. The background, gradient and grid lines are
 * redrawn on every paint. The axis labels go into two cached layers, one for the strip left of the
 * plot and one for the strip below it, rebuilt when the scale kind flips or when invalidated.
 * paintAround clips out an area that a raster covers, and paintUncached gives a raster the same
 * content with no caches.
 */
#include "SpectrumBackdropPainter.h"
#include "SpectrumColours.h"
#include "ToneMatchPainter.h"

namespace
{
    constexpr float minorGridHz[] = { 30, 40, 50, 60, 70, 80, 90, 200, 300, 400, 500, 600, 700, 800, 900,
                                      2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000 };
    constexpr float majorGridHz[] = { 100, 1000, 10000 };
    constexpr float frequencyLabelHz[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };
    constexpr const char* frequencyLabels[] = { "50", "100", "200", "500", "1k", "2k", "5k", "10k" };
}

void SpectrumBackdropPainter::paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> paneBounds, bool toneMatchScale)
{
    // The plot's fills and 1 px grid lines are cheaper drawn than copied; the scales'
    // glyphs are cached, in two strips that do not overlap.
    paintBackground (g, plot);

    // Both strips hold scale text, so switching between the level and the difference scale
    // invalidates each of them.
    if (layersShowToneMatch != toneMatchScale)
    {
        layersShowToneMatch = toneMatchScale;

        for (auto& layer : scaleLayers)
            layer.invalidate();
    }

    const auto area = plot.getArea();
    // The left strip runs from the pane's top down to one row below the plot. The bottom strip
    // takes everything below that across the full pane width, so the two never overlap.
    const juce::Rectangle<int> scaleStrips[] = { { 0, 0, area.getX(), area.getBottom() + 1 },
                                                 { 0, area.getBottom() + 1, paneBounds.getWidth(), paneBounds.getHeight() - area.getBottom() - 1 } };

    for (size_t i = 0; i < std::size (scaleStrips); ++i)
    {
        const auto strip = scaleStrips[i].getIntersection (paneBounds);
        scaleLayers[i].draw (g, strip, [&plot, strip, toneMatchScale] (juce::Graphics& layer)
        {
            // A layer's own coordinates start at its strip's corner; shifting the origin lets the
            // labels be drawn in pane coordinates.
            layer.setOrigin (-strip.getPosition());
            paintAxisLabels (layer, plot, toneMatchScale);
        });
    }
}

void SpectrumBackdropPainter::paintAround (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> paneBounds, bool toneMatchScale,
                                           juce::Rectangle<int> rasterArea)
{
    // The saved state restores the clip once paint returns, so the exclusion does not reach later
    // painters.
    juce::Graphics::ScopedSaveState outside (g);

    if (! CachedLayer::isDrawingDirectly())
        g.excludeClipRegion (rasterArea);

    paint (g, plot, paneBounds, toneMatchScale);
}

void SpectrumBackdropPainter::paintUncached (juce::Graphics& g, const SpectrumPlot& plot, bool toneMatchScale)
{
    paintBackground (g, plot);
    paintAxisLabels (g, plot, toneMatchScale);
}

void SpectrumBackdropPainter::paintBackground (juce::Graphics& g, const SpectrumPlot& plot)
{
    const auto area = plot.getArea();
    const int plotLeft = area.getX(), plotTop = area.getY();
    const int plotBottom = area.getBottom();

    g.fillAll (juce::Colour (SpectrumColours::backgroundArgb));

    // The plot's vertical gradient spans a dozen shades: filled as runs of rows of one
    // shade, it costs a fraction of a gradient fill.
    const juce::ColourGradient gradient (juce::Colour (SpectrumColours::plotTopArgb), (float) plotLeft, (float) plotTop,
                                         juce::Colour (SpectrumColours::plotBottomArgb), (float) plotLeft, (float) plotBottom, false);

    for (int row = area.getY(); row < plotBottom;)
    {
        // Samples the gradient at each row's centre as a fraction of the plot height. With the
        // plot's top at 20 and a height of 200, row 20 reads 0.0025. The max guards against a zero
        // height.
        const auto shadeAt = [&] (int y) { return gradient.getColourAtPosition (((double) y + 0.5 - plotTop) / std::max (area.getHeight(), 1)); };
        const auto shade = shadeAt (row);
        int end = row + 1;

        // Rows are grouped while they share one colour, so each run costs a single fillRect.
        while (end < plotBottom && shadeAt (end) == shade)
            ++end;

        g.setColour (shade);
        g.fillRect (area.getX(), row, area.getWidth(), end - row);
        row = end;
    }

    if (area.getHeight() >= 1)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0D));
        for (float freqHz : minorGridHz)
            g.fillRect ((int) plot.frequencyToX (freqHz), plotTop, 1, area.getHeight());

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1F));
        for (float freqHz : majorGridHz)
            g.fillRect ((int) plot.frequencyToX (freqHz), plotTop, 1, area.getHeight());
    }

    if (area.getWidth() >= 1)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        // Six lines sit at 0, 20, 40, 60, 80 and 100 percent of the plot height; these are the
        // same fifths the level labels use.
        for (int k = 0; k <= 5; ++k)
            g.fillRect (plotLeft, (int) ((float) plotTop + 0.2f * (float) k * (float) area.getHeight()), area.getWidth(), 1);
    }
}

void SpectrumBackdropPainter::paintAxisLabels (juce::Graphics& g, const SpectrumPlot& plot, bool toneMatchScale)
{
    const auto area = plot.getArea();
    const auto px = [&plot] (float k) { return (int) std::lround (plot.px (k)); };

    g.setColour (juce::Colour (SpectrumColours::textArgb));
    g.setFont (plot.px (9.0f));

    // Each frequency label is a 30 px box centred on that frequency's x, just below the plot.
    for (size_t i = 0; i < std::size (frequencyLabelHz); ++i)
        g.drawText (frequencyLabels[i], juce::Rectangle<int> ((int) plot.frequencyToX (frequencyLabelHz[i]) - px (15), area.getBottom() + px (1), px (30), px (12)),
                    juce::Justification::centred, true);

    if (toneMatchScale)
    {
        ToneMatchPainter::paintScale (g, plot);
        return;
    }

    // Labels -20 to -80 sit on the inner four lines, each in a 12 px box centred on its line.
    for (int k = 1; k <= 4; ++k)
        g.drawText (juce::String (-20 * k),
                    juce::Rectangle<int> (px (2), (int) ((float) area.getY() + 0.2f * (float) k * (float) area.getHeight()) - px (6), px (24), px (12)),
                    juce::Justification::centredRight, true);
}

void SpectrumBackdropPainter::writeMessage (juce::Graphics& g, const SpectrumPlot& plot, const char* text)
{
    g.setColour (juce::Colour (SpectrumColours::textArgb));
    g.setFont (plot.px (12.0f));
    g.drawText (text, plot.getArea(), juce::Justification::centred, true);
}
