#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The About box the maker logo opens: the recoloured product logo (if any), the
    product name, version, tagline, feature list and build date. Sized 280 x 190 by
    the editor and shown in a call-out box. [message thread]
*/
class AboutComponent : public juce::Component
{
public:
    static constexpr int preferredWidth = 280;
    static constexpr int preferredHeight = 190;

    static constexpr const char* titleText = "Korvel Audio \xe2\x80\x94 Prismet";
    static constexpr const char* versionText = "v" JucePlugin_VersionString " Release";
    static constexpr const char* taglineText = "Real-time audio analyzer";
    static constexpr const char* featuresText = "Waveform \xc2\xb7 Vectorscope \xc2\xb7 Spectrum \xc2\xb7 Loudness";

    /** `logo` may be invalid: the text rows then start at the top of the content. */
    explicit AboutComponent (juce::Image logo);

    void paint (juce::Graphics& g) override;

    /** The build date as "Mmm dd yyyy" (day padded with a space), fixed at compile time. */
    static juce::String getBuildDate();

private:
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
