// libFuzzer target: arbitrary bytes where a damaged project file holds the plug-in's
// state, handed to the built plug-in binary through its format's own entry point.
// PRISMET_FUZZ_FORMAT=vst3 (default): the bytes are the VST3 component state, which
// the framework's VST3 host passes to IComponent::setState. PRISMET_FUZZ_FORMAT=lv2:
// the bytes are the LV2 state string, which lilv passes to the state interface's
// restore. The plug-in must survive every input and keep passing audio bit-exact.
// With PRISMET_FUZZ_SEEDS=DIR it first writes real saved states, in the format's own
// form, into DIR.

#include <juce_audio_processors/juce_audio_processors.h>

#include "host/HostStateCodecs.h"
#include "support/TreeBlob.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 32;

    struct Harness
    {
        Harness()
        {
            const char* format = std::getenv ("PRISMET_FUZZ_FORMAT");
            isLv2 = format != nullptr && juce::String (format) == "lv2";

            juce::String identifier;

            if (isLv2)
            {
                pluginFormat = std::make_unique<juce::LV2PluginFormat>();
                pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (PRISMET_LV2_PATH).getParentDirectory().getFullPathName()), false, false);
                identifier = PRISMET_LV2_URI;
                codec = std::make_unique<Lv2StateCodec>();
            }
            else
            {
                pluginFormat = std::make_unique<juce::VST3PluginFormat>();
                identifier = PRISMET_VST3_PATH;
                codec = std::make_unique<Vst3StateCodec>();
            }

            juce::OwnedArray<juce::PluginDescription> descriptions;
            pluginFormat->findAllTypesForFile (descriptions, identifier);

            if (descriptions.size() != 1)
                fail ("no plug-in found at " + identifier);

            juce::String error;
            instance = pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

            if (instance == nullptr)
                fail ("cannot instantiate: " + error);

            instance->prepareToPlay (sampleRate, blockSize);
            instance->getStateInformation (hostState);

            for (int i = 0; i < blockSize; ++i)
            {
                input.setSample (0, i, std::sin ((float) i * 0.3f));
                input.setSample (1, i, std::cos ((float) i * 0.2f));
            }
        }

        [[noreturn]] static void fail (const juce::String& why)
        {
            std::fprintf (stderr, "wrapper fuzzer: %s\n", why.toRawUTF8());
            std::abort();
        }

        /** The bytes of the plug-in's part of a saved state, in the format's own form. */
        juce::MemoryBlock rawOf (const juce::MemoryBlock& savedHostState) const
        {
            if (! isLv2)
                return codec->extract (savedHostState);

            const auto blob = codec->extract (savedHostState);
            const auto text = blob.toBase64Encoding();
            return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
        }

        /** Real saved states: the plug-in's default, a whole view state with two
            reference curves, and a small one. */
        void writeSeeds (const juce::File& folder)
        {
            folder.createDirectory();
            juce::ValueTree full ("KorvelState");
            full.setProperty ("version", 1, nullptr).setProperty ("targetLufs", -23.0, nullptr).setProperty ("waveformWindow", 5.0, nullptr);
            juce::ValueTree refs ("refs");
            juce::MemoryBlock floats (480 * sizeof (float), true);
            refs.appendChild (juce::ValueTree ("ref").setProperty ("name", "MASTER", nullptr).setProperty ("n", 480, nullptr)
                                                   .setProperty ("data", floats.toBase64Encoding(), nullptr), nullptr);
            juce::ValueTree spectrum ("Spectrum");
            spectrum.setProperty ("lens", 2, nullptr).appendChild (refs, nullptr);
            full.appendChild (spectrum, nullptr);
            const juce::ValueTree small = juce::ValueTree ("KorvelState").setProperty ("targetLufs", -14.0, nullptr);

            int index = 0;
            for (const auto& tree : { juce::ValueTree(), full, small })
            {
                if (tree.isValid())
                {
                    const auto configured = codec->inject (hostState, treeBlobOf (tree));
                    instance->setStateInformation (configured.getData(), (int) configured.getSize());
                }

                juce::MemoryBlock saved;
                instance->getStateInformation (saved);
                const auto raw = rawOf (saved);
                folder.getChildFile ("seed-" + juce::String (index++)).replaceWithData (raw.getData(), raw.getSize());
            }
        }

        /** The bytes as the inside of a Turtle string literal, so that the plug-in
            receives them as they are rather than a host that cannot parse its file. */
        static juce::MemoryBlock turtleEscaped (const std::uint8_t* data, std::size_t size)
        {
            juce::MemoryOutputStream out;

            for (std::size_t i = 0; i < size; ++i)
            {
                const auto c = (char) data[i];

                switch (c)
                {
                    case '"':  out << "\\\""; break;
                    case '\\': out << "\\\\"; break;
                    case '\n': out << "\\n"; break;
                    case '\r': out << "\\r"; break;
                    default:   out.writeByte (c); break;
                }
            }

            return out.getMemoryBlock();
        }

        void run (const std::uint8_t* data, std::size_t size)
        {
            const auto damaged = codec->injectRaw (hostState, isLv2 ? turtleEscaped (data, size) : juce::MemoryBlock (data, size));

            if (damaged.isEmpty())
                fail ("the host state has no place for the plug-in's part");

            instance->setStateInformation (damaged.getData(), (int) damaged.getSize());

            // Still processing, and audio still passes untouched.
            juce::AudioBuffer<float> buffer (input);
            instance->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                if (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * blockSize) != 0)
                    fail ("audio changed after a state was restored");
        }

        bool isLv2 = false;
        std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
        std::unique_ptr<StateCodec> codec;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::MemoryBlock hostState;
        juce::AudioBuffer<float> input { 2, blockSize };
        juce::MidiBuffer midi;
    };

    // Both live to the end of the process and are never destroyed: the host's and the
    // bundle's copies of the framework would otherwise tear each other's singletons
    // down in whatever order the exit handlers run.
    juce::ScopedJuceInitialiser_GUI* framework = nullptr;
    Harness* harness = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    framework = new juce::ScopedJuceInitialiser_GUI();
    harness = new Harness();

    if (const char* seeds = std::getenv ("PRISMET_FUZZ_SEEDS"))
        harness->writeSeeds (juce::File (seeds));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    harness->run (data, size);
    return 0;
}
