#include "plugin/PluginEditor.h"
#include "support/OpenEditor.h"
#include "session/StateKeys.h"
#include "views/LoudnessMeterComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** A processor fed a stereo 1 kHz tone whose level steps between -22 and -24 dBFS
        every 3 s (about -23 LUFS, a loudness range of about 2 LU: both the quiet-master
        and the low-range conditions are true from the first values on), with the
        health step every 96 ms of audio as the window takes it. */
    struct SteppedProgramme
    {
        static constexpr double rate = 48000.0;
        static constexpr int stepSamples = 4608;   // 96 ms

        SteppedProgramme()
        {
            processor.setDisplayAnalysersEnabled (false);
            processor.prepareToPlay (rate, stepSamples);
        }

        /** Plays until `seconds` of audio have passed, stepping the health monitor. */
        void playUntil (double seconds)
        {
            juce::AudioBuffer<float> block (2, stepSamples);
            juce::MidiBuffer midi;

            while ((double) position / rate < seconds)
            {
                for (int i = 0; i < stepSamples; ++i)
                {
                    const auto t = (double) (position + i) / rate;
                    const auto levelDb = (int) (t / 3.0) % 2 == 0 ? -22.0 : -24.0;
                    const auto v = (float) (std::pow (10.0, levelDb / 20.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                    block.setSample (0, i, v);
                    block.setSample (1, i, v);
                }

                processor.processBlock (block, midi);
                position += stepSamples;
                processor.runHealthStep (position * 1000 / (juce::int64) rate);
            }
        }

        bool active (HealthMonitor::RuleIndex rule) const { return processor.healthMonitor.rules[(size_t) rule].active; }

        NimbrelAudioProcessor processor;
        juce::int64 position = 0;
    };
}

TEST (ProgrammeFindings, TheOpeningSecondsRaiseNoLevelOrRangeFinding)
{
    SteppedProgramme programme;
    programme.playUntil (9.5);
    EXPECT_FALSE (programme.active (HealthMonitor::quietMasterRule));
    EXPECT_FALSE (programme.active (HealthMonitor::lowRangeRule));

    programme.playUntil (11.0);
    EXPECT_TRUE (programme.active (HealthMonitor::quietMasterRule));
    const auto& quiet = programme.processor.healthMonitor.rules[HealthMonitor::quietMasterRule];
    EXPECT_TRUE (quiet.text.startsWith ("Quiet master (-2")) << quiet.text;

    // Short-term values start once the first 3 s window is full: 60 s of them at 63 s.
    programme.playUntil (55.0);
    EXPECT_FALSE (programme.active (HealthMonitor::lowRangeRule));
    programme.playUntil (64.0);
    EXPECT_TRUE (programme.active (HealthMonitor::lowRangeRule));
}

TEST (ProgrammeFindings, ResetRestartsTheProgrammeTheRulesRestOn)
{
    SteppedProgramme programme;
    programme.playUntil (64.0);
    ASSERT_TRUE (programme.active (HealthMonitor::quietMasterRule));
    ASSERT_TRUE (programme.active (HealthMonitor::lowRangeRule));

    // RESET (and a click on the meter) restart the loudness: within the eight clearing
    // steps both rules switch off, and the level rule stays off for 10 s of programme.
    programme.processor.loudnessAnalyzer.resetIntegration();
    programme.playUntil (64.0 + 0.096 * HealthMonitor::evaluationsToClear + 0.01);
    EXPECT_FALSE (programme.active (HealthMonitor::quietMasterRule));
    EXPECT_FALSE (programme.active (HealthMonitor::lowRangeRule));

    programme.playUntil (73.0);
    EXPECT_FALSE (programme.active (HealthMonitor::quietMasterRule));
    programme.playUntil (75.5);
    EXPECT_TRUE (programme.active (HealthMonitor::quietMasterRule));
    EXPECT_FALSE (programme.active (HealthMonitor::lowRangeRule));
}

TEST (ProgrammeFindings, TheQuietMasterRuleComparesWithTheMetersTarget)
{
    // The programme is about -23 LUFS: quiet against the default -14, on target for
    // EBU R 128's -23, quiet again against -16 (more than 6 LU under it).
    const auto quietAfter12s = [] (double targetLufs, juce::String& text)
    {
        SteppedProgramme programme;

        if (targetLufs > -99.0)
        {
            juce::ValueTree state ("KorvelState");
            state.setProperty (StateKeys::targetLufs, targetLufs, nullptr);
            programme.processor.setPersistentState (state);
        }

        programme.playUntil (12.0);
        text = programme.processor.healthMonitor.rules[HealthMonitor::quietMasterRule].text;
        return programme.active (HealthMonitor::quietMasterRule);
    };

    juce::String text;
    EXPECT_TRUE (quietAfter12s (-100.0, text));
    EXPECT_TRUE (text.endsWith (" LUFS) vs -14 streaming target")) << text;
    EXPECT_FALSE (quietAfter12s (-23.0, text));
    EXPECT_TRUE (quietAfter12s (-16.0, text));
    EXPECT_TRUE (text.endsWith (" LUFS) vs -16.0 LUFS meter target")) << text;
}

TEST (ProgrammeFindings, RESETAndTheMeterRestartTheReportedProgramme)
{
    SteppedProgramme programme;
    programme.playUntil (12.0);
    auto& recorder = programme.processor.sessionRecorder;
    ASSERT_GT (recorder.frames.size(), 100u);
    EXPECT_EQ (recorder.getProgrammeStartFrame(), 0);

    OpenEditor open (programme.processor);
    open.editor.getButton (EditorLayout::reset).onClick();
    EXPECT_EQ (recorder.getProgrammeStartFrame(), (int) recorder.frames.size());
    EXPECT_LE (programme.processor.takeHealthSnapshot().gatedSeconds, 0.0f);

    programme.playUntil (14.0);
    LoudnessMeterComponent* meter = nullptr;

    for (auto* child : open.editor.getChildren())
        if (auto* m = dynamic_cast<LoudnessMeterComponent*> (child))
            meter = m;

    ASSERT_NE (meter, nullptr);
    ASSERT_TRUE (meter->onReset != nullptr);
    meter->onReset();
    EXPECT_EQ (recorder.getProgrammeStartFrame(), (int) recorder.frames.size());
}
