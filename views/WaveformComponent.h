#pragma once

#include "../analysis/WaveformBuffer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    The stereo waveform pane: the newest input of the left channel (cyan, upper
    lane) and the right channel (amber, lower lane) as filled, stroked traces over
    a faint grid. It copies at most 2 x its width of the newest samples from the
    processor's WaveformBuffer on each editor tick and paints only from its copies.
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

    /** Copies the newest samples (at most 2 x the width) and asks for a repaint.
        Does nothing while the pane is less than a pixel wide. [message thread] */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Draws one channel's trace into `area`: linear interpolation across the
        columns, values clamped to +-1, full scale at 80 % of the half height. */
    void drawWaveform (juce::Graphics& g, const std::vector<float>& samples, juce::Rectangle<int> area,
                       juce::Colour colour) const;

    const std::vector<float>& getLeftSamples() const noexcept { return leftSamples; }
    const std::vector<float>& getRightSamples() const noexcept { return rightSamples; }

private:
    WaveformBuffer& buffer;
    const juce::Colour leftColour { leftColourArgb };
    const juce::Colour rightColour { rightColourArgb };
    const juce::Colour backgroundColour { backgroundArgb };
    std::vector<float> leftSamples;
    std::vector<float> rightSamples;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformComponent)
};
