#pragma once

#include "../analysis/StereoImageAnalyzer.h"
#include "paint/CachedLayer.h"
#include "paint/TextStamps.h"
#include "stereo/LissajousPainter.h"
#include "stereo/ScopeDots.h"
#include "stereo/ScopeView.h"
#include "stereo/StereoReadings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    The stereo-image pane: the recent sample pairs as an M/S Lissajous density
    picture (LissajousPainter: mid to the right, side upwards) or as a polar dome
    (DomePainter: mono straight up, pure left and right on the 45-degree lines), with
    a vertical correlation bar, a balance row and a row of per-band correlation chips
    (StereoMetersPainter). It copies the analyser's points and figures on each refresh,
    repaints only the parts whose picture changed, and paints only from its copies. A
    click in the scope area switches the picture. [message thread]
*/
class VectorScopeComponent : public juce::Component,
                             public juce::SettableTooltipClient
{
public:
    using VectorPoint = StereoImageAnalyzer::VectorPoint;

    /** How often the window calls `refresh`, ms. */
    static constexpr int refreshMs = 33;
    /** Weight of a new correlation reading in the bar's one-pole smoothing. */
    static constexpr float correlationSmoothing = 0.1f;

    static constexpr const char* tooltipText =
        "Stereo image. Click to switch M/S Lissajous / polar dome view. In the dome: mono points up, "
        "L/R sit on the 45\xc2\xb0 lines, content outside them risks mono-compatibility issues. "
        "CORR meter: green = in phase, red = out of phase. \"Corr now\" is the correlation of the last 1024 samples "
        "(about 21 ms); the CORR bar and its \"avg\" figure are the same averaged over about 0.3 s.";

    explicit VectorScopeComponent (StereoImageAnalyzer& source);

    /** Copies the points and figures, smooths the correlation and repaints what changed. [message thread] */
    void refresh();

    /** A press inside the scope area switches the picture (the dome after M/S, M/S after
        anything else) and fires `onViewChanged`; presses elsewhere are ignored. */
    void mouseDown (const juce::MouseEvent& event) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The pane's size at the window's 600 x 500 design size, px. */
    static constexpr int designWidth = 288, designHeight = 176;

    /** The window's UI scale (EditorLayout::uiScaleFor): the correlation strip, balance
        and chip rows, margins, fonts and lines grow with it as far as the pane's size
        allows (PaneScale). Non-finite values count as 1. [message thread] */
    void setUiScale (float newUiScale);

    /** The scale the pane paints at now: the UI scale fitted to its size. */
    float getPaintScale() const noexcept { return scale; }

    /** The picture shown. Setting it fires no callback; any code is kept as it is
        (anything but the dome's paints the M/S picture). */
    ScopeView getViewMode() const noexcept { return viewMode; }
    void setViewMode (ScopeView newMode);

    /** Called after a click has switched the picture. */
    std::function<void()> onViewChanged;

    /** The density cells of the last M/S picture, row by row (64 x 64). */
    const std::vector<float>& getDensityCells() const noexcept { return lissajous.getDensityCells(); }

    /** The layout `resized` computed. */
    juce::Rectangle<int> getScopeArea() const noexcept { return scopeArea; }
    juce::Rectangle<int> getCorrelationStrip() const noexcept { return correlationStrip; }
    juce::Rectangle<int> getBalanceRow() const noexcept { return balanceRow; }
    juce::Rectangle<int> getBandRow() const noexcept { return bandRow; }

    /** The copies the pane paints from. */
    float getSmoothedCorrelation() const noexcept { return readings.smoothedCorrelation; }
    float getBassCorrelation() const noexcept { return readings.bassCorrelation; }

private:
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
    /** The background, the current picture's grid, the title and the M/S scale, for the cached layer. */
    void paintBackdrop (juce::Graphics& g) const;

    StereoImageAnalyzer& analyzer;
    float uiScale = 1.0f, scale = 1.0f;
    std::vector<VectorPoint> points;
    StereoReadings readings;
    ScopeView viewMode = ScopeView::midSide;
    juce::Rectangle<int> scopeArea, correlationStrip, balanceRow, bandRow;
    std::vector<VectorPoint> shownPoints;   // the points of the last repaint
    /** The background, grid, title and scale of the current view, redrawn on resize and view changes. */
    CachedLayer background { true };

    LissajousPainter lissajous;
    ScopeDots dots;
    /** The band names, readouts and their labels, drawn from images. */
    mutable TextStamps texts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorScopeComponent)
};
