#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/**
    The geometry of the editor window for a size: header with its six buttons,
    bottom strip with the health readout, badge and maker logo, the timeline band
    and the four analysis cells. Everything scales with s = min(W / 600, H / 500);
    k·s is truncated to whole pixels and every difference is clamped at 0.
    Pure arithmetic, no components. [any thread]
*/
struct EditorLayout
{
    enum Button { preset, freeze, reset, avg, hold, win, numButtons };
    enum Cell { waveform, vectorScope, spectrum, loudnessMeter, numCells };

    juce::Rectangle<int> header;
    std::array<juce::Rectangle<int>, numButtons> buttons;
    juce::Rectangle<int> healthStrip;
    juce::Rectangle<int> makerLogo;
    juce::Rectangle<int> healthClick;
    juce::Rectangle<int> instancesBadge;
    juce::Rectangle<int> healthLabel;
    float healthFontHeight = 11.0f;
    juce::Rectangle<int> timeline;
    /** The scale of texts, rows, margins and line widths in the panes and the window's
        chrome (uiScaleFor); the boxes above keep the geometry's own scale. */
    float uiScale = 1.0f;
    /** Empty when the window is too small for the grid (the views keep their bounds). */
    std::array<std::optional<juce::Rectangle<int>>, numCells> cells;

    /** The layout of a W x H window; `makerLogoAspect` is the maker logo's width /
        height, or nothing when there is no logo (a fixed 60·s slot is kept then). */
    static EditorLayout compute (int width, int height, std::optional<float> makerLogoAspect);

    /** The UI scale of a W x H window (component pixels): min(W / 600, H / 450) clamped
        to 1 ... 2, so 1 up to the 600 x 500 design size and 2 at 1200 x 900. A smaller
        window keeps 1 (its panes fold rather than shrink their texts). A desktop or host
        scale is not part of it: the framework applies that to the whole window as a
        transform, and cached layers and text stamps render at the resulting physical
        pixel scale. 1 for an empty size. [any thread] */
    static float uiScaleFor (int width, int height) noexcept;

    static constexpr float maxUiScale = 2.0f;
};
