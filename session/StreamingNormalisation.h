#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/**
    What a streaming service's loudness normalisation does to a programme: the gain
    its player applies and the true peak that results. Only services whose own
    published documents state a reference level are listed; the figures and the
    rules come from those documents (cited beside each entry).

    Plain data and arithmetic, no I/O. [any thread]
*/
namespace StreamingNormalisation
{
    /** One service's normalisation as its documents describe it. */
    struct Platform
    {
        /** Short key for the command line and the state ("spotify", "spotify-loud"). */
        const char* key;
        /** What the user reads ("Spotify"). */
        const char* name;
        /** The level the player brings every programme to, LUFS (integrated, BS.1770). */
        float referenceLufs;
        /** True when quiet programmes are turned up as well as loud ones turned down. */
        bool turnsUp;
        /** When turning up, the true peak the raised programme may reach, dBTP: the
            gain up stops there. None when the service raises regardless of the peak. */
        std::optional<float> turnUpCeilingDbtp;
        /** A limiter the player runs after the gain, engaging at this sample level,
            dBFS; none when the service documents none. */
        std::optional<float> limiterDbfs;
        /** The document the figures are taken from. */
        const char* source;
    };

    /** What a platform does to one programme. */
    struct Outcome
    {
        const Platform* platform = nullptr;
        /** The gain the player applies, dB: negative turns down, positive up, 0 leaves it. */
        float gainDb = 0.0f;
        /** The programme's maximum true peak after that gain, dBTP (before any limiter). */
        float peakAfterDbtp = -100.0f;
        /** True when the turn-up stopped short of the reference at the ceiling. */
        bool heldByCeiling = false;
        /** True when the raised peak passes the player's limiter (which then changes the sound). */
        bool limiterEngages = false;
    };

    /** The services with a published reference level, in the order they are shown. */
    const std::vector<Platform>& getPlatforms();

    /** The platform with this key (any case), or nullptr. */
    const Platform* findPlatform (const juce::String& key);

    /** The gain `platform` applies to a programme of `integratedLufs` whose maximum true
        peak is `maxTruePeakDbtp`: reference minus integrated, except that a turn-up is
        0 on a service that never turns up, and stops where the true peak reaches the
        service's ceiling (never below 0). Nothing (gain 0, peak as given) for a
        programme without an integrated loudness (-99 LUFS or below). */
    Outcome apply (const Platform& platform, float integratedLufs, float maxTruePeakDbtp);

    /** "turned down 4.2 dB", "turned up 2.0 dB (held by the -1 dBTP ceiling)", "left as it is". */
    juce::String describeGain (const Outcome& outcome);

    /** "Spotify (-14 LUFS)". */
    juce::String title (const Platform& platform);

    /** ReplayGain 2.0's reference level, LUFS: the ReplayGain 2.0 document's "Loudness
        normalization" section sets -18 LUFS, measured after BS.1770. */
    constexpr float replayGainReferenceLufs = -18.0f;

    /** ReplayGain 2.0 gain to the reference, dB; none without an integrated loudness. */
    std::optional<float> replayGainDb (float integratedLufs);

    /** A level in dBTP as the linear peak ReplayGain tags carry (1 = full scale; 0 for -100). */
    double linearPeak (float levelDbtp);
}
