#pragma once

#include "ChannelLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/**
    Decodes an audio file from outside (a file the user brings to the command line
    or loads as a reference) into float samples, block by block, on the FFmpeg
    libraries: WAV (PCM, float, extensible, RF64/BWF), AIFF/AIFC, FLAC, Ogg Vorbis,
    Opus, MP3, M4A (AAC and ALAC), WavPack, AC-3 and E-AC-3, and the audio of MOV/MP4
    and MXF files.

    Nothing in a header is trusted to size anything: the length a header declares
    is only reported; decoding goes on until the stream ends, and every decoded
    frame is checked against the stream's channel count and a size cap before it
    is copied. A file that cannot be decoded gives a one-line reason; a file
    damaged after some audio stops there and says where (`getError`), with what
    was decoded still delivered.

    Integer PCM becomes float exactly as the framework's readers make it (16-bit
    / 32768, 24-bit / 2^23, 32-bit / 2^31; 8-bit unsigned centred on 128).

    [any thread] One decoder per thread; no shared state.
*/
class AudioFileDecoder
{
public:
    /** The most channels a file may have. */
    static constexpr int maxChannels = 64;
    /** Lowest and highest sample rate accepted, Hz. */
    static constexpr int lowestSampleRate = 1000;
    static constexpr int highestSampleRate = 768000;
    /** The most frames one decoded packet may hold (larger ones count as damage). */
    static constexpr int maxFramesPerPacket = 1 << 20;

    AudioFileDecoder();
    ~AudioFileDecoder();

    /** The audio stream `open` takes: the n-th, counting from 1 in the file's order;
        0 (the default) for the one the libraries rank best. */
    void setAudioStream (int numberFromOne) noexcept { wantedAudioStream = std::max (0, numberFromOne); }

    /** Opens a file. False, with a one-line reason in `getError`, when it is missing,
        not audio, in an unknown format, or has a sample rate or channel count out of
        range. */
    bool open (const juce::File& file);

    /** Opens encoded bytes held in memory (copied). Same results as `open`. */
    bool open (const void* data, size_t numBytes);

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }
    /** The loudspeakers of the channels as the file names them (a WAV channel mask,
        the codec's layout), or the usual layout for the count when it names none. */
    const ChannelLayout& getChannelLayout() const noexcept { return channelLayout; }
    /** True when the file names no layout and `getChannelLayout` is the usual one
        for the count (a 6-channel WAV without a channel mask reads as 5.1). */
    bool isLayoutAssumed() const noexcept { return layoutAssumed; }
    /** The format's and the codec's names, e.g. "wav / pcm_s24le". */
    juce::String getFormatDescription() const { return formatDescription; }
    /** The length the file declares, in frames; -1 when it declares none. Informational only. */
    juce::int64 getDeclaredLength() const noexcept { return declaredLength; }

    /** Decodes up to `numFrames` frames into channels 0 ... getNumChannels() - 1 of
        `destination` from sample `startSample` on (which must have room). Returns the
        frames written: fewer than asked only at the end of the stream or at damage,
        0 once nothing is left. */
    int read (juce::AudioBuffer<float>& destination, int startSample, int numFrames);

    /** Frames delivered so far. */
    juce::int64 getFramesDelivered() const noexcept { return framesDelivered; }

    /** Why the last `open` failed, or where the stream was damaged ("damaged at sample N
        (reason)"); empty while all is well. */
    juce::String getError() const { return error; }
    bool hasError() const noexcept { return error.isNotEmpty(); }

    /** Silences the FFmpeg libraries' own log on stderr (reasons come through
        `getError`). Process-wide: only a program that owns its process (the command
        line) calls it, never the plug-in inside a host. */
    static void silenceLibraryLog();

private:
    struct Impl;

    bool finishOpening();
    bool decodeMore();

    std::unique_ptr<Impl> impl;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 declaredLength = -1;
    juce::int64 framesDelivered = 0;
    juce::String formatDescription;
    ChannelLayout channelLayout;
    bool layoutAssumed = false;
    int wantedAudioStream = 0;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (AudioFileDecoder)
};
