#pragma once

// What the host tests share: the two formats, a fixture that finds the plug-in in
// each, and audio to feed it.

#include <juce_audio_processors/juce_audio_processors.h>

#include "host/HostStateCodecs.h"
#include "support/TreeBlob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace HostedPlugins
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr int blockSize = 512;

    struct Format
    {
        const char* label;
        std::function<std::unique_ptr<juce::AudioPluginFormat>()> create;
        /** What to hand findAllTypesForFile after preparing the format. */
        std::function<juce::String (juce::AudioPluginFormat&)> locate;
        std::shared_ptr<StateCodec> codec;
    };

    inline std::vector<Format> formats()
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

    inline void fillWithNoise (juce::AudioBuffer<float>& buffer, int seed)
    {
        juce::Random random (seed);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    }

    /** Processes noise and checks that it leaves bit-identical. */
    inline void expectBitExactPassThrough (juce::AudioPluginInstance& instance)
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

    /** A whole view state in the form the plug-in's window writes it (every property,
        in its order and type), with two reference curves. */
    inline juce::ValueTree completeViewState()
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
