#include "WaveformBuffer.h"

#include <algorithm>
#include <cmath>
#include <thread>

WaveformBuffer::WriterExclusion::WriterExclusion (WaveformBuffer& owner) noexcept
    : buffer (owner)
{
    buffer.resizePending.fetch_add (1);

    while (buffer.writerActive.load())
        std::this_thread::yield();
}

WaveformBuffer::WriterExclusion::~WriterExclusion() noexcept
{
    buffer.resizePending.fetch_sub (1);
}

void WaveformBuffer::resizeRings (int numSamples)
{
    const WriterExclusion exclusion (*this);

    leftSamples.resize ((size_t) numSamples, 0.0f);
    rightSamples.resize ((size_t) numSamples, 0.0f);
    capacity.store (numSamples);
    writePos.store (0);
    samplesWritten.store (0);
    layoutGeneration.fetch_add (1);
}

void WaveformBuffer::prepare (double newSampleRate)
{
    const juce::ScopedLock sl (bufferLock);

    sampleRate = newSampleRate;
    resizeRings ((int) (sampleRate * (double) timeWindow));
    clear();
}

void WaveformBuffer::clear()
{
    const juce::ScopedLock sl (bufferLock);
    const WriterExclusion exclusion (*this);

    std::fill (leftSamples.begin(), leftSamples.end(), 0.0f);
    std::fill (rightSamples.begin(), rightSamples.end(), 0.0f);
    writePos.store (0);
    samplesWritten.store (0);
    layoutGeneration.fetch_add (1);
    hasData.store (false);
}

void WaveformBuffer::setTimeWindow (float seconds)
{
    // Written as a positive test so that NaN fails it.
    if (! (seconds > 0.1f && seconds <= 10.0f))
        return;

    timeWindow = seconds;

    const juce::ScopedLock sl (bufferLock);
    resizeRings ((int) (sampleRate * (double) timeWindow));
}

void WaveformBuffer::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    writerActive.store (true);

    if (resizePending.load() == 0)
    {
        const int size = capacity.load();
        const int numChannels = block.getNumChannels();
        const int numSamples = block.getNumSamples();

        if (size > 0 && numChannels > 0 && numSamples > 0)
        {
            const float* left = block.getReadPointer (0);
            const float* right = block.getReadPointer (numChannels >= 2 ? 1 : 0);
            float* leftRing = leftSamples.data();
            float* rightRing = rightSamples.data();
            int w = writePos.load();

            // A block longer than the ring only leaves its last `size` samples behind;
            // writing just those gives the same ring and the same end position.
            const int skipped = numSamples > size ? numSamples - size : 0;
            w = (int) (((int64_t) w + skipped) % size);

            // Up to the ring's end, then from its start: at most two runs per channel.
            for (int i = skipped; i < numSamples;)
            {
                const int run = std::min (numSamples - i, size - w);
                std::copy (left + i, left + i + run, leftRing + w);
                std::copy (right + i, right + i + run, rightRing + w);
                i += run;
                w += run;

                if (w == size)
                    w = 0;
            }

            writePos.store (w);
            samplesWritten.store (samplesWritten.load (std::memory_order_relaxed) + numSamples);
            hasData.store (true);
        }
    }

    writerActive.store (false);
}

void WaveformBuffer::copyNewest (int numSamples, std::vector<float>& left, std::vector<float>& right) const
{
    const juce::ScopedLock sl (bufferLock);

    const int size = capacity.load();

    if (size == 0 || numSamples <= 0 || ! hasData.load())
    {
        left.clear();
        right.clear();
        return;
    }

    const int count = std::min (numSamples, size);
    left.resize ((size_t) count);
    right.resize ((size_t) count);

    int slot = (writePos.load() + size - count) % size;

    for (int i = 0; i < count; ++i)
    {
        left[(size_t) i] = leftSamples[(size_t) slot];
        right[(size_t) i] = rightSamples[(size_t) slot];

        if (++slot == size)
            slot = 0;
    }
}
