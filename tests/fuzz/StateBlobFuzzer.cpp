// libFuzzer target: arbitrary bytes as a host's state blob. The processor must
// refuse or accept them quickly, save whatever it accepted, and keep processing.

#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
    struct Harness
    {
        Harness()
        {
            processor.prepareToPlay (48000.0, blockSize);
            block.clear();

            for (int i = 0; i < blockSize; ++i)
            {
                block.setSample (0, i, std::sin ((float) i * 0.05f));
                block.setSample (1, i, std::cos ((float) i * 0.05f));
            }
        }

        static constexpr int blockSize = 16;
        NimbrelAudioProcessor processor;
        juce::AudioBuffer<float> block { 2, blockSize };
        juce::MidiBuffer midi;
    };

    Harness& harness()
    {
        static Harness instance;
        return instance;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& h = harness();
    const int generation = h.processor.stateGeneration.load();

    h.processor.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    h.processor.getStateInformation (saved);

    // Whatever was accepted must survive the trip through the host again. The saved
    // bytes are compared, not the trees: a NaN property is never equal to itself.
    if (h.processor.stateGeneration.load() != generation)
    {
        h.processor.setStateInformation (saved.getData(), (int) saved.getSize());

        juce::MemoryBlock savedAgain;
        h.processor.getStateInformation (savedAgain);

        if (savedAgain != saved)
            __builtin_trap();
    }

    h.processor.processBlock (h.block, h.midi);
    return 0;
}
