#include "StreamingNormalisation.h"

#include <cmath>

namespace StreamingNormalisation
{
    namespace
    {
        // Spotify for Artists, "Loudness normalization" (support.spotify.com/artists/article/
        // loudness-normalization): tracks are adjusted to -14 dB LUFS (ITU 1770); softer
        // masters get positive gain leaving 1 dB headroom (true peak at most -1 dB); Premium
        // listeners may choose Loud (-11, raised regardless of true peak, limiter engaging at
        // -1 dB sample values) or Quiet (-19).
        constexpr const char* spotifySource = "Spotify for Artists, Loudness normalization";

        const std::vector<Platform> platforms {
            { "spotify", "Spotify", -14.0f, true, -1.0f, std::nullopt, spotifySource },
            { "spotify-loud", "Spotify Loud", -11.0f, true, std::nullopt, -1.0f, spotifySource },
            { "spotify-quiet", "Spotify Quiet", -19.0f, true, -1.0f, std::nullopt, spotifySource },
        };

        juce::String decibels (float value, int decimals = 1)
        {
            return juce::String (std::abs (value), decimals);
        }
    }

    const std::vector<Platform>& getPlatforms()
    {
        return platforms;
    }

    const Platform* findPlatform (const juce::String& key)
    {
        for (const auto& platform : platforms)
            if (key.equalsIgnoreCase (platform.key))
                return &platform;

        return nullptr;
    }

    Outcome apply (const Platform& platform, float integratedLufs, float maxTruePeakDbtp)
    {
        Outcome outcome;
        outcome.platform = &platform;
        outcome.peakAfterDbtp = maxTruePeakDbtp;

        if (integratedLufs <= -99.0f || ! std::isfinite (integratedLufs))
            return outcome;

        float gain = platform.referenceLufs - integratedLufs;

        if (gain > 0.0f)
        {
            if (! platform.turnsUp)
            {
                gain = 0.0f;
            }
            else if (platform.turnUpCeilingDbtp.has_value() && maxTruePeakDbtp > -99.0f
                     && maxTruePeakDbtp + gain > *platform.turnUpCeilingDbtp)
            {
                gain = std::max (0.0f, *platform.turnUpCeilingDbtp - maxTruePeakDbtp);
                outcome.heldByCeiling = true;
            }
        }

        outcome.gainDb = gain;
        outcome.peakAfterDbtp = maxTruePeakDbtp > -99.0f ? maxTruePeakDbtp + gain : maxTruePeakDbtp;
        outcome.limiterEngages = platform.limiterDbfs.has_value() && gain > 0.0f && outcome.peakAfterDbtp > *platform.limiterDbfs;
        return outcome;
    }

    juce::String describeGain (const Outcome& outcome)
    {
        // What reads as 0.0 is "left as it is".
        if (std::abs (outcome.gainDb) < 0.05f)
            return outcome.heldByCeiling ? "left as it is (its true peak is already at the "
                                               + juce::String (*outcome.platform->turnUpCeilingDbtp, 0) + " dBTP ceiling)"
                                         : juce::String ("left as it is");

        juce::String text = (outcome.gainDb < 0.0f ? "turned down " : "turned up ") + decibels (outcome.gainDb) + " dB";

        if (outcome.heldByCeiling)
            text << " (held by the " << juce::String (*outcome.platform->turnUpCeilingDbtp, 0) << " dBTP ceiling)";

        if (outcome.limiterEngages)
            text << " (its limiter engages above " << juce::String (*outcome.platform->limiterDbfs, 0) << " dBFS)";

        return text;
    }

    juce::String title (const Platform& platform)
    {
        return juce::String (platform.name) + " (" + juce::String (platform.referenceLufs, 0) + " LUFS)";
    }

    std::optional<float> replayGainDb (float integratedLufs)
    {
        if (integratedLufs <= -99.0f || ! std::isfinite (integratedLufs))
            return std::nullopt;

        return replayGainReferenceLufs - integratedLufs;
    }

    double linearPeak (float levelDbtp)
    {
        return levelDbtp <= -99.0f ? 0.0 : std::pow (10.0, (double) levelDbtp / 20.0);
    }
}
