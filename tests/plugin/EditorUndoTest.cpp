#include "support/OpenEditor.h"
#include "support/Signals.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

// One click that throws work away offers its undo on a chip for a few seconds: a
// loudness reset (the meter or RESET), CLR on the timeline, a preset.
namespace
{
    void play (NimbrelAudioProcessor& processor, const juce::AudioBuffer<float>& signal)
    {
        juce::MidiBuffer midi;
        signals::feed (signal, 512, [&] (const auto& block)
        {
            auto copy = block;
            processor.processBlock (copy, midi);
        }, [] (int, int) {});
    }
}

TEST (EditorUndo, ALoudnessResetComesBack)
{
    NimbrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;

    play (processor, signals::sine (48000.0, 6.0, -18.0));
    const float integrated = processor.loudnessAnalyzer.getIntegratedLufs();
    ASSERT_GT (integrated, -25.0f);
    EXPECT_FALSE (editor.getUndoButton().isVisible());

    // Twenty health steps of loud programme for the stereo rules' window.
    juce::int64 stepMs = 1000;
    const auto stepHealth = [&] (int steps) { for (int i = 0; i < steps; ++i) processor.runHealthStep (stepMs += HealthCadence::stepMs); };
    stepHealth (20);
    ASSERT_EQ (processor.healthMonitor.getStereoProgramme().getNumSteps(), 20);

    // A click on the meter resets it.
    editor.getLoudnessMeterView()->onReset();
    EXPECT_EQ (processor.loudnessAnalyzer.getIntegratedLufs(), -100.0f);
    EXPECT_EQ (processor.healthMonitor.getStereoProgramme().getNumSteps(), 0);
    EXPECT_TRUE (editor.getUndoButton().isVisible());
    EXPECT_EQ (editor.getUndoButton().getButtonText(), "UNDO RESET");
    viewtesting::keepImage (viewtesting::snapshot (editor), "undo-chip");

    // The undo brings the window back, followed by the steps since the reset.
    stepHealth (3);
    EXPECT_TRUE (editor.takeUndo());
    EXPECT_FLOAT_EQ (processor.loudnessAnalyzer.getIntegratedLufs(), integrated);
    EXPECT_EQ (processor.healthMonitor.getStereoProgramme().getNumSteps(), 23);
    EXPECT_FALSE (editor.getUndoButton().isVisible());
    EXPECT_FALSE (editor.takeUndo());

    // RESET in the header offers the same.
    editor.getButton (EditorLayout::reset).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor.getUndoButton().getButtonText(), "UNDO RESET");
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (processor.loudnessAnalyzer.getIntegratedLufs(), integrated);
}

TEST (EditorUndo, TheClearedHistoryComesBack)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& recorder = processor.sessionRecorder;

    HealthMetrics metrics;
    metrics.hasSignal = true;

    for (int i = 0; i < 300; ++i)
    {
        metrics.shortTermLufs = (float) -i;
        recorder.record (metrics, Severity::none, {});
    }

    open.editor.getTimelineView()->getClearButton().onClick();
    EXPECT_TRUE (recorder.frames.empty());
    EXPECT_EQ (open.editor.getUndoButton().getButtonText(), "UNDO CLR");

    EXPECT_TRUE (open.editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_EQ (recorder.frames.size(), 300u);
    EXPECT_EQ (recorder.frames[299].shortTermLufs, -299.0f);
}

TEST (EditorUndo, ThePresetBeforeComesBack)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;

    editor.getLoudnessMeterView()->setTargetLufs (-23.0f);
    editor.cycleTimeWindow();
    editor.captureState();
    const auto before = processor.getPersistentState().createCopy();

    const auto& presets = NimbrelAudioProcessorEditor::getFactoryPresets();
    const auto club = std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == "CLUB"; });
    ASSERT_NE (club, presets.end());
    editor.handlePresetMenuResult ((int) (club - presets.begin()) + 1);
    EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), club->targetLufs);
    EXPECT_EQ (editor.getUndoButton().getButtonText(), "UNDO PRESET");

    EXPECT_TRUE (editor.takeUndo());
    EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), -23.0f);
    EXPECT_EQ (processor.waveformBuffer.getTimeWindow(), 5.0f);
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (before));
}
