#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

/**
    Stereo capture ring holding the newest stretch of raw input samples
    (2, 5 or 10 seconds) for the waveform view.

    The audio thread is the only writer of samples, `writePos` and `hasData`
    and never takes `bufferLock`. The message thread takes `bufferLock` to
    resize (`prepare`, `setTimeWindow`), to `clear` and to copy samples out.

    Resizing versus the lock-free writer: a resize replaces the ring storage,
    so the writer must never be inside `pushBlock` while the vectors are
    reallocated. The writer announces itself through `writerActive` and backs
    off (skipping that block) when `resizePending` is set; the resizer sets
    `resizePending` and then waits until `writerActive` is clear before it
    touches the vectors. Both flags are sequentially consistent atomics, so
    either the writer sees the pending resize and skips, or the resizer sees the
    active writer and waits for the block to finish (a few microseconds). The
    writer never waits, and a reader holding `bufferLock` for its copy never
    makes the writer skip a block.
*/
class WaveformBuffer
{
public:
    static constexpr float defaultTimeWindowSeconds = 2.0f;
    static constexpr double defaultSampleRate = 44100.0;

    WaveformBuffer() = default;

    /** Sizes both rings for the current time window at the given rate, then clears them.
        [message thread] Called from prepareToPlay. */
    void prepare (double newSampleRate);

    /** Zeroes both rings, `writePos` and `hasData`; `capacity` and the window are kept.
        [message thread] */
    void clear();

    /** Changes the window length in seconds. Only 0.1 < seconds <= 10 is accepted
        (0.1 and NaN are rejected); anything else is ignored. The rings keep their
        first min(old, new) samples, growth is zero-filled and `writePos` restarts at 0.
        [message thread] */
    void setTimeWindow (float seconds);

    /** Appends the block to the rings: channel 0 to the left ring, channel 1 (or
        channel 0 again for a mono block) to the right ring. Does nothing before the
        first `prepare`, or for a block with no channels or samples.
        [audio thread] Never blocks or allocates. */
    void pushBlock (const juce::AudioBuffer<float>& block) noexcept;

    /** Copies the newest min(numSamples, capacity) samples of each channel, oldest
        first, into the two vectors (resized to that length; emptied when nothing
        was captured yet). Takes `bufferLock`.
        [message thread] */
    void copyNewest (int numSamples, std::vector<float>& left, std::vector<float>& right) const;

    /** Samples written since the rings were last resized or cleared; the slot the
        next sample goes to is this count modulo `capacity`. Published after the
        block's samples and `writePos`, so a reader holding `bufferLock` may read every
        slot up to it. [any thread] */
    std::int64_t getSamplesWritten() const noexcept { return samplesWritten.load(); }

    /** Counts resizes and clears: a reader that follows the rings incrementally
        starts over when it changes. Changes only under `bufferLock`. [any thread] */
    int getLayoutGeneration() const noexcept { return layoutGeneration.load(); }

    /** The window length in seconds. [message thread] */
    float getTimeWindow() const noexcept { return timeWindow; }

    std::vector<float> leftSamples;
    std::vector<float> rightSamples;
    std::atomic<int> writePos { 0 };
    std::atomic<int> capacity { 0 };
    std::atomic<bool> hasData { false };
    float timeWindow = defaultTimeWindowSeconds;
    double sampleRate = defaultSampleRate;
    juce::CriticalSection bufferLock;

private:
    /** Keeps the audio-thread writer out of the rings while it lives. */
    class WriterExclusion
    {
    public:
        explicit WriterExclusion (WaveformBuffer& owner) noexcept;
        ~WriterExclusion() noexcept;

    private:
        WaveformBuffer& buffer;
        JUCE_DECLARE_NON_COPYABLE (WriterExclusion)
    };

    void resizeRings (int numSamples);

    std::atomic<std::int64_t> samplesWritten { 0 };
    std::atomic<int> layoutGeneration { 0 };
    std::atomic<bool> writerActive { false };
    std::atomic<int> resizePending { 0 };

    JUCE_DECLARE_NON_COPYABLE (WaveformBuffer)
};
