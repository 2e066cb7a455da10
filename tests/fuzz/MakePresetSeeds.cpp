// Writes the preset fuzzer's seeds into a folder: the four factory presets as the
// PRESET menu applies them, and a preset saved with three references.
// Usage: prismet_make_preset_seeds FOLDER

#include "plugin/PluginEditor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: prismet_make_preset_seeds FOLDER\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<NimbrelAudioProcessorEditor> editor (dynamic_cast<NimbrelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    bool ok = true;

    for (const auto& preset : NimbrelAudioProcessorEditor::getFactoryPresets())
        ok = editor->savePresetTo (folder.getChildFile (preset.name.toLowerCase() + ".kpxpreset")) && ok;

    auto& spectrum = *editor->getSpectrumView();

    for (int r = 0; r < 3; ++r)
    {
        std::vector<float> grid (480);
        for (size_t i = 0; i < grid.size(); ++i)
            grid[i] = -20.0f - (float) r * 6.0f - 0.05f * (float) i;
        spectrum.setReference (grid, r == 0 ? juce::String ("SNAPSHOT") : "MIX " + juce::String (r));
    }

    editor->handlePresetMenuResult (4);
    ok = editor->savePresetTo (folder.getChildFile ("club with references.kpxpreset")) && ok;

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    return ok ? 0 : 1;
}
