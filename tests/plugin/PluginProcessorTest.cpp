/*
 * Checks the audio processor with no window attached: its name, buses and programs, bit-exact
 * pass-through, silent extra outputs and standalone output, capture into the waveform rings,
 * release and re-prepare, and that the audio path makes no heap allocation. It also covers how the
 * persistent state is stored, serialised and rejected, and how the health monitor and its timer
 * behave with and without a window. Most audio tests share a fixture prepared at 48 kHz with
 * 512-sample blocks. fillWithNoise adds edge values that a bit-level memcmp comparison can tell
 * apart from ordinary samples.
 */
#include "plugin/PluginProcessor.h"
#include "support/AllocationGuard.h"
#include "support/HealthFindings.h"
#include "support/OpenEditor.h"
#include "support/Signals.h"
#include "support/TreeBlob.h"

#include <gtest/gtest.h>

using namespace HealthFindings;

#include <cstring>

namespace
{
    /** Fills every channel with reproducible noise, including denormal and extreme values. */
    void fillWithNoise (juce::AudioBuffer<float>& buffer, int seed)
    {
        // Seeded per call, so a given seed reproduces the same samples each run.
        juce::Random random (seed);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        // Only channel 0 gets the special values: a denormal, an over-range 4.0 and a negative
        // zero. Blocks shorter than three samples keep plain noise.
        if (buffer.getNumSamples() >= 3)
        {
            buffer.setSample (0, 0, 1.0e-40f);
            buffer.setSample (0, 1, 4.0f);
            buffer.setSample (0, 2, -0.0f);
        }
    }

    bool channelsAreBitIdentical (const juce::AudioBuffer<float>& a, int channelA,
                                  const juce::AudioBuffer<float>& b, int channelB)
    {
        // Compares raw bytes, so -0.0 against 0.0 or a flushed denormal counts as a difference
        // even though those compare equal as floats. The length comes from the first buffer only,
        // so both must be at least that long.
        return std::memcmp (a.getReadPointer (channelA), b.getReadPointer (channelB),
                            sizeof (float) * (size_t) a.getNumSamples()) == 0;
    }


    // The fixture prepares once per test at 48 kHz with 512-sample blocks. Some tests send blocks
    // of other sizes on purpose.
    struct PreparedProcessor : ::testing::Test
    {
        PreparedProcessor()
        {
            processor.prepareToPlay (48000.0, 512);
        }

        NimbrelAudioProcessor processor;
        juce::MidiBuffer midi;
    };
}

TEST (ProcessorIdentity, NameBusesAndPrograms)
{
    NimbrelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "KorvelAudio.Prismet");
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_TRUE (processor.getParameters().isEmpty());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // Any layout the host proposes is accepted.
    EXPECT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::create5point1() } }));
}

TEST_F (PreparedProcessor, StereoInputPassesThroughBitIdentical)
{
    // The sizes go from one sample up to four times the prepared block size, and each buffer is
    // seeded with its own size.
    for (int numSamples : { 1, 64, 512, 2048 })
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        fillWithNoise (buffer, numSamples);
        juce::AudioBuffer<float> original (buffer);

        processor.processBlock (buffer, midi);

        EXPECT_TRUE (channelsAreBitIdentical (buffer, 0, original, 0)) << numSamples;
        EXPECT_TRUE (channelsAreBitIdentical (buffer, 1, original, 1)) << numSamples;
    }
}

TEST (ProcessorAudioPath, ExtraOutputChannelsComeBackSilent)
{
    NimbrelAudioProcessor processor;
    // One input channel against four outputs. Channel 0 must pass through untouched and channels 1
    // to 3 must come back zeroed.
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::quadraphonic() } }));
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (4, 256);
    fillWithNoise (buffer, 3);
    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);

    EXPECT_TRUE (channelsAreBitIdentical (buffer, 0, original, 0));

    for (int ch = 1; ch < 4; ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, 0, 256), 0.0f) << ch;
}

// Standalone, the input is a live device: the app analyses it and plays nothing.
TEST (ProcessorAudioPath, StandaloneAnalysesAndPlaysNothing)
{
    // The wrapper type applies to the next processor constructed, so it is reset right after, and
    // later processors in the run are not built as standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    NimbrelAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    fillWithNoise (buffer, 4);
    const juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);

    // In standalone mode the output is silenced while the analysers still see the input, which the
    // waveform ring holds byte for byte.
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    std::vector<float> left, right;
    processor.waveformBuffer.copyNewest (512, left, right);
    ASSERT_EQ (left.size(), 512u);
    EXPECT_EQ (std::memcmp (left.data(), original.getReadPointer (0), 512 * sizeof (float)), 0);
}

TEST (ProcessorAudioPath, MonoBlockFeedsBothWaveformRings)
{
    NimbrelAudioProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    processor.prepareToPlay (44100.0, 128);

    juce::AudioBuffer<float> buffer (1, 128);
    fillWithNoise (buffer, 5);
    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);

    EXPECT_TRUE (channelsAreBitIdentical (buffer, 0, original, 0));

    std::vector<float> left, right;
    processor.waveformBuffer.copyNewest (128, left, right);
    ASSERT_EQ (left.size(), 128u);
    // One mono channel is written into both rings, so left and right match each other and the
    // input.
    EXPECT_EQ (left, right);
    EXPECT_EQ (std::memcmp (left.data(), original.getReadPointer (0), 128 * sizeof (float)), 0);
}

TEST_F (PreparedProcessor, EmptyBlocksLeaveTheAnalysersUntouched)
{
    juce::AudioBuffer<float> noSamples (2, 0);
    juce::AudioBuffer<float> noChannels (0, 256);

    // A block with no samples and one with no channels must both leave the capture untouched.
    processor.processBlock (noSamples, midi);
    processor.processBlock (noChannels, midi);

    EXPECT_FALSE (processor.waveformBuffer.hasData.load());
    EXPECT_EQ (processor.waveformBuffer.writePos.load(), 0);
}

TEST_F (PreparedProcessor, BlockLongerThanPreparedIsStillCaptured)
{
    juce::AudioBuffer<float> buffer (2, 4096);
    fillWithNoise (buffer, 9);

    processor.processBlock (buffer, midi);

    // 4096 samples is eight times the prepared 512, and the write position shows every sample was
    // written.
    EXPECT_EQ (processor.waveformBuffer.writePos.load(), 4096);
}

TEST_F (PreparedProcessor, ReleaseClearsCaptureButKeepsStorage)
{
    juce::AudioBuffer<float> buffer (2, 512);
    fillWithNoise (buffer, 11);
    processor.processBlock (buffer, midi);

    processor.releaseResources();

    EXPECT_FALSE (processor.waveformBuffer.hasData.load());
    // The release clears the capture flag but keeps the 2 s ring: 2 x 48000 = 96000.
    EXPECT_EQ (processor.waveformBuffer.capacity.load(), 96000);

    processor.prepareToPlay (96000.0, 64);
    // Re-preparing at 96 kHz resizes the ring to 2 x 96000 = 192000.
    EXPECT_EQ (processor.waveformBuffer.capacity.load(), 192000);
}

// After prepareToPlay the audio path must not touch the heap, whatever the block
// size or channel count.
TEST_F (PreparedProcessor, ProcessBlockDoesNotAllocate)
{
    // Every buffer is allocated and filled before the guard exists, so only allocations made
    // inside processBlock are counted.
    juce::AudioBuffer<float> stereo (2, 4096), mono (1, 4096), wide (4, 512);
    fillWithNoise (stereo, 1);
    fillWithNoise (mono, 2);
    fillWithNoise (wide, 3);

    AllocationGuard guard;

    for (int round = 0; round < 50; ++round)
    {
        for (int numSamples : { 1, 64, 480, 512, 4096 })
        {
            // The block wraps the existing sample memory at a shorter length, so building it in
            // the loop adds no sample storage of its own.
            juce::AudioBuffer<float> stereoBlock (stereo.getArrayOfWritePointers(), 2, numSamples);
            juce::AudioBuffer<float> monoBlock (mono.getArrayOfWritePointers(), 1, numSamples);
            processor.processBlock (stereoBlock, midi);
            processor.processBlock (monoBlock, midi);
        }

        // The four-channel block is wider than the prepared layout and must still be processed
        // without allocating.
        processor.processBlock (wide, midi);
    }

    EXPECT_EQ (guard.getAllocationCount(), 0) << guard.getAllocatedBytes() << " bytes";
}

TEST (ProcessorState, NoStateWritesNothing)
{
    NimbrelAudioProcessor processor;
    juce::MemoryBlock block ("abc", 3);

    processor.getStateInformation (block);

    // With no persistent state set, getStateInformation leaves the destination block exactly as it
    // was.
    EXPECT_EQ (block, juce::MemoryBlock ("abc", 3));
    EXPECT_FALSE (processor.getPersistentState().isValid());
}

TEST (ProcessorState, RoundTripRestoresAnEqualTreeAndBumpsTheGeneration)
{
    NimbrelAudioProcessor source;
    juce::ValueTree state ("KorvelState");
    // The tree mixes number, boolean, UTF-8 string and binary properties plus a child tree, so the
    // round trip covers each value kind.
    state.setProperty ("targetLufs", -23.0, nullptr)
         .setProperty ("avgMode", 2, nullptr)
         .setProperty ("frozen", true, nullptr)
         .setProperty ("presetName", juce::String (juce::CharPointer_UTF8 ("Mastering \xc3\xa9")), nullptr)
         .setProperty ("blob", juce::var (juce::MemoryBlock ("\x00\x01\x02", 3)), nullptr);
    juce::ValueTree spectrum ("Spectrum");
    spectrum.setProperty ("slotA", "AAAA", nullptr);
    state.appendChild (spectrum, nullptr);
    source.setPersistentState (state);
    // Storing a tree directly leaves the generation at 0; only a restore from a blob advances it.
    EXPECT_EQ (source.stateGeneration.load(), 0);

    // The blob is the bare tree stream: the framework's own reader parses it whole.
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    EXPECT_EQ (blob, treeBlobOf (state));

    NimbrelAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    // One restore from the blob moves the generation from 0 to 1.
    EXPECT_EQ (restored.stateGeneration.load(), 1);
    EXPECT_TRUE (restored.getPersistentState().isEquivalentTo (state));

    // The stored tree is a copy the caller cannot reach into.
    auto copy = restored.getPersistentState();
    // Changing the returned tree leaves the stored one at -23, so getPersistentState hands out a
    // tree detached from the processor's own.
    copy.setProperty ("targetLufs", 0.0, nullptr);
    EXPECT_EQ ((double) restored.getPersistentState()["targetLufs"], -23.0);
}

TEST (ProcessorState, InvalidBlobsAreIgnored)
{
    NimbrelAudioProcessor processor;
    const juce::ValueTree original = juce::ValueTree ("KorvelState").setProperty ("targetLufs", -9.0, nullptr);
    processor.setPersistentState (original);

    // No tree type: the stream format starts with the type name.
    const juce::uint8 garbage[] = { 0x00, 0xfe, 0x00, 0x13, 0x37 };
    const auto valid = treeBlobOf (juce::ValueTree ("Other"));

    // Five rejected inputs follow: a null pointer, a zero size, a negative size, bytes that fail
    // to parse as a tree, and a one-byte literal. None may change the tree or advance the
    // generation.
    processor.setStateInformation (nullptr, 10);
    processor.setStateInformation (valid.getData(), 0);
    processor.setStateInformation (valid.getData(), -5);
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    processor.setStateInformation ("", 1);

    EXPECT_EQ (processor.stateGeneration.load(), 0);
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (original));

    // A valid tree of any type is stored; the editor decides what it understands.
    processor.setStateInformation (valid.getData(), (int) valid.getSize());
    EXPECT_EQ (processor.stateGeneration.load(), 1);
    EXPECT_EQ (processor.getPersistentState().getType().toString(), "Other");
}

TEST (ProcessorState, SetPersistentStateLeavesTheGenerationAlone)
{
    NimbrelAudioProcessor processor;
    processor.setPersistentState (juce::ValueTree ("KorvelState"));

    EXPECT_EQ (processor.stateGeneration.load(), 0);
    EXPECT_TRUE (processor.getPersistentState().hasType ("KorvelState"));
}

TEST (ProcessorHealth, FindingsOutliveTheWindowAndArriveWhileItIsClosed)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // The processor's health timer runs from prepare on, whether or not a window is open.
    EXPECT_TRUE (processor.isHealthTimerRunning());

    std::vector<HealthMonitor::Finding> seenByFirstWindow;
    {
        // A window that is on no display gets no frames: the processor's own timer goes
        // on stepping the health (the window takes over on screen, which the whole-app
        // runs under a virtual display cover).
        OpenEditor open (processor);
        EXPECT_TRUE (processor.isHealthTimerRunning());
        raiseThreeFindings (processor.healthMonitor, 1000);
        seenByFirstWindow = open.editor.createHealthFeed()->getFindings();
        ASSERT_EQ (seenByFirstWindow.size(), 3u);
        // The feed lists findings newest first, so the warning logged last comes first.
        EXPECT_EQ (seenByFirstWindow.front().severity, Severity::warning);   // newest first: balance was logged last
    }

    EXPECT_TRUE (processor.isHealthTimerRunning());

    // With the window closed, a clipping tone still raises the true-peak rule: once the
    // three earlier findings are cleared by a loudness reset and normal figures.
    processor.healthMonitor.buildRules();
    {
        const juce::ScopedLock sl (processor.healthMonitor.lock);
        processor.healthMonitor.findings.clear();
    }

    auto tone = signals::sine (48000.0, 0.5, 0.0);
    juce::MidiBuffer midi;
    signals::feed (tone, 512, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); }, [] (int, int) {});
    // The tone drives the maximum true peak above -1 dB before the health timer is waited on.
    ASSERT_GT (processor.loudnessAnalyzer.maxTruePeakDb.load(), -1.0f);

    const auto start = juce::Time::getMillisecondCounter();
    // Waits at most 5 s for the timer to log a finding, pumping the message loop in 20 ms slices
    // so the timer can fire.
    while (processor.healthMonitor.copyFindings().empty() && juce::Time::getMillisecondCounter() - start < 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    const auto logged = processor.healthMonitor.copyFindings();
    ASSERT_FALSE (logged.empty());
    EXPECT_EQ (logged.front().severity, Severity::critical);
    EXPECT_TRUE (logged.front().text.startsWith ("True peak "));

    // A new window lists what was logged while none was open.
    OpenEditor reopened (processor);
    const auto feed = reopened.editor.createHealthFeed();
    ASSERT_EQ (feed->getFindings().size(), logged.size());
    EXPECT_EQ (feed->getFindings().back().text, logged.front().text);
    // The findings still active head the list.
    ASSERT_FALSE (feed->getList().getActive().empty());
    EXPECT_EQ (feed->getList().getActive().front().severity, Severity::critical);
    // The feed sizes itself from both the logged findings and the active list, at a fixed width of
    // 340.
    EXPECT_EQ (feed->getHeight(), HealthFeedComponent::heightFor (logged, feed->getList().getActive()));
    EXPECT_EQ (feed->getWidth(), 340);
}

TEST (ProcessorHealth, NoRuleMovesBeforeAudioArrives)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Whatever the analysers hold, a step without audio since the prepare changes nothing.
    processor.loudnessAnalyzer.maxTruePeakDb.store (3.0f);

    for (int i = 0; i < 10; ++i)
    {
        // runHealthStep is called with increasing step numbers. With no audio since the prepare,
        // every step reports no signal even though the true peak was forced to +3 dB.
        const auto metrics = processor.runHealthStep (i);
        EXPECT_FALSE (metrics.hasSignal);
    }

    EXPECT_EQ (processor.healthMonitor.getActiveCount(), 0);
    // The first rule has counted no true readings, so the forced peak had no effect without audio.
    EXPECT_EQ (processor.healthMonitor.rules[0].trueCount, 0);
    EXPECT_TRUE (processor.healthMonitor.copyFindings().empty());

    // Digital silence is arriving audio.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    // A zeroed block counts as arriving audio, so the steps below report signal.
    processor.processBlock (silence, midi);
    // The peak is stored again after the block so the steps see +3 dB whatever the block wrote.
    processor.loudnessAnalyzer.maxTruePeakDb.store (3.0f);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (processor.runHealthStep (100 + i).hasSignal);

    // Three steps with signal and the forced +3 dB peak are enough to turn the first rule active.
    EXPECT_TRUE (processor.healthMonitor.rules[0].active);
}

TEST (ProcessorHealth, SnapshotReadsTheAnalysers)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // 40 Hz in anti-phase: the lowest band carries the signal, out of phase.
    auto tone = signals::sine (48000.0, 3.0, -6.0, 2, 40.0);
    // Negating the right channel makes it the exact opposite of the left, so both the broadband
    // and the bass correlation approach -1.
    juce::FloatVectorOperations::negate (tone.getWritePointer (1), tone.getReadPointer (1), tone.getNumSamples());
    juce::MidiBuffer midi;
    signals::feed (tone, 512, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); }, [] (int, int) {});

    // Each snapshot field is compared with the analyser it comes from, so the snapshot copies the
    // readings rather than computing its own.
    const auto metrics = processor.takeHealthSnapshot();
    EXPECT_TRUE (metrics.hasSignal);
    EXPECT_EQ (metrics.integratedLufs, processor.loudnessAnalyzer.getIntegratedLufs());
    EXPECT_EQ (metrics.loudnessRange, processor.loudnessAnalyzer.getLoudnessRange());
    EXPECT_EQ (metrics.shortTermLufs, processor.loudnessAnalyzer.shortTermLufs.load());
    EXPECT_EQ (metrics.momentaryLufs, processor.loudnessAnalyzer.momentaryLufs.load());
    EXPECT_EQ (metrics.maxTruePeakDb, processor.loudnessAnalyzer.maxTruePeakDb.load());
    EXPECT_EQ (metrics.balance, processor.stereoAnalyzer.balance.load());
    EXPECT_LT (metrics.correlation, -0.9f);
    EXPECT_LT (metrics.bassCorrelation, -0.9f);
    // The tone is generated at -6 dB, and its true peak reads within 0.2 dB of that.
    EXPECT_NEAR (metrics.maxTruePeakDb, -6.0f, 0.2f);
}
