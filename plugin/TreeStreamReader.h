#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    Reads the framework's binary ValueTree stream from outside data (a host's
    state blob, a preset file) without trusting any count or length in it.

    The framework's own reader believes every property count, child count and
    length it finds: a few hundred hostile bytes can make it loop for minutes,
    reserve gigabytes or recurse until the stack overflows. This reader first
    walks the whole structure, checking every count and length against the bytes
    that remain and the nesting depth against `maxDepth`; only a stream that is
    well formed end to end is then handed to the framework's reader. Checking
    takes time proportional to the size of the data and no memory of its own,
    and reading a checked stream allocates a small multiple of its size.

    Every stream the framework's writer produces is accepted and read to an
    equal tree. Bytes after the end of the tree are ignored, as the framework
    does.

    [any thread] Stateless; allocates only when building the tree.
*/
class TreeStreamReader
{
public:
    /** Deepest nesting of trees and arrays accepted; the root tree is depth 1. */
    static constexpr int maxDepth = 64;

    /** True if the bytes hold one complete, well-formed tree stream. */
    static bool isWellFormed (const void* data, size_t numBytes) noexcept;

    /** The tree in the bytes, or an invalid tree if they are not well formed. */
    static juce::ValueTree read (const void* data, size_t numBytes);

private:
    TreeStreamReader() = delete;
};
