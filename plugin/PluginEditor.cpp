#include "PluginEditor.h"

NimbrelAudioProcessorEditor::NimbrelAudioProcessorEditor (NimbrelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    setSize (designWidth, designHeight);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
}

NimbrelAudioProcessorEditor::~NimbrelAudioProcessorEditor() = default;

void NimbrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}

void NimbrelAudioProcessorEditor::resized()
{
}
