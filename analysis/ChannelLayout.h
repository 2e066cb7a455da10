#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The loudspeaker of each channel of an audio file, and what ITU-R BS.1770 makes
    of it: the weight G_i each channel's mean square gets in the loudness sum, and
    which two channels are the front left / right pair that the stereo figures
    (correlation, balance, width, bands) are measured on.

    A layout comes from the file (a WAV channel mask, the decoder's layout) or,
    for files that carry none, from the usual order for the channel count: 1 mono,
    2 stereo, 5 = L R C Ls Rs, 6 = L R C LFE Ls Rs, 8 = L R C LFE Ls Rs Lb Rb (7.1).
    Any other count without a layout has every channel at weight 1.0 and says so
    (`isGuessed`).

    [any thread] A plain value.
*/
class ChannelLayout
{
public:
    enum class Speaker { left, right, centre, lfe, surround, other };

    /** BS.1770-4 Table 3: G_i of the channels at 60 ... 120 degrees (and here, as the
        usual meters do, the side and back pairs of 7.1): +1.5 dB. */
    static constexpr float surroundWeight = 1.41f;

    ChannelLayout() = default;
    ChannelLayout (std::vector<Speaker> speakers, juce::String name, bool guessed = false);

    /** The usual layout for a channel count (see above); `isGuessed` for other counts. */
    static ChannelLayout defaultFor (int numChannels);

    /** The layout the file's loudspeaker names give, e.g. "FL", "FR", "FC", "LFE",
        "BL", "BR", "SL", "SR" (the decoder's short names); the name is its own. */
    static ChannelLayout fromSpeakerNames (const juce::StringArray& names, const juce::String& name);

    /** The same programme on two loudspeakers: the mono channel measured as left and
        right (+3.01 dB over the mono reading). */
    static ChannelLayout dualMono();

    int getNumChannels() const noexcept { return (int) speakers.size(); }
    const std::vector<Speaker>& getSpeakers() const noexcept { return speakers; }

    /** "mono", "stereo", "5.1", "7.1", "6 channels" ... */
    const juce::String& getName() const noexcept { return name; }

    /** True when the count had no usual layout and every channel weighs 1.0. */
    bool isGuessed() const noexcept { return guessed; }

    /** G_i for each channel: 1.0 for left, right, centre and other channels, 1.41 for
        surrounds, 0 for LFE (left out of the loudness). */
    std::vector<float> loudnessWeights() const;

    /** The channels of the front left / right pair; -1 each for a layout without one
        (mono). */
    int getFrontLeft() const noexcept { return frontLeft; }
    int getFrontRight() const noexcept { return frontRight; }
    bool hasStereoPair() const noexcept { return frontLeft >= 0 && frontRight >= 0; }

private:
    std::vector<Speaker> speakers;
    juce::String name;
    bool guessed = false;
    int frontLeft = -1, frontRight = -1;
};
