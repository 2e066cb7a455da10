#pragma once

#include "CodecChoice.h"
#include "../analysis/LoudnessAnalyzer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/**
    What a lossy stream of a programme will measure: the programme is encoded with
    one of FFmpeg's encoders through libavcodec (its native AAC encoder, LAME for
    MP3, libopus for Opus), decoded again with FFmpeg's decoder for that codec, and
    the decode is measured with the same LoudnessAnalyzer the plug-in runs: true
    peak with its time, integrated loudness, and samples at or beyond full scale.

    Everything is streamed in memory: audio goes in block by block and each encoded
    packet is decoded and measured as soon as it leaves the encoder, so memory stays
    bounded (a few codec frames and the analyser's fixed histograms) whatever the
    programme's length, and nothing is written to disk.

    The encoder takes the source's rate when it can (AAC, MP3 at 32, 44.1, 48 kHz);
    otherwise the audio is resampled to 48 kHz (Opus always runs at 48 kHz), as a
    service's encoder would. Mono and stereo programmes only.

    [any thread] One instance per encode; FFmpeg's encoders keep no shared state.
*/
class CodecPreview
{
public:
    /** Sets up the encoder and decoder for `numChannels` channels (1 or 2) of audio at
        `sampleRate`. `channelWeights` are the BS.1770 weights of the decode's channels
        (empty: 1 each). On failure `isReady` is false and `getError` says why. */
    CodecPreview (const CodecChoice& choice, double sampleRate, int numChannels, const std::vector<float>& channelWeights = {});
    ~CodecPreview();

    bool isReady() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    /** Encodes, decodes and measures `numFrames` frames of `source` (channel i of the
        programme in channel i). Any block size. */
    void push (const juce::AudioBuffer<float>& source, int numFrames);

    /** Flushes the encoder and decoder and returns the figures. Call once, after the last `push`. */
    CodecResult finish();

    /** The FFmpeg encoder a codec needs ("aac", "libmp3lame", "libopus"), and whether the
        installed libavcodec has it. */
    static bool isEncoderAvailable (const juce::String& codec);
    static juce::String encoderNameOf (const juce::String& codec);

    /** Decodes `file` (stream `audioStream`, 0 for the best) with AudioFileDecoder and runs
        it through one codec. A file that cannot be decoded, or has more than two
        channels, gives a result whose `error` says so. */
    static CodecResult measureFile (const juce::File& file, int audioStream, const CodecChoice& choice,
                                    const std::vector<float>& channelWeights = {});

private:
    struct Impl;

    void open (const CodecChoice& choice, double sampleRate, int numChannels, const std::vector<float>& channelWeights);
    void fail (const juce::String& why);
    void encodeFromFifo (bool flushing);
    void sendToEncoder (bool flushing);
    void drainEncoder();
    void drainDecoder();
    void measureDecoded();

    std::unique_ptr<Impl> impl;
    CodecResult result;
    juce::String error;
    LoudnessAnalyzer loudness;
    juce::AudioBuffer<float> decoded;
    juce::int64 decodedFrames = 0;

    JUCE_DECLARE_NON_COPYABLE (CodecPreview)
};
