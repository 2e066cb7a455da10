#pragma once

#include "plugin/PluginEditor.h"

#include <memory>

/** An editor opened on a processor as a host opens it, and closed as a host closes it
    when this goes. */
struct OpenEditor
{
    explicit OpenEditor (NimbrelAudioProcessor& p)
        : processor (p),
          base (p.createEditorIfNeeded()),
          editor (dynamic_cast<NimbrelAudioProcessorEditor&> (*base))
    {
    }

    ~OpenEditor() { processor.editorBeingDeleted (base.get()); }

    NimbrelAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> base;
    NimbrelAudioProcessorEditor& editor;
};
