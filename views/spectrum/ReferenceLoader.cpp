#include "ReferenceLoader.h"
#include "ReferenceAnalysis.h"
#include "../../analysis/OctaveSmoothing.h"

juce::String ReferenceLoader::snapshotNameAt (const juce::Time& when, const juce::StringArray& takenNames)
{
    const auto name = "SNAP " + when.formatted ("%H:%M");

    if (! takenNames.contains (name))
        return name;

    return "SNAP " + when.formatted ("%H:%M:%S");
}

std::vector<float> ReferenceLoader::snapshotOf (SpectrumAnalyzer& analyser)
{
    if (! analyser.newFrame.load())
        return {};

    std::vector<double> powerSums;
    const auto frames = analyser.copyPowerSum (powerSums);

    // By power, as the tone-match view resamples the live bins it compares with this.
    std::vector<float> grid;
    OctaveSmoothing().resampleBinsByPower (ReferenceAnalysis::levelsFromPowerSums (powerSums, frames), analyser.sampleRate.load(), grid);
    return grid;
}

ReferenceLoader::ReferenceLoader (juce::Component& paneToServe)
    : pane (paneToServe)
{
}

void ReferenceLoader::chooseFile()
{
    chooser = std::make_unique<juce::FileChooser> ("Choose a reference audio file",
                                                   juce::File::getSpecialLocation (juce::File::userMusicDirectory), filePatterns);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, safePane = juce::Component::SafePointer<juce::Component> (&pane)] (const juce::FileChooser& chosen)
                          {
                              if (safePane != nullptr && onChosen)
                                  onChosen (chosen.getResult());
                          });
}

bool ReferenceLoader::load (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    // The pane (and with it this loader) may be gone when the analysis ends: the
    // message checks it first.
    juce::Thread::launch ([this, safePane = juce::Component::SafePointer<juce::Component> (&pane), file]
    {
        auto result = ReferenceAnalysis::analyseFile (file);

        juce::MessageManager::callAsync ([this, safePane, result = std::move (result)]() mutable
        {
            if (safePane != nullptr && onLoaded)
                onLoaded (std::move (result.grid), result.name, result.error);
        });
    });

    return true;
}
