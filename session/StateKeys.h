#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The names in the saved state: the instance's "KorvelState" tree, which the host
    saves, a preset file holds and the processor reads its loudness target from,
    with the spectrum pane's "Spectrum" child and its reference slots. The editor,
    the presets, the processor and the spectrum pane all name them from here.

    The names are stored in hosts' projects and users' preset files: never rename one.
*/
namespace StateKeys
{
    // The instance's tree.
    inline const juce::Identifier state { "KorvelState" };
    inline const juce::Identifier version { "version" };
    inline const juce::Identifier presetName { "presetName" };
    inline const juce::Identifier windowWidth { "windowWidth" };      // px
    inline const juce::Identifier windowHeight { "windowHeight" };    // px
    inline const juce::Identifier waveformWindow { "waveformWindow" };  // seconds
    inline const juce::Identifier vectorView { "vectorView" };        // ScopeView
    inline const juce::Identifier targetLufs { "targetLufs" };        // LUFS

    // The spectrum pane's child.
    inline const juce::Identifier spectrum { "Spectrum" };
    inline const juce::Identifier averaging { "avg" };
    inline const juce::Identifier holdSeconds { "hold" };
    inline const juce::Identifier lens { "lens" };
    inline const juce::Identifier mask { "mask" };
    inline const juce::Identifier showReference { "showRef" };
    inline const juce::Identifier delta { "delta" };
    inline const juce::Identifier showPeakHold { "showPeakHold" };
    inline const juce::Identifier activeReference { "activeRef" };
    inline const juce::Identifier smoothLive { "smoothLive" };          // OctaveSmoothing::Width of the live curve
    inline const juce::Identifier smoothReferences { "smoothRef" };     // ... of the references and DELTA

    // The reference slots: a "refs" child of "Spectrum" with one "ref" per slot.
    inline const juce::Identifier references { "refs" };
    inline const juce::Identifier reference { "ref" };
    inline const juce::Identifier referenceName { "name" };
    inline const juce::Identifier referenceCount { "n" };
    inline const juce::Identifier referenceData { "data" };
}
