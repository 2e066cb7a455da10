#pragma once

#include <juce_core/juce_core.h>

/**
    The spectrum pane's palette, as ARGB, shared by the pane and its painters.
*/
namespace SpectrumColours
{
    constexpr juce::uint32 backgroundArgb = 0xFF141418;
    constexpr juce::uint32 plotTopArgb = 0xFF1A1A22;
    constexpr juce::uint32 plotBottomArgb = 0xFF101014;
    constexpr juce::uint32 frozenArgb = 0xFF4DD0C4;
    constexpr juce::uint32 spectrumArgb = 0xFF9B6BFF;
    constexpr juce::uint32 lineArgb = 0xFFFFFFFF;
    constexpr juce::uint32 peakHoldArgb = 0x8CB99AFF;
    constexpr juce::uint32 textArgb = 0xB2D3D3D3;
    constexpr juce::uint32 tagArgb = 0xFFFFC233;
    constexpr juce::uint32 tagTextArgb = 0xFF2A2000;
    constexpr juce::uint32 referenceArgb = 0xFF7ED957;
    constexpr juce::uint32 deltaArgb = 0xFF4DD0C4;
    /** Behind the texts over the plot (header, lens label), so that any curve leaves them readable. */
    constexpr juce::uint32 textBackingArgb = 0x99000000;
}
