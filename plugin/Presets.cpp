#include "Presets.h"
#include "../session/StateKeys.h"

#include "TreeStreamReader.h"

namespace Presets
{
    const std::vector<Preset>& getFactoryPresets()
    {
        static const std::vector<Preset> presets {
            { "STREAMING", -14.0f, 2.0f, 1, 1, 3.0f },
            { "BROADCAST", -23.0f, 5.0f, 0, 2, 5.0f },
            { "PODCAST", -16.0f, 2.0f, 0, 1, 3.0f },
            { "CLUB", -9.0f, 2.0f, 1, 0, 1.0f },
        };

        return presets;
    }

    juce::ValueTree toTree (const Preset& preset, const juce::ValueTree& currentSpectrum)
    {
        juce::ValueTree tree (StateKeys::state);
        tree.setProperty (StateKeys::version, 1, nullptr);
        tree.setProperty (StateKeys::waveformWindow, (double) preset.waveformWindow, nullptr);
        tree.setProperty (StateKeys::vectorView, preset.vectorView, nullptr);
        tree.setProperty (StateKeys::targetLufs, (double) preset.targetLufs, nullptr);

        juce::ValueTree spectrumState (StateKeys::spectrum);
        spectrumState.setProperty (StateKeys::averaging, preset.averaging, nullptr);
        spectrumState.setProperty (StateKeys::holdSeconds, (double) preset.holdSeconds, nullptr);

        // A factory preset keeps the lens, the radar, the peak-hold display, the smoothing and the references.
        if (currentSpectrum.isValid())
        {
            spectrumState.setProperty (StateKeys::lens, currentSpectrum.getProperty (StateKeys::lens, 0), nullptr);
            spectrumState.setProperty (StateKeys::mask, currentSpectrum.getProperty (StateKeys::mask, false), nullptr);
            spectrumState.setProperty (StateKeys::showReference, currentSpectrum.getProperty (StateKeys::showReference, false), nullptr);
            spectrumState.setProperty (StateKeys::delta, currentSpectrum.getProperty (StateKeys::delta, false), nullptr);
            spectrumState.setProperty (StateKeys::showPeakHold, currentSpectrum.getProperty (StateKeys::showPeakHold, true), nullptr);
            spectrumState.setProperty (StateKeys::activeReference, currentSpectrum.getProperty (StateKeys::activeReference, -1), nullptr);

            for (const auto& smoothing : { StateKeys::smoothLive, StateKeys::smoothReferences })
                if (currentSpectrum.hasProperty (smoothing))
                    spectrumState.setProperty (smoothing, currentSpectrum.getProperty (smoothing), nullptr);

            if (const auto refs = currentSpectrum.getChildWithName (StateKeys::references); refs.isValid())
                spectrumState.appendChild (refs.createCopy(), nullptr);
        }

        tree.appendChild (spectrumState, nullptr);
        return tree;
    }

    bool write (const juce::File& file, juce::ValueTree state)
    {
        if (file.getFullPathName().isEmpty() || ! state.isValid())
            return false;

        state.setProperty (StateKeys::presetName, file.getFileNameWithoutExtension(), nullptr);

        juce::MemoryOutputStream stream;
        state.writeToStream (stream);
        return file.replaceWithData (stream.getData(), stream.getDataSize());
    }

    juce::ValueTree read (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || file.getSize() > maxFileBytes)
            return {};

        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
            return {};

        // Preset files come from anywhere: read with every count checked.
        return TreeStreamReader::read (bytes.getData(), bytes.getSize());
    }
}
