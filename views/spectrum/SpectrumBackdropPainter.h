#pragma once

#include "SpectrumPlot.h"
#include "../paint/CachedLayer.h"

#include <array>

/**
    What lies under the spectrum pane's curves: the background, the plot's gradient
    and grid lines, the scales' labels (the level scale, or the tone-match view's
    difference scale) and the messages shown instead of a curve. The scales' glyphs
    are kept as two cached strips, redrawn when the size or the scale shown changes.
    [message thread]
*/
class SpectrumBackdropPainter
{
public:
    static constexpr const char* waitingText = "Waiting for audio...";
    static constexpr const char* nothingRecordedText = "No spectrum recorded at this point";

    /** The background, the plot's fill and grid lines, and the scales, over `paneBounds`;
        `toneMatchScale` shows the difference scale instead of the level scale. */
    void paint (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> paneBounds, bool toneMatchScale);

    /** `paint` outside `rasterArea`, which a raster bringing its own backdrop covers. For
        a layout check (CachedLayer drawing directly) the scales are painted whole, and
        the raster then covers them as it would. */
    void paintAround (juce::Graphics& g, const SpectrumPlot& plot, juce::Rectangle<int> paneBounds, bool toneMatchScale,
                      juce::Rectangle<int> rasterArea);

    /** The background and the scales' labels uncached, as a raster's own backdrop. */
    static void paintUncached (juce::Graphics& g, const SpectrumPlot& plot, bool toneMatchScale);

    /** The pane's background and the plot's gradient and grid lines. */
    static void paintBackground (juce::Graphics& g, const SpectrumPlot& plot);

    /** The frequency labels under the plot and the level (or difference) labels left of it. */
    static void paintAxisLabels (juce::Graphics& g, const SpectrumPlot& plot, bool toneMatchScale);

    /** `text` centred in the plot. */
    static void writeMessage (juce::Graphics& g, const SpectrumPlot& plot, const char* text);

    /** The scales' glyphs are drawn again at the next paint (the pane's scale changed). */
    void invalidate() noexcept
    {
        for (auto& layer : scaleLayers)
            layer.invalidate();
    }

private:
    std::array<CachedLayer, 2> scaleLayers { CachedLayer (false), CachedLayer (false) };
    bool layersShowToneMatch = false;
};
