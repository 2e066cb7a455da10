#include "ChannelLayout.h"

ChannelLayout::ChannelLayout (std::vector<Speaker> speakersToUse, juce::String nameToUse, bool isGuessedLayout)
    : speakers (std::move (speakersToUse)), name (std::move (nameToUse)), guessed (isGuessedLayout)
{
    for (int i = 0; i < (int) speakers.size(); ++i)
    {
        if (speakers[(size_t) i] == Speaker::left && frontLeft < 0)
            frontLeft = i;
        else if (speakers[(size_t) i] == Speaker::right && frontRight < 0)
            frontRight = i;
    }

    if (frontLeft < 0 || frontRight < 0)
        frontLeft = frontRight = -1;
}

ChannelLayout ChannelLayout::defaultFor (int numChannels)
{
    using S = Speaker;

    switch (numChannels)
    {
        case 1:  return { { S::centre }, "mono" };
        case 2:  return { { S::left, S::right }, "stereo" };
        case 5:  return { { S::left, S::right, S::centre, S::surround, S::surround }, "5.0" };
        case 6:  return { { S::left, S::right, S::centre, S::lfe, S::surround, S::surround }, "5.1" };
        case 8:  return { { S::left, S::right, S::centre, S::lfe, S::surround, S::surround, S::surround, S::surround }, "7.1" };
        default: break;
    }

    return { std::vector<Speaker> ((size_t) std::max (0, numChannels), S::other),
             juce::String (numChannels) + (numChannels == 1 ? " channel" : " channels"), true };
}

ChannelLayout ChannelLayout::fromSpeakerNames (const juce::StringArray& names, const juce::String& layoutName)
{
    std::vector<Speaker> result;

    for (const auto& speaker : names)
    {
        if (speaker == "FL")
            result.push_back (Speaker::left);
        else if (speaker == "FR")
            result.push_back (Speaker::right);
        else if (speaker == "FC")
            result.push_back (Speaker::centre);
        else if (speaker == "LFE" || speaker == "LFE2")
            result.push_back (Speaker::lfe);
        else if (speaker == "BL" || speaker == "BR" || speaker == "SL" || speaker == "SR")
            result.push_back (Speaker::surround);
        else
            result.push_back (Speaker::other);
    }

    // A one-channel file is mono whatever its single loudspeaker is called.
    if (result.size() == 1)
        return defaultFor (1);

    return { std::move (result), layoutName };
}

ChannelLayout ChannelLayout::dualMono()
{
    return { { Speaker::left, Speaker::right }, "mono (dual-mono)" };
}

std::vector<float> ChannelLayout::loudnessWeights() const
{
    std::vector<float> weights;
    weights.reserve (speakers.size());

    for (auto speaker : speakers)
        weights.push_back (speaker == Speaker::lfe ? 0.0f : speaker == Speaker::surround ? surroundWeight : 1.0f);

    return weights;
}
