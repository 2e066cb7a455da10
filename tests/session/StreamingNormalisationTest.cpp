#include "session/StreamingNormalisation.h"

#include <gtest/gtest.h>

namespace
{
    struct GainCase
    {
        const char* platform;
        float integratedLufs, maxTruePeakDbtp;
        float gainDb, peakAfterDbtp;
        bool heldByCeiling, limiterEngages;
        const char* text;
    };

    // Reference minus integrated, except where the documented ceiling holds a turn-up.
    const GainCase gainCases[] = {
        { "spotify",       -9.8f,  -0.3f,  -4.2f, -4.5f, false, false, "turned down 4.2 dB" },
        { "spotify",       -14.0f, -1.0f,   0.0f, -1.0f, false, false, "left as it is" },
        { "spotify",       -17.0f, -6.0f,   3.0f, -3.0f, false, false, "turned up 3.0 dB" },
        // The documents' own example: -20 LUFS with a -5 dB true peak is lifted to -16 only.
        { "spotify",       -20.0f, -5.0f,   4.0f, -1.0f, true,  false, "turned up 4.0 dB (held by the -1 dBTP ceiling)" },
        { "spotify",       -20.0f,  0.5f,   0.0f,  0.5f, true,  false, "left as it is (its true peak is already at the -1 dBTP ceiling)" },
        { "spotify-loud",  -9.8f,  -0.3f,  -1.2f, -1.5f, false, false, "turned down 1.2 dB" },
        { "spotify-loud",  -20.0f, -5.0f,   9.0f,  4.0f, false, true,  "turned up 9.0 dB (its limiter engages above -1 dBFS)" },
        { "spotify-quiet", -9.8f,  -0.3f,  -9.2f, -9.5f, false, false, "turned down 9.2 dB" },
        { "spotify-quiet", -23.0f, -3.0f,   2.0f, -1.0f, true,  false, "turned up 2.0 dB (held by the -1 dBTP ceiling)" },
    };

    TEST (StreamingNormalisation, GainIsReferenceMinusIntegratedWithinTheDocumentedRules)
    {
        for (const auto& c : gainCases)
        {
            SCOPED_TRACE (juce::String (c.platform) + " at " + juce::String (c.integratedLufs) + " LUFS, "
                          + juce::String (c.maxTruePeakDbtp) + " dBTP");
            const auto* platform = StreamingNormalisation::findPlatform (c.platform);
            ASSERT_NE (platform, nullptr);

            const auto outcome = StreamingNormalisation::apply (*platform, c.integratedLufs, c.maxTruePeakDbtp);
            EXPECT_NEAR (outcome.gainDb, c.gainDb, 1.0e-4f);
            EXPECT_NEAR (outcome.peakAfterDbtp, c.peakAfterDbtp, 1.0e-4f);
            EXPECT_EQ (outcome.heldByCeiling, c.heldByCeiling);
            EXPECT_EQ (outcome.limiterEngages, c.limiterEngages);
            EXPECT_EQ (StreamingNormalisation::describeGain (outcome), juce::String (c.text));

            if (! c.heldByCeiling)
            {
                EXPECT_NEAR (outcome.gainDb, platform->referenceLufs - c.integratedLufs, 1.0e-4f);
            }
        }
    }

    TEST (StreamingNormalisation, EveryPlatformCitesItsDocumentAndHasAUniqueKey)
    {
        for (const auto& platform : StreamingNormalisation::getPlatforms())
        {
            EXPECT_NE (juce::String (platform.source), juce::String());
            EXPECT_EQ (StreamingNormalisation::findPlatform (juce::String (platform.key).toUpperCase()), &platform);
        }

        EXPECT_EQ (StreamingNormalisation::findPlatform ("no-such-service"), nullptr);
        EXPECT_EQ (StreamingNormalisation::title (*StreamingNormalisation::findPlatform ("spotify")), "Spotify (-14 LUFS)");
    }

    TEST (StreamingNormalisation, NoIntegratedLoudnessLeavesTheProgrammeAlone)
    {
        const auto outcome = StreamingNormalisation::apply (StreamingNormalisation::getPlatforms().front(), -100.0f, -100.0f);
        EXPECT_EQ (outcome.gainDb, 0.0f);
        EXPECT_EQ (outcome.peakAfterDbtp, -100.0f);
        EXPECT_FALSE (StreamingNormalisation::replayGainDb (-100.0f).has_value());
    }

    TEST (StreamingNormalisation, ReplayGainIsMinus18LufsMinusIntegratedAndThePeakIsLinear)
    {
        struct Case { float integratedLufs, gainDb; float peakDbtp; double linear; };
        const Case cases[] = { { -9.8f, -8.2f, -0.3f, 0.966051 }, { -18.0f, 0.0f, 0.0f, 1.0 }, { -30.5f, 12.5f, -6.0206f, 0.5 },
                               { -23.0f, 5.0f, -100.0f, 0.0 } };

        for (const auto& c : cases)
        {
            EXPECT_NEAR (*StreamingNormalisation::replayGainDb (c.integratedLufs), c.gainDb, 1.0e-4f);
            EXPECT_NEAR (StreamingNormalisation::linearPeak (c.peakDbtp), c.linear, 1.0e-5);
        }
    }
}
