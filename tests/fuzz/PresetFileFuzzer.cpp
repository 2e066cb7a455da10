// libFuzzer target: arbitrary bytes as a preset file. They are read with the bounded
// tree reader as the PRESET menu's "Load preset..." does, handed to an instance that
// has no window, saved again, and applied to an open window:
//  - the bytes saved from the windowless instance must read back and save to the
//    same bytes (trees with NaN properties never compare equal, bytes do);
//  - what the window captures after applying a tree must be a fixed point: applying
//    it again captures the same bytes.

#include "plugin/PluginEditor.h"
#include "plugin/TreeStreamReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
    juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        return stream.getMemoryBlock();
    }

    struct Harness
    {
        Harness()
        {
            processor.prepareToPlay (48000.0, 512);
            windowless.prepareToPlay (48000.0, 512);
            editor.reset (dynamic_cast<NimbrelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        }

        ~Harness()
        {
            processor.editorBeingDeleted (editor.get());
        }

        juce::ScopedJuceInitialiser_GUI framework;
        NimbrelAudioProcessor processor;
        NimbrelAudioProcessor windowless;
        std::unique_ptr<NimbrelAudioProcessorEditor> editor;
    };

    Harness& harness()
    {
        static Harness instance;
        return instance;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto tree = TreeStreamReader::read (data, size);

    if (! tree.isValid())
        return 0;

    auto& h = harness();

    h.windowless.setPersistentState (tree.createCopy());
    juce::MemoryBlock saved;
    h.windowless.getStateInformation (saved);
    const auto reread = TreeStreamReader::read (saved.getData(), saved.getSize());

    if (! reread.isValid() || bytesOf (reread) != saved)
        __builtin_trap();

    h.editor->applyState (tree);
    h.editor->captureState();
    const auto captured = bytesOf (h.processor.getPersistentState());

    h.editor->applyState (h.processor.getPersistentState());
    h.editor->captureState();

    if (bytesOf (h.processor.getPersistentState()) != captured)
        __builtin_trap();

    return 0;
}
