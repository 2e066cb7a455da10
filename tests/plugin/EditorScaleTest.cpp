// The window's texts grow with it: the same texts painted by the panes in a window of
// the design size (600 x 500) and of the largest size (1200 x 900), measured in the
// pixels each pane paints.

#include "plugin/PluginEditor.h"
#include "support/OpenEditor.h"
#include "support/ViewTesting.h"
#include "views/paint/PaneScale.h"

#include <gtest/gtest.h>

using namespace viewtesting;

namespace
{
    /** How many rows of `area` hold a pixel that passes `ink`: the painted text's height. */
    int inkRows (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& ink)
    {
        int rows = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            rows += countPixels (image, { area.getX(), y, area.getWidth(), 1 }, ink) > 0 ? 1 : 0;

        return rows;
    }

    bool isWhite (juce::Colour c) { return c.getRed() > 225 && c.getGreen() > 225 && c.getBlue() > 225; }
    /** The scale's grey numbers at their alpha over the pane (not the ticks, troughs or amber target). */
    bool isGreyInk (juce::Colour c) { return c.getBrightness() > 0.35f && c.getSaturation() < 0.2f; }
    bool isLightGrey (juce::Colour c) { return c.getBrightness() > 0.45f && c.getSaturation() < 0.2f; }

    /** The heights of the texts measured, px. */
    struct Heights
    {
        int integrated = 0, scaleLabels = 0, correlation = 0, frequencyLabels = 0;
    };

    Heights measureAt (int width, int height)
    {
        NimbrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        OpenEditor open (processor);
        auto& editor = open.editor;
        editor.setSize (width, height);

        const auto where = juce::String (width) + "x" + juce::String (height);
        Heights heights;

        // The meter with no signal: "-inf LUFS" in white in its bottom row, the scale's
        // numbers in grey down its left column.
        auto& meter = *editor.getLoudnessMeterView();
        meter.refresh();
        const auto meterImage = snapshot (meter);
        keepImage (meterImage, "meter-" + where);
        const float meterScale = meter.getPaintScale();
        const auto px = [meterScale] (int k) { return PaneScale::px (meterScale, k); };
        const int bottomRowTop = meter.getHeight() - px (4) - px (16);
        heights.integrated = inkRows (meterImage, { px (26), bottomRowTop, px (80), px (16) }, isWhite);

        // The tallest run of rows with ink in the scale's column: one number's height.
        const auto column = juce::Rectangle<int> (px (4), 0, px (21), bottomRowTop - px (24));
        int run = 0;

        for (int y = column.getY(); y < column.getBottom(); ++y)
        {
            const bool ink = countPixels (meterImage, { column.getX(), y, column.getWidth(), 1 }, isGreyInk) > 0;
            run = ink ? run + 1 : 0;
            heights.scaleLabels = std::max (heights.scaleLabels, run);
        }

        // The stereo pane's correlation value ("0.00" with no signal) under its bar, below
        // the bar's end mark.
        auto& scope = *editor.getVectorScopeView();
        scope.refresh();
        const auto scopeImage = snapshot (scope);
        keepImage (scopeImage, "stereo-" + where);
        const auto strip = scope.getCorrelationStrip();
        const int valueTop = strip.getBottom() - PaneScale::px (scope.getPaintScale(), 10) + PaneScale::px (scope.getPaintScale(), 1);
        heights.correlation = inkRows (scopeImage, strip.withTop (valueTop), isLightGrey);

        // The spectrum's frequency labels ("50" ... "10k") in the strip below its plot.
        auto& spectrum = *editor.getSpectrumView();
        const auto spectrumImage = snapshot (spectrum);
        keepImage (spectrumImage, "spectrum-" + where);
        const auto plot = spectrum.getPlotArea();
        heights.frequencyLabels = inkRows (spectrumImage, plot.withTop (plot.getBottom() + 1).withBottom (spectrum.getHeight()), isGreyInk);

        return heights;
    }
}

TEST (EditorScale, TextsGrowWithTheWindow)
{
    const auto design = measureAt (600, 500);
    const auto largest = measureAt (1200, 900);

    // Readable at the design size to begin with.
    EXPECT_GE (design.integrated, 8);
    EXPECT_GE (design.scaleLabels, 5);
    EXPECT_GE (design.correlation, 5);
    EXPECT_GE (design.frequencyLabels, 5);

    EXPECT_GE ((float) largest.integrated, 1.6f * (float) design.integrated) << largest.integrated << " vs " << design.integrated;
    EXPECT_GE ((float) largest.scaleLabels, 1.6f * (float) design.scaleLabels) << largest.scaleLabels << " vs " << design.scaleLabels;
    EXPECT_GE ((float) largest.correlation, 1.6f * (float) design.correlation) << largest.correlation << " vs " << design.correlation;
    EXPECT_GE ((float) largest.frequencyLabels, 1.6f * (float) design.frequencyLabels) << largest.frequencyLabels << " vs " << design.frequencyLabels;
}

TEST (EditorScale, EveryPaneTakesTheWindowsUiScale)
{
    NimbrelAudioProcessor processor;
    OpenEditor open (processor);
    auto& editor = open.editor;

    const auto expectEveryPaneAt = [&editor] (float scale)
    {
        EXPECT_FLOAT_EQ (editor.getLoudnessMeterView()->getPaintScale(), scale);
        EXPECT_FLOAT_EQ (editor.getVectorScopeView()->getPaintScale(), scale);
        EXPECT_FLOAT_EQ (editor.getWaveformView()->getPaintScale(), scale);
        EXPECT_FLOAT_EQ (editor.getTimelineView()->getPaintScale(), scale);
        EXPECT_FLOAT_EQ (editor.getSpectrumView()->getPaintScale(), scale);
    };

    editor.setSize (600, 500);
    expectEveryPaneAt (1.0f);
    editor.setSize (1200, 900);
    expectEveryPaneAt (2.0f);

    // The header's buttons: 22 px text on their 43 px height.
    auto& freeze = editor.getButton (EditorLayout::freeze);
    EXPECT_FLOAT_EQ (editor.getLookAndFeel().getTextButtonFont (freeze, freeze.getHeight()).getHeight(), 22.0f);

    // Back at the design size everything returns to it.
    editor.setSize (600, 500);
    expectEveryPaneAt (1.0f);
}
