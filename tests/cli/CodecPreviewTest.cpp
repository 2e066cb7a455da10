#include "analysis/AudioFileDecoder.h"
#include "cli/CodecPreview.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
    TEST (CodecChoice, ParsesListsDefaultsAndTheStreamingSet)
    {
        struct Case { const char* text; const char* labels; };
        const Case cases[] = {
            { "aac:256,mp3:320,opus:160", "AAC 256|MP3 320|Opus 160" },
            { "streaming", "AAC 256|MP3 320|Opus 160" },
            { "AAC:128", "AAC 128" },
            { "opus, mp3", "Opus 160|MP3 320" },
            { "aac:128,streaming", "AAC 128|AAC 256|MP3 320|Opus 160" },
            { "mp3:32,opus:6,opus:510,aac:16,aac:512", "MP3 32|Opus 6|Opus 510|AAC 16|AAC 512" },
        };

        for (const auto& c : cases)
        {
            std::vector<CodecChoice> choices;
            juce::String error;
            ASSERT_TRUE (CodecChoice::parseList (c.text, choices, error)) << c.text << ": " << error;
            juce::StringArray labels;

            for (const auto& choice : choices)
                labels.add (choice.label());

            EXPECT_EQ (labels.joinIntoString ("|"), juce::String (c.labels)) << c.text;
        }
    }

    TEST (CodecChoice, AnUnknownCodecOrBitrateNamesTheValue)
    {
        struct Case { const char* text; const char* errorStart; };
        const Case cases[] = {
            { "flac:900", "--codec flac:900: unknown codec 'flac'" },
            { "mp3:300", "--codec mp3:300: unknown MP3 bitrate '300'; it takes 32, 40," },
            { "opus:600", "--codec opus:600: unknown Opus bitrate '600'; it takes from 6 to 510 kb/s" },
            { "aac:12x", "--codec aac:12x: unknown AAC bitrate '12x'" },
            { "aac:", "--codec aac:: unknown AAC bitrate ''" },
            { "", "--codec '': name at least one codec" },
        };

        for (const auto& c : cases)
        {
            std::vector<CodecChoice> choices { { "aac", 256 } };
            juce::String error;
            EXPECT_FALSE (CodecChoice::parseList (c.text, choices, error)) << c.text;
            EXPECT_TRUE (error.startsWith (c.errorStart)) << error;
            EXPECT_EQ (choices.size(), 1u);
        }
    }

    /** Runs a programme through one codec in blocks of 1000 frames. */
    CodecResult preview (const CodecChoice& choice, const juce::AudioBuffer<float>& programme, double sampleRate)
    {
        CodecPreview codec (choice, sampleRate, programme.getNumChannels());
        EXPECT_TRUE (codec.isReady()) << codec.getError();
        signals::feed (programme, 1000, [&codec] (const juce::AudioBuffer<float>& block) { codec.push (block, block.getNumSamples()); },
                       [] (int, int) {});
        return codec.finish();
    }

    // A clean programme keeps its true peak and loudness through every codec, at the
    // rates the codecs take as they are and at one Opus resamples.
    TEST (CodecPreview, ACleanSineStaysWithinHalfADecibelAfterEachCodec)
    {
        AudioFileDecoder::silenceLibraryLog();

        for (const auto& text : { "aac:256", "aac:128", "mp3:320", "mp3:128", "opus:160", "opus:96" })
        {
            std::vector<CodecChoice> choices;
            juce::String error;
            ASSERT_TRUE (CodecChoice::parseList (text, choices, error));

            if (! CodecPreview::isEncoderAvailable (choices[0].codec))
            {
                std::cout << "skipped " << text << ": no " << CodecPreview::encoderNameOf (choices[0].codec) << " encoder\n";
                continue;
            }

            for (const double rate : { 44100.0, 48000.0 })
            {
                SCOPED_TRACE (juce::String (text) + " at " + juce::String (rate) + " Hz");
                // Faded in and out: a sine cut off mid-cycle is a click, which a codec smears into overshoot.
                auto programme = signals::sine (rate, 5.0, -6.0, 2, 997.0);
                signals::fadeInAndOut (programme, rate, 0.05);
                const auto result = preview (choices[0], programme, rate);

                ASSERT_TRUE (result.measured()) << result.error;
                EXPECT_NEAR (result.maxTruePeakDbtp, -6.0f, 0.5f);
                EXPECT_NEAR (result.integratedLufs, -6.0f, 0.5f); // a 997 Hz sine at -6 dBFS on both channels reads -6 LUFS
                EXPECT_EQ (result.clippedSamples, 0);
                EXPECT_FALSE (result.clips());
                EXPECT_EQ (result.sampleRate, choices[0].codec == "opus" ? 48000.0 : rate);
            }
        }
    }

    TEST (CodecPreview, WhatCannotRunIsRefusedWithAReason)
    {
        struct Case { CodecChoice choice; int channels; const char* reason; };
        const Case cases[] = {
            { { "aac", 256 }, 6, "mono and stereo programmes only (this one has 6 channels)" },
            { { "nosuch", 128 }, 2, "the installed FFmpeg has no nosuch encoder" },   // an encoder the build lacks
        };

        for (const auto& c : cases)
        {
            CodecPreview codec (c.choice, 48000.0, c.channels);
            EXPECT_FALSE (codec.isReady());
            EXPECT_EQ (codec.getError(), c.reason);
            const auto result = codec.finish();
            EXPECT_FALSE (result.measured());
            EXPECT_EQ (result.error, c.reason);
        }

        EXPECT_FALSE (CodecPreview::isEncoderAvailable ("nosuch"));
    }
}
