#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The framework's binary stream of a tree: what a plug-in state blob holds. Header
    only, so that the host test (built against its own copy of the framework) can use it. */
inline juce::MemoryBlock treeBlobOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    stream.flush();
    return block;
}
