#pragma once

#include "../analysis/StereoImageAnalyzer.h"
#include "paint/CachedLayer.h"
#include "paint/DiscLayer.h"
#include "paint/TextStamps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/**
    The stereo-image pane: the recent sample pairs as an M/S Lissajous density
    picture (mode 0: mid to the right, side upwards) or as a polar dome (mode 1:
    mono straight up, pure left and right on the 45-degree lines), with a vertical
    correlation bar, a balance row and a row of per-band correlation chips. It
    copies the analyser's points and figures on each refresh and paints only from its
    copies. A click in the scope area switches the picture. [message thread]
*/
class VectorScopeComponent : public juce::Component,
                             public juce::SettableTooltipClient
{
public:
    using VectorPoint = StereoImageAnalyzer::VectorPoint;

    /** How often the window calls `refresh`, ms. */
    static constexpr int refreshMs = 33;
    static constexpr int numBands = StereoImageAnalyzer::numBands;
    /** Bands at or below this level (dB) are treated as empty. */
    static constexpr float bandGateDb = -55.0f;
    /** Weight of a new correlation reading in the bar's one-pole smoothing. */
    static constexpr float correlationSmoothing = 0.1f;
    /** Cells per side of the M/S density grid. */
    static constexpr int densityCells = 64;

    static constexpr juce::uint32 backgroundArgb = 0xFF141418;
    static constexpr juce::uint32 gridArgb = 0xFF2A3540;
    static constexpr juce::uint32 traceArgb = 0xFF00E5FF;
    static constexpr juce::uint32 guideArgb = 0xFF3D4A57;
    static constexpr juce::uint32 indicatorArgb = 0xFF00E5FF;
    static constexpr juce::uint32 positiveArgb = 0xFF3DDC84;
    static constexpr juce::uint32 negativeArgb = 0xFFFF5252;
    static constexpr juce::uint32 amberArgb = 0xFFE8A33D;
    static constexpr juce::uint32 troughArgb = 0xFF1A2026;

    static constexpr const char* tooltipText =
        "Stereo image. Click to switch M/S Lissajous / polar dome view. In the dome: mono points up, "
        "L/R sit on the 45\xc2\xb0 lines, content outside them risks mono-compatibility issues. "
        "CORR meter: green = in phase, red = out of phase.";

    explicit VectorScopeComponent (StereoImageAnalyzer& source);

    /** Copies the points and figures, smooths the correlation and repaints. [message thread] */
    void refresh();

    /** A press inside the scope area switches the picture and fires `onViewChanged`;
        presses elsewhere are ignored. */
    void mouseDown (const juce::MouseEvent& event) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** 0 = M/S Lissajous, 1 = polar dome. Setting it fires no callback; any value is
        taken as is (anything but 1 paints the M/S picture). */
    int getViewMode() const noexcept { return viewMode; }
    void setViewMode (int newMode);

    /** Called after a click has switched the picture. */
    std::function<void()> onViewChanged;

    /** The low-band correlation: the minimum of the SUB and LOW correlations (at most
        1) over those bands whose level is above -55 dB; 1 when neither is. */
    static float bassCorrelationOf (const std::array<float, numBands>& correlations,
                                    const std::array<float, numBands>& levelsDb) noexcept;

    /** The "MB" chip's colour for a bass correlation: red below 0.3, amber below 0.6,
        green at alpha 0xB2 below 1, dark at 1 (no band above the gate). */
    static juce::Colour bassChipColour (float bassCorrelation) noexcept;

    /** A band chip's colour: dark for a band at or below -55 dB; otherwise red below
        0, amber below 0.5, and green at alpha 0.5 x correlation + 0.4. */
    static juce::Colour bandChipColour (float levelDb, float bandCorrelation) noexcept;

    /** The diameter in pixels of a density cell's circle in the M/S picture, for the
        cell's value (the sum of intensity x magnitude of its points) on cells
        `cellSize` pixels wide: 3 x the value, at least 1 pixel, and at most two cells.
        The limit is never below the circle of one fresh full-scale point (3 x sqrt 2
        pixels), so cells of music and noise, which rarely gather more than that,
        are drawn in full, while the points of a steady tone, which pile into a few
        cells, stay a compact trace. */
    static float densityDiameter (float cellValue, float cellSize) noexcept;

    /** The density cells of the last M/S picture, row by row (64 x 64). */
    const std::vector<float>& getDensityCells() const noexcept { return density; }

    /** The layout `resized` computed. */
    juce::Rectangle<int> getScopeArea() const noexcept { return scopeArea; }
    juce::Rectangle<int> getCorrelationStrip() const noexcept { return correlationStrip; }
    juce::Rectangle<int> getBalanceRow() const noexcept { return balanceRow; }
    juce::Rectangle<int> getBandRow() const noexcept { return bandRow; }

    /** The copies the pane paints from. */
    float getSmoothedCorrelation() const noexcept { return smoothedCorrelation; }
    float getBassCorrelation() const noexcept { return bassCorrelation; }

private:
    /** A picture's centre and radius in pixels: the M/S circle, or the polar dome's
        centre on its baseline. */
    struct ScopeGeometry { float cx, cy, radius; };
    static ScopeGeometry lissajousGeometry (juce::Rectangle<int> area) noexcept;
    static ScopeGeometry domeGeometry (juce::Rectangle<int> area) noexcept;

    void paintLissajousGrid (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintLissajous (juce::Graphics& g, juce::Rectangle<int> area);
    void paintDomeGrid (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintDome (juce::Graphics& g, juce::Rectangle<int> area);
    void paintCorrelationStrip (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintBalanceRow (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintBandRow (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintTitleAndScale (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintReadouts (juce::Graphics& g, juce::Rectangle<int> area) const;

    StereoImageAnalyzer& analyzer;
    std::vector<VectorPoint> points;
    float correlation = 0.0f;
    float balance = 0.0f;
    float width = 0.0f;
    float smoothedCorrelation = 0.0f;
    int viewMode = 0;
    juce::Rectangle<int> scopeArea, correlationStrip, balanceRow, bandRow;
    std::array<float, numBands> bandCorrelations {};
    std::array<float, numBands> bandLevelsDb {};
    float bassCorrelation = 1.0f;
    std::vector<VectorPoint> shownPoints;   // the points of the last repaint
    /** The density grid of the M/S picture, kept to avoid an allocation per paint. */
    mutable std::vector<float> density;
    /** The background, grid, title and scale of the current view, redrawn on resize and view changes. */
    CachedLayer background { true };
    /** The dots and density spots of the current frame. */
    /** What the pane shows of its readings, by part: the correlation bar (quarter pixels)
        and value, the balance marker and value, the scope's readouts, the chips' colours. */
    struct Shown
    {
        std::pair<int, juce::String> strip, balance;
        std::pair<juce::String, juce::String> readouts;
        std::array<juce::uint32, 7> chips {};
    };

    Shown shownReadings() const;

    /** The scope area with the margin its scale's labels use, within the pane. */
    juce::Rectangle<int> scopeAndScaleArea() const noexcept;
    /** Half the correlation bar's height in `strip`, pixels (negative in a strip under 20 px). */
    static float correlationBarHalfHeight (juce::Rectangle<int> strip) noexcept;
    /** The width of the balance track in `row`, pixels. */
    static float balanceTrackWidth (juce::Rectangle<int> row) noexcept;

    DiscLayer dots;
    /** The band names, readouts and their labels, drawn from images. */
    mutable TextStamps texts;
    const int glowStamp = dots.addStamp (5.0f);   // each point's soft halo
    const int dotStamp = dots.addStamp (2.0f);    // and its dot

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorScopeComponent)
};
