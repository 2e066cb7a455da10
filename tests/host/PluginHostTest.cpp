// Loads the shipped VST3 and LV2 binaries in-process with the framework's hosting
// classes and drives them the way a host does: scan, instantiate, process, save
// and restore state.

#include <juce_audio_processors/juce_audio_processors.h>

#include "host/HostStateCodecs.h"
#include "host/X11ErrorRecorder.h"
#include "support/TreeBlob.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <memory>
#include <optional>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    struct Format
    {
        const char* label;
        std::function<std::unique_ptr<juce::AudioPluginFormat>()> create;
        /** What to hand findAllTypesForFile after preparing the format. */
        std::function<juce::String (juce::AudioPluginFormat&)> locate;
        std::shared_ptr<StateCodec> codec;
    };

    std::vector<Format> formats()
    {
        return {
            { "VST3",
              [] { return std::make_unique<juce::VST3PluginFormat>(); },
              [] (juce::AudioPluginFormat&) { return juce::String (PRISMET_VST3_PATH); },
              std::make_shared<Vst3StateCodec>() },
            { "LV2",
              [] { return std::make_unique<juce::LV2PluginFormat>(); },
              [] (juce::AudioPluginFormat& format)
              {
                  const auto bundleFolder = juce::File (PRISMET_LV2_PATH).getParentDirectory();
                  format.searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), false, false);
                  return juce::String (PRISMET_LV2_URI);
              },
              std::make_shared<Lv2StateCodec>() },
        };
    }

    struct HostedPlugin : ::testing::TestWithParam<size_t>
    {
        void SetUp() override
        {
            const auto format = formats()[GetParam()];
            pluginFormat = format.create();
            const auto identifier = format.locate (*pluginFormat);

            pluginFormat->findAllTypesForFile (descriptions, identifier);
            ASSERT_EQ (descriptions.size(), 1) << "no plug-in found at " << identifier;
        }

        std::unique_ptr<juce::AudioPluginInstance> createInstance()
        {
            juce::String error;
            auto instance = pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
        juce::OwnedArray<juce::PluginDescription> descriptions;
    };

    void fillWithNoise (juce::AudioBuffer<float>& buffer, int seed)
    {
        juce::Random random (seed);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    }

}

TEST_P (HostedPlugin, DescribesItselfAsAStereoAnalyser)
{
    const auto& description = *descriptions[0];

    EXPECT_EQ (description.name, "KorvelAudio.Prismet");
    if (juce::String (formats()[GetParam()].label) == "VST3")
        EXPECT_EQ (description.version, PRISMET_VERSION);
    EXPECT_EQ (description.manufacturerName, "Korvel Audio");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "KorvelAudio.Prismet");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}

TEST_P (HostedPlugin, PassesAudioThroughUnchanged)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillWithNoise (buffer, block + 1);
        const juce::AudioBuffer<float> original (buffer);

        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), sizeof (float) * blockSize), 0)
                << "block " << block << " channel " << ch;
    }

    instance->releaseResources();
}

TEST_P (HostedPlugin, StateRoundTripsThroughTheHostInterface)
{
    const auto codecOwner = formats()[GetParam()].codec;
    const auto& codec = *codecOwner;

    auto first = createInstance();
    ASSERT_NE (first, nullptr);

    // With no state set, the plug-in saves no tree of its own.
    juce::MemoryBlock emptyHostState;
    first->getStateInformation (emptyHostState);
    EXPECT_FALSE (codec.extract (emptyHostState).toString().contains ("KorvelState"));

    juce::ValueTree tree ("KorvelState");
    tree.setProperty ("targetLufs", -23.0, nullptr).setProperty ("windowSeconds", 5.0, nullptr);
    tree.appendChild (juce::ValueTree ("Spectrum").setProperty ("avgMode", 2, nullptr), nullptr);
    const auto blob = treeBlobOf (tree);

    // A host restores a project whose saved state carries the plug-in's blob...
    const auto projectState = codec.inject (emptyHostState, blob);
    ASSERT_GT (projectState.getSize(), 0u);
    first->setStateInformation (projectState.getData(), (int) projectState.getSize());

    // ...saves it again with the same tree in it...
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    const auto savedBlob = codec.extract (saved);
    ASSERT_GE (savedBlob.getSize(), blob.getSize());
    EXPECT_EQ (juce::MemoryBlock (savedBlob.getData(), blob.getSize()), blob);

    // ...and what it saved restores a second instance to the same state.
    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    EXPECT_EQ (codec.extract (savedAgain), savedBlob);
}

namespace
{
    /** A whole view state in the form the plug-in's window writes it (every property,
        in its order and type), with two reference curves. */
    juce::ValueTree completeViewState()
    {
        juce::ValueTree refs ("refs");

        for (int r = 0; r < 2; ++r)
        {
            juce::MemoryBlock floats (480 * sizeof (float));
            auto* values = static_cast<float*> (floats.getData());
            for (int i = 0; i < 480; ++i)
                values[i] = -18.0f - (float) r * 7.5f - 0.03f * (float) i;

            refs.appendChild (juce::ValueTree ("ref").setProperty ("name", r == 0 ? "SNAPSHOT" : "MASTER V2", nullptr)
                                                     .setProperty ("n", 480, nullptr)
                                                     .setProperty ("data", floats.toBase64Encoding(), nullptr), nullptr);
        }

        juce::ValueTree spectrum ("Spectrum");
        spectrum.setProperty ("avg", 0, nullptr).setProperty ("hold", 1.0, nullptr).setProperty ("lens", 0, nullptr)
                .setProperty ("mask", true, nullptr).setProperty ("showRef", true, nullptr).setProperty ("delta", false, nullptr)
                .setProperty ("showPeakHold", false, nullptr).setProperty ("smoothLive", 12, nullptr).setProperty ("smoothRef", 3, nullptr).setProperty ("activeRef", 0, nullptr);
        spectrum.appendChild (refs, nullptr);

        juce::ValueTree root ("KorvelState");
        root.setProperty ("version", 1, nullptr).setProperty ("waveformWindow", 5.0, nullptr)
            .setProperty ("windowWidth", 600, nullptr).setProperty ("windowHeight", 500, nullptr)
            .setProperty ("vectorView", 1, nullptr).setProperty ("targetLufs", -9.0, nullptr);
        root.appendChild (spectrum, nullptr);
        return root;
    }
}

// The whole view state, saved by the host from an instance whose window is open,
// restores a fresh instance whether its window is closed or open. A window opened on
// the restored instance applies the state and writes it back whole: the same tree,
// less the "presetName" that only preset files carry (which shows that it ran).
TEST_P (HostedPlugin, ViewStateRestoresAFreshInstanceWithTheWindowOpenOrClosed)
{
    const auto codecOwner = formats()[GetParam()].codec;
    const auto& codec = *codecOwner;
    const auto complete = completeViewState();
    const auto fromPresetFile = treeBlobOf (complete.createCopy().setProperty ("presetName", "Club Night", nullptr));

    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor> firstWindow (first->createEditorIfNeeded());
    ASSERT_NE (firstWindow, nullptr);

    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    const auto projectState = codec.inject (hostState, fromPresetFile);
    first->setStateInformation (projectState.getData(), (int) projectState.getSize());

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    EXPECT_EQ (juce::MemoryBlock (codec.extract (saved).getData(), fromPresetFile.getSize()), fromPresetFile);
    firstWindow.reset();

    for (const bool openWindow : { false, true })
    {
        SCOPED_TRACE (openWindow ? "window open" : "window closed");
        auto fresh = createInstance();
        ASSERT_NE (fresh, nullptr);
        fresh->prepareToPlay (sampleRate, blockSize);
        fresh->setStateInformation (saved.getData(), (int) saved.getSize());

        std::unique_ptr<juce::AudioProcessorEditor> window;
        if (openWindow)
            window.reset (fresh->createEditorIfNeeded());

        juce::MemoryBlock savedAgain;
        fresh->getStateInformation (savedAgain);
        const auto restored = codec.extract (savedAgain);
        const auto expected = openWindow ? treeBlobOf (complete) : fromPresetFile;
        ASSERT_GE (restored.getSize(), expected.getSize());
        EXPECT_EQ (juce::MemoryBlock (restored.getData(), expected.getSize()), expected);
        window.reset();
    }
}

namespace
{
    struct HostileInput
    {
        const char* label;
        juce::MemoryBlock raw;
    };

    juce::MemoryBlock bytesOf (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock result;
        for (const auto& part : parts)
            result.append (part.getData(), part.getSize());
        return result;
    }

    juce::MemoryBlock int64Le (juce::uint64 value)
    {
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (value);
        return { &littleEndian, sizeof (littleEndian) };
    }

    juce::MemoryBlock textBytes (const char* text) { return { text, std::strlen (text) }; }

    /** The framework's compressed int as its binary tree stream writes it. */
    juce::MemoryBlock compressedInt (int value)
    {
        juce::MemoryOutputStream out;
        out.writeCompressedInt (value);
        return out.getMemoryBlock();
    }

    const juce::MemoryBlock privateId = textBytes ("JUCEPrivateData");

    /** A VST3 component state as the wrapper writes it: the plug-in blob, a zero
        int64, the private data, its size and the identifier; `sizeField` replaces the
        size when given. */
    juce::MemoryBlock vst3State (const juce::MemoryBlock& blob, const juce::MemoryBlock& privateData,
                                 std::optional<juce::uint64> sizeField = {})
    {
        return bytesOf ({ blob, int64Le (0), privateData, int64Le (sizeField.value_or (privateData.getSize())), privateId });
    }

    /** Component states (VST3) or state strings (LV2) that a damaged project file can
        hand the plug-in's wrapper; `current` is the blob the plug-in holds. A damaged
        size must make the wrapper refuse the whole state (the plug-in blob in front is
        then a different one); damaged private data behind the current blob must be
        ignored without harm. */
    std::vector<HostileInput> hostileInputs (const juce::String& format, const juce::MemoryBlock& current)
    {
        const auto other = treeBlobOf (juce::ValueTree ("KorvelState").setProperty ("targetLufs", -14.0, nullptr));
        const auto bypassData = treeBlobOf (juce::ValueTree ("JUCEPrivateData").setProperty ("Bypass", false, nullptr));
        const auto manyChildren = bytesOf ({ textBytes ("JUCEPrivateData"), juce::MemoryBlock (1, true), compressedInt (0), compressedInt (0x7fffffff) });
        const auto manyProperties = bytesOf ({ textBytes ("JUCEPrivateData"), juce::MemoryBlock (1, true), compressedInt (0x7fffffff) });

        if (format == "VST3")
            return {
                // A 31-byte state whose trailer declares 2^63 + 100 bytes of private data.
                { "trailer size 2^63+100", bytesOf ({ juce::MemoryBlock (8, true), int64Le (0x8000000000000064ull), privateId }) },
                { "trailer size one past the data", vst3State (other, bypassData, bypassData.getSize() + other.getSize() + 1) },
                { "trailer size -1", vst3State (other, bypassData, ~0ull) },
                { "trailer size 2^31", vst3State (other, bypassData, 0x80000000ull) },
                { "trailer with no room for its zero int64", bytesOf ({ bypassData, int64Le (bypassData.getSize()), privateId }) },
                { "private data declaring 2^31-1 children", vst3State (current, manyChildren) },
                { "private data declaring 2^31-1 properties", vst3State (current, manyProperties) },
                { "private data of random bytes", vst3State (current, juce::MemoryBlock ("\x07\xff\x80garbage", 10)) },
                { "the identifier alone", privateId },
                { "one byte", juce::MemoryBlock (1, true) },
            };

        auto tooManyChildren = bytesOf ({ textBytes ("KorvelState"), juce::MemoryBlock (1, true), compressedInt (0), compressedInt (0x7fffffff) });
        return {
            // The state string a damaged project gave the LV2 wrapper: a negative size.
            { "size -8", textBytes ("-8.AAAAAAAA") },
            { "size 2^31-1", textBytes ("2147483647.AAAAAAAA") },
            { "size of twenty digits", textBytes ("99999999999999999999.AAAAAAAA") },
            { "size larger than the text fills", textBytes ("64.AAAAAAAA") },
            { "size with a sign", textBytes ("+6.AAAAAAAA") },
            { "no size", textBytes (".AAAAAAAA") },
            { "no dot", textBytes ("AAAAAAAA") },
            { "empty string", juce::MemoryBlock() },
            { "tree declaring 2^31-1 children", textBytes (tooManyChildren.toBase64Encoding().toRawUTF8()) },
            { "a well-formed string of random bytes", textBytes (juce::MemoryBlock ("\x01\x02\x03garbage", 10).toBase64Encoding().toRawUTF8()) },
        };
    }

    /** Processes noise and checks that it leaves bit-identical. */
    void expectBitExactPassThrough (juce::AudioPluginInstance& instance)
    {
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            fillWithNoise (buffer, 100 + block);
            const juce::AudioBuffer<float> original (buffer);
            instance.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), sizeof (float) * blockSize), 0);
        }
    }
}

// A damaged project hands the wrapper hostile bytes in the format's own form. The host
// survives, the plug-in keeps processing bit-exact and keeps the state it had, and a
// good state still restores afterwards.
TEST_P (HostedPlugin, HostileWrapperStateLeavesThePluginLoadedWithItsState)
{
    const auto format = formats()[GetParam()];
    const auto& codec = *format.codec;

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto configured = codec.inject (hostState, treeBlobOf (completeViewState()));
    instance->setStateInformation (configured.getData(), (int) configured.getSize());

    juce::MemoryBlock savedBefore;
    instance->getStateInformation (savedBefore);
    const auto blobBefore = codec.extract (savedBefore);
    ASSERT_TRUE (blobBefore.toString().contains ("KorvelState"));
    const auto pluginBlob = treeBlobOf (completeViewState());

    for (const auto& input : hostileInputs (format.label, pluginBlob))
    {
        SCOPED_TRACE (input.label);
        const auto damaged = codec.injectRaw (savedBefore, input.raw);
        ASSERT_GT (damaged.getSize(), 0u);
        instance->setStateInformation (damaged.getData(), (int) damaged.getSize());

        expectBitExactPassThrough (*instance);

        juce::MemoryBlock savedAfter;
        instance->getStateInformation (savedAfter);
        EXPECT_EQ (codec.extract (savedAfter), blobBefore);
    }

    // Still alive to a good state.
    const auto other = treeBlobOf (juce::ValueTree ("KorvelState").setProperty ("targetLufs", -16.0, nullptr));
    const auto good = codec.inject (savedBefore, other);
    instance->setStateInformation (good.getData(), (int) good.getSize());
    juce::MemoryBlock savedGood;
    instance->getStateInformation (savedGood);
    const auto restored = codec.extract (savedGood);
    ASSERT_GE (restored.getSize(), other.getSize());
    EXPECT_EQ (juce::MemoryBlock (restored.getData(), other.getSize()), other);
    instance->releaseResources();
}

// Two instances of the built VST3 in one host process share the instance registry:
// the second one's window shows the "2 INST" badge. The window is put on the virtual
// display and photographed, since the plug-in paints with its own copy of the framework.
TEST (HostedInstances, TwoVst3InstancesSeeEachOther)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, PRISMET_VST3_PATH);
    ASSERT_EQ (descriptions.size(), 1);

    juce::String error;
    auto first = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    auto second = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> window (second->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    window->setTopLeftPosition (20, 20);
    window->addToDesktop (0);
    window->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    const juce::File shot (PRISMET_HOST_SCREENSHOT);
    shot.getParentDirectory().createDirectory();
    juce::ChildProcess grab;
    ASSERT_TRUE (grab.start (juce::StringArray { "import", "-window", "root", shot.getFullPathName() }));
    grab.waitForProcessToFinish (20000);
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (image.isValid());

    // The editor: the first row with 500 pixels of the header fill in a row.
    juce::Point<int> origin { -1, -1 };
    for (int y = 0; y < image.getHeight() && origin.x < 0; ++y)
        for (int x = 0, run = 0; x < image.getWidth(); ++x)
            if ((run = image.getPixelAt (x, y).getARGB() == 0xFF121216u ? run + 1 : 0) == 500)
            {
                origin = { x - 499, y };
                break;
            }
    ASSERT_GE (origin.x, 0) << "no editor on the screen";

    // The badge (408, 476, 64 x 22 in the editor) holds teal text: "2 INST".
    int teal = 0;
    for (int y = 476; y < 498; ++y)
        for (int x = 408; x < 472; ++x)
        {
            const auto c = image.getPixelAt (origin.x + x, origin.y + y);
            teal += c.getGreen() > 0x90 && c.getBlue() > 0x80 && c.getRed() < 0x70 ? 1 : 0;
        }
    EXPECT_GT (teal, 15);

    window.reset();
}

namespace
{
    /** The host's own use of FFTW: this program links the system's library and plans,
        runs and destroys transforms on a thread of its own for as long as it lives. The
        planner is not thread-safe: a plug-in whose FFTW calls were bound to the host's
        library would plan on it at the same time. */
    struct HostFftThread
    {
        HostFftThread()
            : thread ([this]
              {
                  constexpr int size = 4096;
                  auto* in = fftwf_alloc_real (size);
                  auto* out = fftwf_alloc_complex (size / 2 + 1);

                  while (! stop.load())
                  {
                      auto* plan = fftwf_plan_dft_r2c_1d (size, in, out, FFTW_ESTIMATE);
                      fftwf_execute (plan);
                      fftwf_destroy_plan (plan);
                      ++transforms;
                  }

                  fftwf_free (in);
                  fftwf_free (out);
              })
        {
        }

        ~HostFftThread()
        {
            stop = true;
            thread.join();
        }

        std::atomic<bool> stop { false };
        std::atomic<int> transforms { 0 };
        std::thread thread;
    };
}

// The editor's whole life as hosts lead it, 100 times over, while the host plans FFTs
// on another thread: a fresh instance is prepared and processed, a saved state is
// restored, the editor is opened in the host's window and closed again at once; every
// tenth time the host hides its window without closing the editor, shows it again and
// then closes it. Nothing may crash (the test runs under ASan) and audio stays bit-exact.
TEST_P (HostedPlugin, EditorLifecycleBesideAHostPlanningFftsOnAnotherThread)
{
    const auto codecOwner = formats()[GetParam()].codec;
    const auto& codec = *codecOwner;
    HostFftThread hostFfts;

    juce::DocumentWindow hostWindow ("Host", juce::Colours::black, 0);
    hostWindow.setTopLeftPosition (10, 10);

    juce::MemoryBlock savedState;
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        savedState = codec.inject (hostState, treeBlobOf (completeViewState()));
    }

    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        expectBitExactPassThrough (*instance);
        instance->setStateInformation (savedState.getData(), (int) savedState.getSize());

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        hostWindow.setContentNonOwned (editor.get(), true);
        hostWindow.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (round % 10 == 9)
        {
            hostWindow.setVisible (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
            expectBitExactPassThrough (*instance);
            hostWindow.setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }

        // (The framework's LV2 host posts a call holding its embedding component's
        // address on each configure event of the plug-in's window and does not cancel it
        // when that component goes: the events are handled before the editor is, with
        // time to spare on a loaded machine.)
        hostWindow.clearContentComponent();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        editor.reset();
        expectBitExactPassThrough (*instance);
        instance->releaseResources();
    }

    hostWindow.setVisible (false);
    EXPECT_GT (hostFfts.transforms.load(), 0);
}

// X's error handler is the process's, and a host's often ends the program (Ardour's
// does). The host destroys the window it lent the editor before closing the editor,
// as hosts do when a window closes: the plug-in's later requests on its vanished
// window fail on the plug-in's own connection, and none of those errors may reach the
// host's handler; the host's own errors still do. The host's handler is in place
// before the plug-in is loaded (and so before it connects to the display).
struct PluginXErrors : ::testing::TestWithParam<size_t>
{
    X11ErrorRecorder hostHandler;
};

TEST_P (PluginXErrors, NeverReachTheHostsHandler)
{
    const auto format = formats()[GetParam()];
    auto pluginFormat = format.create();
    juce::OwnedArray<juce::PluginDescription> descriptions;
    pluginFormat->findAllTypesForFile (descriptions, format.locate (*pluginFormat));
    ASSERT_EQ (descriptions.size(), 1);

    juce::String error;
    auto instance = pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (sampleRate, blockSize);

    {
        juce::DocumentWindow hostWindow ("Host", juce::Colours::black, 0);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        hostWindow.setContentNonOwned (editor.get(), true);
        hostWindow.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

        ASSERT_NE (hostWindow.getPeer(), nullptr);
        hostHandler.destroyWindow (hostWindow.getPeer()->getNativeHandle());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        editor->setSize (700, 560);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        hostWindow.clearContentComponent();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    expectBitExactPassThrough (*instance);
    hostHandler.provokeErrorOnOwnConnection();

    const auto& seen = hostHandler.displaysWithErrors();
    EXPECT_EQ (seen.count (hostHandler.ownDisplay()), 1u) << "the host's own errors reach its handler";

    for (const auto display : seen)
        EXPECT_TRUE (display == hostHandler.ownDisplay() || display == X11ErrorRecorder::frameworkDisplay())
            << "an error on the plug-in's connection reached the host's handler";
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginXErrors, ::testing::Values<size_t> (0, 1),
                          [] (const auto& info) { return juce::String (formats()[info.param].label).toStdString(); });

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values<size_t> (0, 1),
                          [] (const auto& info) { return juce::String (formats()[info.param].label).toStdString(); });

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    ::testing::InitGoogleTest (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI framework;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
