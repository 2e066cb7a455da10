#include "views/spectrum/CursorGestures.h"

#include <gtest/gtest.h>

// A plot in a 288 x 176 pane: x 28 ... 286 from 20 Hz to 20 kHz.
TEST (CursorGestures, PlaceHoldDragAndRemove)
{
    const std::vector<float> noLens;
    SpectrumPlot plot;
    plot.update (288, 176, 4.5f, noLens);
    const float at1k = plot.frequencyToX (1000.0f), at2k = plot.frequencyToX (2000.0f);
    CursorGestures gestures;

    // A plain press with no cursor under it is not the cursors'; nor is a key.
    EXPECT_FALSE (gestures.press (plot, at1k, false));
    EXPECT_FALSE (gestures.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    EXPECT_TRUE (gestures.press (plot, at1k, true));
    EXPECT_TRUE (gestures.press (plot, at2k, true));
    EXPECT_NEAR (gestures.getCursors().a.freqHz, 1000.0f, 1.0f);
    EXPECT_NEAR (gestures.getCursors().b.freqHz, 2000.0f, 1.0f);
    EXPECT_EQ (gestures.at (plot, at2k + 3.0f), MeasurementCursors::Which::b);
    EXPECT_EQ (gestures.at (plot, at2k + 5.0f), MeasurementCursors::Which::none);

    // Held, A follows the drag and stops at the plot's edge; released, drags move nothing.
    EXPECT_FALSE (gestures.drag (plot, 100.0f));
    EXPECT_TRUE (gestures.press (plot, at1k, false));
    EXPECT_TRUE (gestures.drag (plot, -50.0f));
    EXPECT_FLOAT_EQ (gestures.getCursors().a.freqHz, 20.0f);
    gestures.release();
    EXPECT_FALSE (gestures.drag (plot, at1k));
    EXPECT_FLOAT_EQ (gestures.getCursors().a.freqHz, 20.0f);

    // A double-click removes the cursor under it; a key removes what is left.
    EXPECT_FALSE (gestures.doubleClick (plot, 150.0f));
    EXPECT_TRUE (gestures.doubleClick (plot, at2k));
    EXPECT_FALSE (gestures.getCursors().b.active);
    EXPECT_FALSE (gestures.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (gestures.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (gestures.getCursors().a.active);

    // Replacing the cursors lets go of a held one.
    MeasurementCursors one;
    one.place (1000.0f);
    gestures.setCursors (one);
    EXPECT_TRUE (gestures.press (plot, at1k, false));
    gestures.setCursors (one);
    EXPECT_FALSE (gestures.drag (plot, at2k));
}
