#include "Presets.h"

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
        juce::ValueTree tree ("KorvelState");
        tree.setProperty ("version", 1, nullptr);
        tree.setProperty ("waveformWindow", (double) preset.waveformWindow, nullptr);
        tree.setProperty ("vectorView", preset.vectorView, nullptr);
        tree.setProperty ("targetLufs", (double) preset.targetLufs, nullptr);

        juce::ValueTree spectrumState ("Spectrum");
        spectrumState.setProperty ("avg", preset.averaging, nullptr);
        spectrumState.setProperty ("hold", (double) preset.holdSeconds, nullptr);

        // A factory preset keeps the lens, the radar, the peak-hold display, the smoothing and the references.
        if (currentSpectrum.isValid())
        {
            spectrumState.setProperty ("lens", currentSpectrum.getProperty ("lens", 0), nullptr);
            spectrumState.setProperty ("mask", currentSpectrum.getProperty ("mask", false), nullptr);
            spectrumState.setProperty ("showRef", currentSpectrum.getProperty ("showRef", false), nullptr);
            spectrumState.setProperty ("delta", currentSpectrum.getProperty ("delta", false), nullptr);
            spectrumState.setProperty ("showPeakHold", currentSpectrum.getProperty ("showPeakHold", true), nullptr);
            spectrumState.setProperty ("activeRef", currentSpectrum.getProperty ("activeRef", -1), nullptr);

            for (auto* smoothing : { "smoothLive", "smoothRef" })
                if (currentSpectrum.hasProperty (smoothing))
                    spectrumState.setProperty (smoothing, currentSpectrum.getProperty (smoothing), nullptr);

            if (const auto refs = currentSpectrum.getChildWithName ("refs"); refs.isValid())
                spectrumState.appendChild (refs.createCopy(), nullptr);
        }

        tree.appendChild (spectrumState, nullptr);
        return tree;
    }

    bool write (const juce::File& file, juce::ValueTree state)
    {
        if (file.getFullPathName().isEmpty() || ! state.isValid())
            return false;

        state.setProperty ("presetName", file.getFileNameWithoutExtension(), nullptr);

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
