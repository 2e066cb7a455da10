// libFuzzer target: arbitrary bytes as an audio file the user brings. The decoder must
// refuse them with a reason or deliver frames of the declared channel count until the
// stream ends, damaged or not, and never crash or hang.

#include "analysis/AudioFileDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { AudioFileDecoder::silenceLibraryLog(); return true; }();
    juce::ignoreUnused (quiet);
    AudioFileDecoder decoder;

    if (! decoder.open (data, size))
    {
        if (decoder.getError().isEmpty())
            __builtin_trap();

        return 0;
    }

    const int channels = decoder.getNumChannels();

    if (channels < 1 || channels > AudioFileDecoder::maxChannels)
        __builtin_trap();

    // Enough for any file this small; a stream that decodes to more is cut off here.
    constexpr int blockSize = 4096;
    constexpr juce::int64 maxFrames = 1 << 22;
    juce::AudioBuffer<float> block (channels, blockSize);

    while (decoder.getFramesDelivered() < maxFrames && decoder.read (block, 0, blockSize) > 0)
    {
    }

    return 0;
}
