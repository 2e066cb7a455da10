#include "views/spectrum/SpectrumViewState.h"

#include <gtest/gtest.h>

TEST (SpectrumViewState, SpeedNames)
{
    using Averaging = SpectrumViewState::Averaging;
    EXPECT_EQ (SpectrumViewState::speedName (Averaging::fast), "FAST");
    EXPECT_EQ (SpectrumViewState::speedName (Averaging::medium), "MED");
    EXPECT_EQ (SpectrumViewState::speedName (Averaging::slow), "SLOW");
    EXPECT_EQ (SpectrumViewState::speedName ((Averaging) 7), "");
}

TEST (SpectrumViewState, WritesAndReadsBackItsProperties)
{
    SpectrumViewState state;
    state.lens = TranslationLens::Mode::club;
    state.showMask = true;
    state.showReference = true;
    state.showDelta = true;
    state.showPeakHold = false;
    state.liveSmoothing = OctaveSmoothing::Width::twelfth;
    state.comparisonSmoothing = OctaveSmoothing::Width::third;
    state.tiltDbPerOct = 3.0f;

    juce::ValueTree tree ("Spectrum");
    state.writeTo (tree);
    ASSERT_EQ (tree.getNumProperties(), 7);
    const char* names[] = { "lens", "mask", "showRef", "delta", "showPeakHold", "smoothLive", "smoothRef" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), names[i]);
    EXPECT_TRUE (tree.getProperty ("lens").isInt());
    EXPECT_EQ ((int) tree.getProperty ("lens"), 4);

    SpectrumViewState read;
    read.readFrom (tree, true);
    EXPECT_EQ (read.lens, TranslationLens::Mode::club);
    EXPECT_TRUE (read.showMask);
    EXPECT_TRUE (read.showReference);
    EXPECT_TRUE (read.showDelta);
    EXPECT_FALSE (read.showPeakHold);
    EXPECT_EQ (read.liveSmoothing, OctaveSmoothing::Width::twelfth);
    EXPECT_EQ (read.comparisonSmoothing, OctaveSmoothing::Width::third);
    EXPECT_EQ ((int) tree.getProperty ("smoothRef"), 3);
    EXPECT_EQ (read.tiltDbPerOct, 4.5f);   // not persisted

    // Without a reference REF and DELTA stay off.
    read.readFrom (tree, false);
    EXPECT_FALSE (read.showReference);
    EXPECT_FALSE (read.showDelta);
}

TEST (SpectrumViewState, MissingOrOddPropertiesTakeDefaultsOrStayAsRead)
{
    SpectrumViewState read;
    read.showMask = true;
    read.liveSmoothing = OctaveSmoothing::Width::third;
    read.comparisonSmoothing = OctaveSmoothing::Width::off;
    read.readFrom (juce::ValueTree ("Spectrum"), true);
    // A state saved before the smoothing existed: the live curve as it was drawn then,
    // comparisons at 1/6 octave.
    EXPECT_EQ (read.liveSmoothing, OctaveSmoothing::Width::off);
    EXPECT_EQ (read.comparisonSmoothing, OctaveSmoothing::Width::sixth);
    EXPECT_EQ (read.lens, TranslationLens::Mode::off);
    EXPECT_FALSE (read.showMask);
    EXPECT_TRUE (read.showPeakHold);
    EXPECT_FALSE (read.showReference);

    // A lens code no system has counts as off and is written back as it was read.
    juce::ValueTree odd ("Spectrum");
    odd.setProperty ("lens", 7, nullptr);
    read.readFrom (odd, false);
    EXPECT_TRUE (TranslationLens::curveFor (read.lens).empty());
    EXPECT_EQ (TranslationLens::next (read.lens), TranslationLens::Mode::car);

    juce::ValueTree written ("Spectrum");
    read.writeTo (written);
    EXPECT_EQ ((int) written.getProperty ("lens"), 7);
}
