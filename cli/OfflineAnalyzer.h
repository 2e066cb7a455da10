#pragma once

#include "../analysis/LoudnessHistogram.h"
#include "../session/HealthMonitor.h"
#include "../session/SessionRecorder.h"
#include "CodecChoice.h"
#include "FindingsSummary.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <optional>

/**
    Runs an audio file through a NimbrelAudioProcessor, exactly as a host would
    play it, and collects the figures a user checks a file against.

    Every channel of the file is measured: the loudness weighs each as ITU-R
    BS.1770 says for its loudspeaker (ChannelLayout: surrounds +1.5 dB, LFE left
    out), the true peak is the highest of all channels, and the stereo figures
    come from the front left / right pair (the processor sees that pair first,
    then the other channels). A mono file has no stereo figures; with `dualMono`
    it is measured as the same signal on two loudspeakers.

    The processor is prepared at the file's rate for blocks of `blockSize`
    samples. Blocks are also cut at every 100 ms sub-block boundary of the
    loudness analyser (never made longer than `blockSize`), so that every
    published momentary and short-term value is seen, and at every 96 ms of
    audio, where the processor's health monitor takes its step as the open
    window's refresh loop does; its findings are stamped with that media time.

    [any thread] Each call builds its own processor.
*/
class OfflineAnalyzer
{
public:
    /** The figures of one file. Levels are -100 when there is no value. */
    struct Result
    {
        juce::String file;
        double sampleRate = 0.0;
        int channels = 0;
        /** The layout's name ("stereo", "5.1", "mono (dual-mono)", "6 channels"), the
            BS.1770 weight of each channel of the file (in the file's order), and
            whether the layout is a guess for a count with no usual one. */
        juce::String layout;
        std::vector<float> channelWeights;
        bool layoutGuessed = false;
        /** The file names no layout: the usual one for its count was taken. */
        bool layoutAssumed = false;
        /** False for a mono file (measured as mono): the stereo figures have no value. */
        bool hasStereoFigures = true;
        double seconds = 0.0;
        float integratedLufs = -100.0f;
        float loudnessRangeLu = 0.0f;
        /** 400 ms window evaluated every 10 ms. */
        float maxMomentaryLufs = -100.0f;
        float maxShortTermLufs = -100.0f;
        float maxTruePeakDbtp = -100.0f;
        /** Media time of each maximum, seconds; -1 when there is none. The momentary
            and short-term times are the end of their window; the true peak's is the
            start of the block it was found in (within one block). */
        double maxMomentaryAtSeconds = -1.0;
        double maxShortTermAtSeconds = -1.0;
        double maxTruePeakAtSeconds = -1.0;

        /** Stereo figures at the end of the file; mono files keep the reset values. */
        float correlation = 0.0f;
        float balance = 0.0f;
        float width = 0.0f;
        /** The lowest broadband correlation published during the file (+1 if none was). */
        float minCorrelation = 1.0f;
        std::array<float, 6> bandCorrelations {};
        std::array<float, 6> bandLevelsDb {};

        /** The health findings in the order they were logged; `timeMs` is the media
            time in milliseconds from the start of the file. */
        std::vector<HealthMonitor::Finding> findings;
        /** Each rule's switch-ons, active share, first time and worst value. */
        FindingsSummary findingsSummary;

        /** With `keepHistories`: the file's gating blocks and short-term values, for
            pooling an album. */
        LoudnessHistogram::Snapshot momentaryBlocks, shortTermValues;

        /** Set when the file is damaged after some audio: where and why decoding
            stopped (a stream that ends before the length its header declares counts
            as damaged). The figures then cover the audio before that point. */
        juce::String warning;
        /** Where the damage is, media seconds from the start; -1 for a whole file. */
        double damagedAtSeconds = -1.0;

        /** The highest sample magnitude of any channel, dBFS (-100 for digital silence). */
        float samplePeakDbfs = -100.0f;
        /** Samples in runs of at least `clipRunLength` consecutive samples of one
            channel at full scale (magnitude at least `fullScale`). */
        juce::int64 clippedSamples = 0;
        /** The mean of the channel whose mean is furthest from zero, in full scale
            units (1 = full scale), with its sign. */
        double dcOffset = 0.0;

        /** With `--codec`: what each codec's encode and decode measured, in the order asked. */
        std::vector<CodecResult> codecs;
    };

    /** One 100 ms sub-block of the time series. */
    struct Row
    {
        double seconds;          // end of the sub-block, from the start of the file
        float momentaryLufs;
        float shortTermLufs;
        float integratedLufs;
        float loudnessRangeLu;
        float truePeakDbtp;      // highest block true peak within the sub-block
    };

    /** A sample at least this large counts as full scale: the largest 16-bit value. */
    static constexpr float fullScale = 32767.0f / 32768.0f;
    /** Consecutive full-scale samples that make a clipped run: one or two are peaks
        a limiter may leave, three or more a flat top. */
    static constexpr int clipRunLength = 3;

    static constexpr int defaultBlockSize = 512;
    static constexpr int maxBlockSize = 1 << 20;

    OfflineAnalyzer();

    /** Measure a mono file as the same signal on two loudspeakers (+3.01 dB). */
    bool dualMono = false;
    /** Called from the analysing thread with the audio measured since the last call,
        seconds, about every 100 ms of audio (a progress display). */
    std::function<void (double)> onProgress;
    /** The audio stream to measure, counting from 1; 0 for the one the decoder ranks best. */
    int audioStream = 0;
    /** Keep the loudness histories in the result (album loudness). */
    bool keepHistories = false;
    /** A delivery check judges the integrated loudness: the level rules (loud and
        quiet master, which compare it with the streaming reference) stay off. */
    bool levelRulesGiveWay = false;

    /** Analyses one file, decoded with AudioFileDecoder until its stream ends.
        Returns nothing and sets `error` to a one-line reason when the file is
        missing, unreadable, not decodable or holds no audio; a file damaged after
        some audio gives the figures of what was decoded and a `warning`. `onRow`, if given, receives
        every sub-block of the time series in order. `recorder`, if given, records
        one frame per 100 ms sub-block (so its time axis is the file's own), with the
        highest severity of the health rules active then. */
    std::optional<Result> analyse (const juce::File& file, int blockSize, juce::String& error,
                                   const std::function<void (const Row&)>& onRow = {},
                                   SessionRecorder* recorder = nullptr);

};
