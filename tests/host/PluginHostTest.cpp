// Loads the shipped VST3 and LV2 binaries in-process with the framework's hosting
// classes and drives them the way a host does: scan, instantiate, process, save
// and restore state.

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/TreeBlob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Reads and writes the plug-in's own state blob inside a host's saved state. */
    struct StateCodec
    {
        virtual ~StateCodec() = default;
        /** The plug-in blob inside a host state, empty if there is none. */
        virtual juce::MemoryBlock extract (const juce::MemoryBlock& hostState) const = 0;
        /** The host state with its plug-in blob replaced. */
        virtual juce::MemoryBlock inject (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob) const = 0;
    };

    // The framework's VST3 host saves an XML "VST3PluginState" whose "IComponent"
    // element holds the component state in base 64. The plug-in side of the framework
    // appends its own private-data trailer behind the plug-in's blob.
    struct Vst3StateCodec : StateCodec
    {
        juce::MemoryBlock extract (const juce::MemoryBlock& hostState) const override
        {
            juce::MemoryBlock blob;

            if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
                if (auto* component = xml->getChildByName ("IComponent"))
                    blob.fromBase64Encoding (component->getAllSubText());

            return blob;
        }

        juce::MemoryBlock inject (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob) const override
        {
            auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

            if (xml == nullptr)
                return {};

            xml->deleteAllChildElementsWithTagName ("IComponent");
            xml->createNewChildElement ("IComponent")->addTextElement (pluginBlob.toBase64Encoding());

            juce::MemoryBlock result;
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
            return result;
        }
    };

    // The framework's LV2 host saves a Turtle preset; the plug-in's blob is its
    // StateString property in the framework's "size.base64" text form.
    struct Lv2StateCodec : StateCodec
    {
        static constexpr const char* key = ":StateString> \"";

        juce::MemoryBlock extract (const juce::MemoryBlock& hostState) const override
        {
            const auto text = hostState.toString();
            juce::MemoryBlock blob;
            blob.fromBase64Encoding (text.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\"", false, false));
            return blob;
        }

        juce::MemoryBlock inject (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob) const override
        {
            const auto text = hostState.toString();

            if (! text.contains (key))
                return {};

            const auto rest = text.fromFirstOccurrenceOf (key, false, false);
            const auto result = text.upToFirstOccurrenceOf (key, true, false) + pluginBlob.toBase64Encoding()
                              + rest.fromFirstOccurrenceOf ("\"", true, false);
            return { result.toRawUTF8(), result.getNumBytesAsUTF8() };
        }
    };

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
                .setProperty ("showPeakHold", false, nullptr).setProperty ("activeRef", 0, nullptr);
        spectrum.appendChild (refs, nullptr);

        juce::ValueTree root ("KorvelState");
        root.setProperty ("version", 1, nullptr).setProperty ("waveformWindow", 5.0, nullptr)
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
