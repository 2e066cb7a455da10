#pragma once

#include "../analysis/WaveformBuffer.h"
#include "paint/CachedLayer.h"
#include "paint/CurveRaster.h"
#include "WaveformEnvelope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

/**
    The stereo waveform pane: the whole time window of the left channel (cyan,
    upper lane) and the right channel (amber, lower lane) over a faint grid.

    Where a pixel column covers two or more samples (the ring holds at least 2 x
    the width, as it does for any window of a second or more) each column shows the
    minimum and maximum of its samples: a filled peak envelope with its edges drawn
    in the channel colour. The envelope follows the ring incrementally, so a tick
    costs the samples that arrived since the last one plus the width; it is rebuilt
    from the whole ring only when the width, the window or the ring changes.

    A ring shorter than 2 x the width is copied whole on each tick and drawn as an
    interpolated, stroked trace. Painting uses only the view's own copies.
    [message thread]
*/
class WaveformComponent : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    static constexpr juce::uint32 leftColourArgb = 0xFF4FC3F7;
    static constexpr juce::uint32 rightColourArgb = 0xFFFFB74D;
    static constexpr juce::uint32 backgroundArgb = 0xFF141418;
    static constexpr const char* tooltipText =
        "Stereo waveform: L (cyan) on top, R (amber) below. The WIN button sets the visible time window.";
    static constexpr const char* noAudioText = "No audio input";

    explicit WaveformComponent (WaveformBuffer& source);

    /** Takes the samples that arrived since the last call into the view's copies
        and asks for a repaint when anything changed; returns whether it did. Does
        nothing while the pane is less than a pixel wide. [message thread] */
    bool refresh();

    /** True when the pane shows per-column minimum / maximum envelopes, false when
        it shows interpolated traces (a ring shorter than twice the width). */
    bool showsEnvelope() const noexcept { return envelopeShown; }

    const WaveformEnvelope& getLeftEnvelope() const noexcept { return leftEnvelope; }
    const WaveformEnvelope& getRightEnvelope() const noexcept { return rightEnvelope; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The pane's size at the window's 600 x 500 design size, px. */
    static constexpr int designWidth = 288, designHeight = 176;

    /** The window's UI scale (EditorLayout::uiScaleFor): the title, the lane labels, the
        "No audio input" text and the trace's stroke grow with it as far as the pane's
        size allows (PaneScale). Non-finite values count as 1. [message thread] */
    void setUiScale (float newUiScale);

    /** The scale the pane paints at now: the UI scale fitted to its size. */
    float getPaintScale() const noexcept { return scale; }

    /** Draws one channel's trace into `area`: linear interpolation across the
        columns, values clamped to +-1, full scale at 80 % of the half height. */
    void drawWaveform (juce::Graphics& g, const std::vector<float>& samples, juce::Rectangle<int> area,
                       juce::Colour colour) const;

    const std::vector<float>& getLeftSamples() const noexcept { return leftSamples; }
    const std::vector<float>& getRightSamples() const noexcept { return rightSamples; }

private:
    void updateScale();

    WaveformBuffer& buffer;
    float uiScale = 1.0f, scale = 1.0f;
    const juce::Colour leftColour { leftColourArgb };
    const juce::Colour rightColour { rightColourArgb };
    const juce::Colour backgroundColour { backgroundArgb };
    std::vector<float> leftSamples;
    std::vector<float> rightSamples;

    /** Follows the ring: rebuilds both envelopes when the layout changed, else
        appends what arrived. Returns whether the picture changed. */
    bool followRing (int width);
    void rebuildEnvelopes (int width, int ringSize);
    void appendFromRing (int firstSlot, int count);

    WaveformEnvelope leftEnvelope, rightEnvelope;
    /** The background and its grid: the centre line and nine vertical lines. */
    void paintBackground (juce::Graphics& g) const;
    static constexpr int numGridLines = 9;
    /** The x of vertical grid line 1 ... numGridLines across `width` pixels. */
    static int gridLineX (int line, int width) noexcept;
    /** The background, the grid and both envelopes, painted into `envelopeRaster` and copied in one go. */
    void paintEnvelopes (juce::Graphics& g, juce::Rectangle<int> upper, juce::Rectangle<int> lower);
    /** One channel's envelope into `area` of the raster, one column per pixel: the span
        between its minimum, its maximum and the centre line in the lane's gradient, the
        minimum and maximum edges in the channel colour. */
    void rasterEnvelope (const WaveformEnvelope& envelope, juce::Rectangle<int> area, juce::Colour colour);
    /** Repaints what a refresh changed: with only new columns in the envelopes, the rows
        they reach now or reached before; otherwise the whole pane. */
    void repaintChangedRows();
    /** The row of a sample value in `lane`: clamped to +-1, full scale at 80 % of the half height. */
    static int rowOf (float value, juce::Rectangle<int> lane) noexcept;
    /** The rows of `area` that rasterEnvelope paints for `envelope` (its fill and edges). */
    juce::Range<int> envelopeRows (const WaveformEnvelope& envelope, juce::Rectangle<int> area) const noexcept;

    CurveRaster envelopeRaster;
    std::vector<juce::PixelARGB> envelopeFillRows;   // the lanes' fill colour for each row
    std::vector<juce::PixelRGB> plainFillRows;       // and blended over the backdrop off the grid lines
    std::vector<bool> gridColumns;                   // the columns with a vertical grid line
    CachedLayer title { false };       // the pane's title
    CachedLayer laneLabels { false };  // L and R
    bool envelopeShown = false;
    bool envelopeRebuilt = false;   // by the last refresh
    std::optional<std::array<juce::Range<int>, 2>> bandsShown;   // each lane's envelope rows as last repainted
    int followedGeneration = -1;
    std::int64_t followedSamples = 0;
    bool followedHasData = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformComponent)
};
