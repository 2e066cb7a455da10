#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The plug-in window's content. Opens at the 600 x 500 design size and can be
    resized between 400 x 300 and 1200 x 900. Holds nothing the processor needs,
    so the host may create and destroy it at will. [message thread]
*/
class NimbrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 600;
    static constexpr int designHeight = 500;
    static constexpr int minWidth = 400;
    static constexpr int minHeight = 300;
    static constexpr int maxWidth = 1200;
    static constexpr int maxHeight = 900;

    /** Window background, ARGB. */
    static constexpr juce::uint32 backgroundArgb = 0xFF0B0B0B;

    explicit NimbrelAudioProcessorEditor (NimbrelAudioProcessor& processorToEdit);
    ~NimbrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A one-colour silhouette of `source` for the dark theme: 256 pixels high (width
        scaled with the aspect kept), every pixel the tint at the source's alpha (255
        for a source without alpha, the value itself for a single-channel source).
        An invalid or empty source gives an invalid image. [message thread] */
    static juce::Image recolourForDarkTheme (const juce::Image& source, juce::Colour tint);

private:
    NimbrelAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbrelAudioProcessorEditor)
};
