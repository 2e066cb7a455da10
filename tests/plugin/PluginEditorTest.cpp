#include "plugin/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>

TEST (PluginEditor, OpensAtDesignSizeWithinResizeLimits)
{
    NimbrelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<NimbrelAudioProcessorEditor*> (editor.get()), nullptr);

    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 500);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 400);
    EXPECT_EQ (constrainer->getMinimumHeight(), 300);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 900);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xFF0B0B0Bu);
    EXPECT_EQ (image.getPixelAt (300, 250).getARGB(), 0xFF0B0B0Bu);
    EXPECT_EQ (image.getPixelAt (599, 0).getARGB(), 0xFF0B0B0Bu);

    processor.editorBeingDeleted (editor.get());
}

TEST (PluginEditor, CanBeOpenedAndClosedManyTimes)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    for (int i = 0; i < 50; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setSize (400 + 16 * i, 300 + 12 * i);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), editor->getWidth());
        processor.editorBeingDeleted (editor.get());
    }

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
