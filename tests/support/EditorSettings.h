#pragma once

#include "plugin/PluginEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

/** Every setting of the window away from its default, for the state and preset tests. */
namespace EditorSettings
{
    /** A falling test curve of 480 points from `start` dB. */
    inline std::vector<float> curve (float start)
    {
        std::vector<float> values (480);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = start - 0.1f * (float) i;
        return values;
    }

    /** Every setting of the window away from its default. */
    inline void setEverything (NimbrelAudioProcessorEditor& editor, NimbrelAudioProcessor& processor)
    {
        editor.cycleTimeWindow();                                   // 5 s
        editor.getVectorScopeView()->setViewMode (ScopeView::dome);
        editor.getLoudnessMeterView()->setTargetLufs (-23.0f);
        processor.spectrumAnalyzer.setAveragingMode (2);
        editor.cyclePeakHold();                                     // 5 s
        editor.cyclePeakHold();                                     // 10 s

        auto& spectrum = *editor.getSpectrumView();
        spectrum.setReference (curve (-10.0f), "SNAPSHOT");
        spectrum.setReference (curve (-20.0f), "MIX FINAL");
        spectrum.setReference (curve (-30.0f), "REFERENCE");
        spectrum.getToolbar().getButton (SpectrumToolbar::slotBButton).onClick();
        spectrum.getToolbar().getButton (SpectrumToolbar::refButton).setToggleState (false, juce::sendNotificationSync);
        spectrum.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (true, juce::sendNotificationSync);
        spectrum.getToolbar().getButton (SpectrumToolbar::maskButton).setToggleState (true, juce::sendNotificationSync);
        auto view = spectrum.getViewState();
        view.showPeakHold = false;
        view.lens = TranslationLens::Mode::buds;
        spectrum.setViewState (view);
        editor.captureState();
    }

    /** The settings `setEverything` makes, as the window and the analysers show them. */
    inline void expectEverything (NimbrelAudioProcessorEditor& editor, NimbrelAudioProcessor& processor)
    {
        EXPECT_EQ (processor.waveformBuffer.getTimeWindow(), 5.0f);
        EXPECT_EQ (editor.getButton (EditorLayout::win).getButtonText(), "WIN: 5S");
        EXPECT_EQ (editor.getVectorScopeView()->getViewMode(), ScopeView::dome);
        EXPECT_EQ (editor.getLoudnessMeterView()->getTargetLufs(), -23.0f);
        EXPECT_EQ (processor.spectrumAnalyzer.averagingMode.load(), 2);
        EXPECT_EQ (processor.spectrumAnalyzer.riseCoeff.load(), 0.8f);
        EXPECT_EQ (processor.spectrumAnalyzer.peakHoldSeconds.load(), 10.0f);
        EXPECT_EQ (editor.getButton (EditorLayout::avg).getButtonText(), "AVG: SLOW");
        EXPECT_EQ (editor.getButton (EditorLayout::hold).getButtonText(), "HOLD: 10S");

        const auto& spectrum = *editor.getSpectrumView();
        ASSERT_EQ (spectrum.getReferences().slots.size(), 3u);
        EXPECT_EQ (spectrum.getReferences().slots[1].name, "MIX FINAL");
        EXPECT_EQ (std::memcmp (spectrum.getReferences().slots[2].data.data(), curve (-30.0f).data(), 480 * sizeof (float)), 0);
        EXPECT_EQ (spectrum.getReferences().activeRef, 1);
        EXPECT_EQ (spectrum.getReferenceName(), "MIX FINAL");
        EXPECT_EQ (spectrum.getReferenceCurve(), curve (-20.0f));
        EXPECT_FALSE (spectrum.getViewState().showReference);
        EXPECT_TRUE (spectrum.getViewState().showDelta);
        EXPECT_TRUE (spectrum.getViewState().showMask);
        EXPECT_FALSE (spectrum.getViewState().showPeakHold);
        EXPECT_EQ (spectrum.getViewState().lens, TranslationLens::Mode::buds);
        EXPECT_EQ (spectrum.getReferences().corridorMin.size(), 480u);
        auto& mutableSpectrum = const_cast<SpectrumComponent&> (spectrum);
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::slotBButton).getToggleState());
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::slotCButton).isVisible());
        EXPECT_FALSE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::slotDButton).isVisible());
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::deltaButton).getToggleState());
        EXPECT_TRUE (mutableSpectrum.getToolbar().getButton (SpectrumToolbar::maskButton).getToggleState());
    }

    /** The processor's state as the host saves it. */
    inline juce::MemoryBlock hostBlob (NimbrelAudioProcessor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

}
