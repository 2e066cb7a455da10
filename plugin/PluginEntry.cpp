#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace
{
    juce::AudioProcessorEditor* makeEditor (NimbrelAudioProcessor& processor)
    {
        return new NimbrelAudioProcessorEditor (processor);
    }

    // Installed while the binary loads, before a host or the app asks for a
    // processor: any processor made in a program that links the editor has one.
    const bool editorInstalled = [] { NimbrelAudioProcessor::setEditorFactory (makeEditor); return true; }();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    jassert (editorInstalled);
    return new NimbrelAudioProcessor();
}
