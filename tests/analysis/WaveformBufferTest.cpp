#include "analysis/WaveformBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
    /** A block whose samples are 1, 2, 3, ... from `firstValue` on (negated on the right). */
    juce::AudioBuffer<float> makeRamp (int numChannels, int numSamples, float firstValue)
    {
        juce::AudioBuffer<float> block (numChannels, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            block.setSample (0, i, firstValue + (float) i);

            if (numChannels > 1)
                block.setSample (1, i, -(firstValue + (float) i));
        }

        return block;
    }

    /** A buffer prepared at 100 Hz: the default 2 s window gives a ring of 200 samples. */
    struct SmallRing : ::testing::Test
    {
        static constexpr int ringSize = 200;

        SmallRing() { buffer.prepare (100.0); }

        WaveformBuffer buffer;
    };
}

TEST (WaveformBuffer, BeforePrepareNothingIsCaptured)
{
    WaveformBuffer buffer;
    buffer.pushBlock (makeRamp (2, 64, 1.0f));

    EXPECT_EQ (buffer.capacity.load(), 0);
    EXPECT_FALSE (buffer.hasData.load());
    EXPECT_TRUE (buffer.leftSamples.empty());
    EXPECT_TRUE (buffer.rightSamples.empty());
}

TEST (WaveformBuffer, PrepareSizesTheRingForTheWindowAndClears)
{
    WaveformBuffer buffer;
    buffer.prepare (44100.0);

    EXPECT_EQ (buffer.capacity.load(), 88200);
    EXPECT_EQ (buffer.leftSamples.size(), 88200u);
    EXPECT_EQ (buffer.rightSamples.size(), 88200u);
    EXPECT_EQ (buffer.writePos.load(), 0);
    EXPECT_FALSE (buffer.hasData.load());

    // A second prepare at another rate discards what was captured.
    buffer.pushBlock (makeRamp (2, 100, 1.0f));
    buffer.prepare (192000.0);
    EXPECT_EQ (buffer.capacity.load(), 384000);
    EXPECT_FALSE (buffer.hasData.load());
    EXPECT_EQ (buffer.leftSamples[0], 0.0f);
}

TEST (WaveformBuffer, WindowLimits)
{
    struct Case { float seconds; bool accepted; };
    const Case cases[] = {
        { 0.1f, false }, { 0.0f, false }, { -2.0f, false }, { 12.0f, false }, { 10.0001f, false },
        { std::numeric_limits<float>::quiet_NaN(), false }, { std::numeric_limits<float>::infinity(), false },
        { 0.11f, true }, { 5.0f, true }, { 10.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        WaveformBuffer buffer;
        buffer.prepare (48000.0);
        buffer.setTimeWindow (c.seconds);

        if (c.accepted)
        {
            EXPECT_EQ (buffer.getTimeWindow(), c.seconds);
            EXPECT_EQ (buffer.capacity.load(), (int) (48000.0 * (double) c.seconds));
        }
        else
        {
            EXPECT_EQ (buffer.getTimeWindow(), 2.0f);
            EXPECT_EQ (buffer.capacity.load(), 96000);
        }
    }

    WaveformBuffer buffer;
    buffer.prepare (48000.0);
    buffer.setTimeWindow (10.0f);
    EXPECT_EQ (buffer.capacity.load(), 480000);
    EXPECT_EQ (buffer.leftSamples.size(), 480000u);
}

TEST_F (SmallRing, BlocksAreStoredInOrderAndWrap)
{
    buffer.pushBlock (makeRamp (2, 150, 1.0f));
    EXPECT_EQ (buffer.writePos.load(), 150);
    EXPECT_TRUE (buffer.hasData.load());

    buffer.pushBlock (makeRamp (2, 100, 151.0f));
    EXPECT_EQ (buffer.writePos.load(), 50);

    // Slots 50..199 hold samples 51..200, slots 0..49 samples 201..250.
    EXPECT_EQ (buffer.leftSamples[50], 51.0f);
    EXPECT_EQ (buffer.leftSamples[199], 200.0f);
    EXPECT_EQ (buffer.leftSamples[0], 201.0f);
    EXPECT_EQ (buffer.rightSamples[49], -250.0f);

    std::vector<float> left, right;
    buffer.copyNewest (5, left, right);
    EXPECT_EQ (left, (std::vector<float> { 246.0f, 247.0f, 248.0f, 249.0f, 250.0f }));
    EXPECT_EQ (right, (std::vector<float> { -246.0f, -247.0f, -248.0f, -249.0f, -250.0f }));

    buffer.copyNewest (1000, left, right);
    ASSERT_EQ (left.size(), (size_t) ringSize);
    EXPECT_EQ (left.front(), 51.0f);
    EXPECT_EQ (left.back(), 250.0f);
}

TEST_F (SmallRing, BlockLongerThanTheRingKeepsItsLastSamples)
{
    buffer.pushBlock (makeRamp (2, 30, 1.0f));

    const int length = 2 * ringSize + 73;
    buffer.pushBlock (makeRamp (2, length, 1000.0f));

    EXPECT_EQ (buffer.writePos.load(), (30 + length) % ringSize);

    std::vector<float> left, right;
    buffer.copyNewest (ringSize, left, right);

    for (int i = 0; i < ringSize; ++i)
    {
        const float expected = 1000.0f + (float) (length - ringSize + i);
        ASSERT_EQ (left[(size_t) i], expected) << i;
        ASSERT_EQ (right[(size_t) i], -expected) << i;
    }
}

TEST_F (SmallRing, MonoBlockFillsBothRings)
{
    buffer.pushBlock (makeRamp (1, 10, 7.0f));

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (buffer.leftSamples[(size_t) i], 7.0f + (float) i);
        EXPECT_EQ (buffer.rightSamples[(size_t) i], 7.0f + (float) i);
    }
}

TEST_F (SmallRing, ExtraChannelsAreIgnoredAndSamplesStoredUnchanged)
{
    juce::AudioBuffer<float> block (4, 3);
    const float values[] = { 3.5f, -7.25f, 1.0e-30f };

    for (int i = 0; i < 3; ++i)
        for (int ch = 0; ch < 4; ++ch)
            block.setSample (ch, i, values[i] * (float) (ch + 1));

    buffer.pushBlock (block);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (buffer.leftSamples[(size_t) i], values[i]);
        EXPECT_EQ (buffer.rightSamples[(size_t) i], 2.0f * values[i]);
    }
}

TEST_F (SmallRing, EmptyBlocksTouchNothing)
{
    buffer.pushBlock (juce::AudioBuffer<float> (2, 0));
    buffer.pushBlock (juce::AudioBuffer<float> (0, 64));

    EXPECT_FALSE (buffer.hasData.load());
    EXPECT_EQ (buffer.writePos.load(), 0);
}

TEST_F (SmallRing, ClearZeroesButKeepsCapacity)
{
    buffer.pushBlock (makeRamp (2, 120, 1.0f));
    buffer.clear();

    EXPECT_EQ (buffer.capacity.load(), ringSize);
    EXPECT_EQ (buffer.writePos.load(), 0);
    EXPECT_FALSE (buffer.hasData.load());

    for (int i = 0; i < ringSize; ++i)
        ASSERT_EQ (buffer.leftSamples[(size_t) i] + buffer.rightSamples[(size_t) i], 0.0f);

    std::vector<float> left { 1.0f }, right { 1.0f };
    buffer.copyNewest (10, left, right);
    EXPECT_TRUE (left.empty());
    EXPECT_TRUE (right.empty());

    buffer.pushBlock (makeRamp (2, 1, 1.0f));
    EXPECT_TRUE (buffer.hasData.load());
}

TEST_F (SmallRing, WindowChangeKeepsSamplesInPlaceAndRestartsTheWriter)
{
    buffer.pushBlock (makeRamp (2, 150, 1.0f));

    buffer.setTimeWindow (5.0f);
    EXPECT_EQ (buffer.capacity.load(), 500);
    EXPECT_EQ (buffer.writePos.load(), 0);
    EXPECT_TRUE (buffer.hasData.load());
    EXPECT_EQ (buffer.leftSamples[149], 150.0f);
    EXPECT_EQ (buffer.leftSamples[150], 0.0f);
    EXPECT_EQ (buffer.leftSamples[499], 0.0f);

    buffer.setTimeWindow (0.5f);
    EXPECT_EQ (buffer.capacity.load(), 50);
    EXPECT_EQ (buffer.leftSamples.size(), 50u);
    EXPECT_EQ (buffer.leftSamples[49], 50.0f);
}

// The audio-thread writer runs flat out while another thread resizes, re-prepares,
// clears and copies. Any write into storage a resize replaced shows up as a crash,
// or as an AddressSanitizer report in a sanitizer build.
TEST (WaveformBufferConcurrency, WriterNeverRacesResizeOrReaders)
{
    WaveformBuffer buffer;
    buffer.prepare (48000.0);

    std::atomic<bool> running { true };
    std::atomic<int64_t> blocksWritten { 0 };

    std::thread writer ([&]
    {
        juce::Random random (1);
        juce::AudioBuffer<float> block (2, 4096);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        while (running.load())
        {
            const int numSamples = 1 + random.nextInt (block.getNumSamples());
            const int numChannels = 1 + random.nextInt (2);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, numSamples);
            buffer.pushBlock (view);
            ++blocksWritten;
        }
    });

    const float windows[] = { 2.0f, 5.0f, 10.0f, 0.2f };
    const double rates[] = { 8000.0, 44100.0, 96000.0, 192000.0 };
    std::vector<float> left, right;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 1500.0;

    bool consistent = true;

    for (int step = 0; consistent && juce::Time::getMillisecondCounterHiRes() < deadline; ++step)
    {
        switch (step % 4)
        {
            case 0: buffer.setTimeWindow (windows[(step / 4) % 4]); break;
            case 1: buffer.prepare (rates[(step / 4) % 4] / 4.0); break;
            case 2: buffer.clear(); break;
            default: buffer.copyNewest (2000, left, right); break;
        }

        const juce::ScopedLock sl (buffer.bufferLock);
        const int size = buffer.capacity.load();
        const int position = buffer.writePos.load();
        consistent = (int) buffer.leftSamples.size() == size
                  && (int) buffer.rightSamples.size() == size
                  && position >= 0 && (position < size || size == 0);
        EXPECT_TRUE (consistent) << "position " << position << " of " << size << " at step " << step;
    }

    running = false;
    writer.join();
    EXPECT_GT (blocksWritten.load(), 100);
}
