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
    /** Empty when the window is too small for the grid (the views keep their bounds). */
    std::array<std::optional<juce::Rectangle<int>>, numCells> cells;

    /** The layout of a W x H window; `makerLogoAspect` is the maker logo's width /
        height, or nothing when there is no logo (a fixed 60·s slot is kept then). */
    static EditorLayout compute (int width, int height, std::optional<float> makerLogoAspect);
};
