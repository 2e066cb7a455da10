#pragma once

#include <juce_core/juce_core.h>

/**
    The stereo-image pane's palette, as ARGB, shared by the pane and its painters.
*/
namespace StereoColours
{
    constexpr juce::uint32 backgroundArgb = 0xFF141418;
    constexpr juce::uint32 gridArgb = 0xFF2A3540;
    constexpr juce::uint32 traceArgb = 0xFF00E5FF;
    constexpr juce::uint32 guideArgb = 0xFF3D4A57;
    constexpr juce::uint32 indicatorArgb = 0xFF00E5FF;
    constexpr juce::uint32 positiveArgb = 0xFF3DDC84;
    constexpr juce::uint32 negativeArgb = 0xFFFF5252;
    constexpr juce::uint32 amberArgb = 0xFFE8A33D;
    constexpr juce::uint32 troughArgb = 0xFF1A2026;
    constexpr juce::uint32 titleArgb = 0xB2D3D3D3;
    constexpr juce::uint32 readoutArgb = 0xFF00FFFF;
}
