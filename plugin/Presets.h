#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/**
    Presets: the four factory presets (a loudness target with an analysis
    workflow), a preset as a "KorvelState" tree, and preset files (".kpxpreset":
    the framework's binary tree stream of the state plus "presetName"), read with
    every count and length checked and a size limit.

    Needs no window: the editor's PRESET menu, the command line's delivery check,
    the tests and the fuzzer use it directly. [any thread] File functions block.
*/
namespace Presets
{
    /** A factory preset: a loudness target with an analysis workflow. */
    struct Preset
    {
        juce::String name;
        float targetLufs;
        float waveformWindow;
        int vectorView;
        int averaging;
        float holdSeconds;
    };

    constexpr const char* fileExtension = ".kpxpreset";
    constexpr const char* defaultFileName = "KorvelAudioPreset.kpxpreset";
    /** Larger files are not read as presets (a preset with four references is about 11 kB). */
    constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    /** The four factory presets, in menu order: STREAMING, BROADCAST, PODCAST, CLUB. */
    const std::vector<Preset>& getFactoryPresets();

    /** A factory preset as a "KorvelState" tree. The spectrum's lens, radar, reference
        flags, peak-hold display and references are taken over from `currentSpectrum`
        (the pane's "Spectrum" tree; an invalid tree gives none). */
    juce::ValueTree toTree (const Preset& preset, const juce::ValueTree& currentSpectrum);

    /** Writes `state` with "presetName" = the file name without extension. False for an
        empty path, an invalid state or a failed write. */
    bool write (const juce::File& file, juce::ValueTree state);

    /** The tree in a preset file; an invalid tree for an empty path, a missing file, a
        folder, a file over `maxFileBytes` or one that is not a well-formed tree stream. */
    juce::ValueTree read (const juce::File& file);
}
