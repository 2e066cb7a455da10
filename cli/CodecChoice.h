#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    One lossy codec and bitrate the command line's `--codec` asks to preview, and
    what its encode and decode measured (CodecPreview does the work). Plain data
    and parsing, no FFmpeg: the output code reads these without linking the codecs.
*/
struct CodecChoice
{
    /** "aac", "mp3" or "opus". */
    juce::String codec;
    int bitrateKbps = 0;

    /** "AAC 256", "MP3 320", "Opus 160": how the text and the report name it. */
    juce::String label() const;

    /** The codecs the command line knows, with their FFmpeg encoder and bitrates. */
    struct Known
    {
        const char* name;
        const char* title;
        /** The FFmpeg encoder that makes it: the native AAC encoder, LAME, libopus. */
        const char* encoder;
        int defaultBitrateKbps;
        /** Bitrates the encoder takes, kb/s: every whole number from `lowestKbps` to
            `highestKbps`, or only those in `onlyKbps` when it is not empty. */
        int lowestKbps, highestKbps;
        std::vector<int> onlyKbps;
    };

    static const std::vector<Known>& getKnownCodecs();
    static const Known* findKnown (const juce::String& name);

    /** `--codec streaming`: AAC 256, MP3 320 and Opus 160 kb/s, the top tiers of the
        lossy streams engineers deliver for. */
    static constexpr const char* streamingSet = "aac:256,mp3:320,opus:160";

    /** Reads "aac:256,mp3:320,opus:160" (a codec without ":RATE" takes its default
        bitrate) or "streaming". False with `error` naming the value and what is
        allowed when a codec or a bitrate is unknown; `choices` is then unchanged. */
    static bool parseList (const juce::String& text, std::vector<CodecChoice>& choices, juce::String& error);
};

/** What one codec's encode and decode of a programme measured. Levels are -100 when
    there is no value. */
struct CodecResult
{
    CodecChoice choice;
    /** Why there are no figures (the encoder is missing, the file has too many
        channels); empty when measured. */
    juce::String error;
    /** The rate the codec ran at, Hz (Opus runs at 48 kHz whatever the source's). */
    double sampleRate = 0.0;
    float maxTruePeakDbtp = -100.0f;
    /** Media time of the maximum true peak in the source's timeline (the encoder's
        delay taken off), seconds; -1 when there is none. Within one codec frame. */
    double maxTruePeakAtSeconds = -1.0;
    float integratedLufs = -100.0f;
    /** Decoded samples at or beyond full scale (magnitude 1.0 or more), every channel. */
    juce::int64 clippedSamples = 0;

    bool measured() const noexcept { return error.isEmpty(); }
    /** True when the decode's true peak passes 0 dBTP: a fixed-point player clips. */
    bool clips() const noexcept { return measured() && maxTruePeakDbtp > 0.0f; }
};
