#pragma once

#include "../analysis/LoudnessAnalyzer.h"
#include "../session/StreamingNormalisation.h"
#include "paint/CachedLayer.h"
#include "paint/TextStamps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/**
    The loudness pane: momentary, short-term and integrated loudness (LUFS) and
    true peak (dBTP) as four vertical bars on one scale from 0 down to -60 dB,
    with a marker for the loudness target and a bottom line with the integrated
    loudness, the loudness range and the maximum true peak. The window has it poll
    the processor's LoudnessAnalyzer every refreshMs (33 ms) and it paints only from
    its copies, so a pane not refreshed (FREEZE) keeps the last picture. Any click
    restarts the integrated measurement and the true-peak hold. [message thread]
*/
class LoudnessMeterComponent : public juce::Component,
                               public juce::SettableTooltipClient
{
public:
    /** How often the window calls `refresh`, ms. */
    static constexpr int refreshMs = 33;
    /** How far the true-peak bar falls per refresh, dB. */
    static constexpr float truePeakFallDbPerTick = 0.4f;
    /** The bottom of the scale, dB; the top is 0 dB. */
    static constexpr float scaleFloorDb = -60.0f;
    /** Values at or below this show as "-inf". */
    static constexpr float infinityThresholdDb = -99.0f;
    /** The true-peak bar turns red above this, dBTP. */
    static constexpr float truePeakWarningDb = -1.0f;

    static constexpr juce::uint32 backgroundArgb = 0xFF141418;
    static constexpr juce::uint32 troughArgb = 0xFF23262B;
    static constexpr juce::uint32 textArgb = 0xCCD3D3D3;
    static constexpr juce::uint32 scaleArgb = 0x4C808080;
    static constexpr juce::uint32 fillBottomArgb = 0xFF2F6FB8;
    static constexpr juce::uint32 fillTopArgb = 0xFF45C8F0;
    static constexpr juce::uint32 truePeakArgb = 0xFFB8D000;
    static constexpr juce::uint32 overArgb = 0xFFD23B2E;
    static constexpr juce::uint32 peakMarkerArgb = 0xFFF0D000;
    static constexpr juce::uint32 targetArgb = 0xFFE8A33D;
    static constexpr juce::uint32 outlineArgb = 0xFF3A3E44;

    static constexpr const char* titleText = "LOUDNESS  [BS.1770]";
    static constexpr const char* tooltipText =
        "BS.1770 loudness: Momentary / Short-term / Integrated LUFS and 4x-oversampled True Peak. "
        "Amber line = -14 LUFS streaming target. Click to reset INT and peak holds.";

    explicit LoudnessMeterComponent (LoudnessAnalyzer& source);

    /** Reads the analyser, lets the true-peak bar fall and repaints what moved by a
        pixel or a digit. [message thread] */
    void refresh();

    /** Restarts the integrated loudness, the loudness range and the true-peak hold:
        through `onReset` when the owner set it, else on the analyser alone. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** What a click resets (the processor's loudness reset, which also restarts the
        session report's programme). [message thread] */
    std::function<void()> onReset;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Draws one bar into `area` with its label row and value row below it. The value
        and the peak are in dB; the true-peak bar gets the red cap above -1 dBTP and
        no target line. */
    void drawMeterBar (juce::Graphics& g, juce::Rectangle<int> area, float value, float peak,
                       const juce::String& label, const juce::String& valueText, bool isTruePeak) const;

    /** The loudness target in LUFS: the marker, the bars' target lines and the
        over/white colouring of the texts. Non-finite values are ignored. */
    void setTargetLufs (float newTargetLufs);
    float getTargetLufs() const noexcept { return target; }

    /** The streaming service whose normalisation the title row shows: the one whose
        reference level is the target (within 0.05 LU), else Spotify's default. */
    const StreamingNormalisation::Platform& getShownPlatform() const noexcept;

    /** The title row's right-hand readout: "Spotify -4.2 dB", the gain that service's
        player applies to the integrated loudness so far (with the maximum true peak);
        "Spotify --" without an integrated loudness. Drawn only when the pane leaves
        `normalisationMinWidth` px beside the title. [message thread] */
    juce::String normalisationText() const;

    /** The narrowest room beside the title that shows the readout, px at a scale of 1. */
    static constexpr int normalisationMinWidth = 70;

    /** The pane's size at the window's 600 x 500 design size, px. */
    static constexpr int designWidth = 288, designHeight = 176;

    /** The window's UI scale (EditorLayout::uiScaleFor): fonts, rows, label widths,
        margins and marks grow with it as far as the pane's size allows (PaneScale).
        Non-finite values count as 1. [message thread] */
    void setUiScale (float newUiScale);

    /** The scale the pane paints at now: the UI scale fitted to its size. */
    float getPaintScale() const noexcept { return scale; }

    /** The value with one decimal place, or "-inf" at -99 or below. */
    static juce::String formatLevel (float levelDb);

    /** A level's place on the scale: (L + 60) / 60 clamped to 0 ... 1 (0 for NaN). */
    static float scaleFraction (float levelDb) noexcept;

    /** The copies the pane paints from. */
    float getMomentaryLufs() const noexcept { return momentary; }
    float getIntegratedLufs() const noexcept { return integrated; }
    float getMaxTruePeakDb() const noexcept { return maxTruePeak; }
    float getLoudnessRangeLu() const noexcept { return loudnessRange; }
    float getTruePeakDisplayDb() const noexcept { return truePeakDisplay; }

private:
    /** What the pane shows of its readings at its height: the bars' fills and the true-peak
        hold in pixels, which values are over their limits, and the texts. */
    struct Shown
    {
        std::array<int, 5> pixels {};
        std::array<bool, 4> over {};
        std::array<juce::String, 6> texts;

        bool operator== (const Shown& other) const { return pixels == other.pixels && over == other.over && texts == other.texts; }
        bool operator!= (const Shown& other) const { return ! operator== (other); }
    };

    Shown shownReadings() const;
    /** The pane's rows, pixels: the title, the bars with their label and value rows, the bottom line. */
    struct RowLayout
    {
        int titleHeight, bottomRowHeight, barAreaHeight;
    };

    RowLayout rowLayout() const noexcept;
    /** A bar's own height in a bar area `barAreaHeight` high, without its label and value rows. */
    int barHeightWithin (int barAreaHeight) const noexcept;
    /** The row of a level on the scale for these rows. */
    int scaleRow (const RowLayout& rows, float levelDb) const noexcept;
    /** The four bars' areas (M, S, I, TP): bar, label and value rows; a bar squeezed out has no width. */
    std::array<juce::Rectangle<int>, 4> barAreas() const noexcept;
    /** The M, S and I bars' gradient over their whole height. */
    void paintLitBars (juce::Graphics& g) const;
    /** What changes only with the size: the background, the scale's ticks, the bars' troughs and outlines. */
    void paintBackdrop (juce::Graphics& g) const;

    /** `k` design pixels at the paint scale. */
    int px (int k) const noexcept;
    /** A font of `height` design pixels at the paint scale. */
    juce::Font fontOf (float height, int style = juce::Font::plain) const;
    void updateScale();

    LoudnessAnalyzer& analyzer;
    float uiScale = 1.0f, scale = 1.0f;
    float momentary = LoudnessAnalyzer::noValue;
    float shortTerm = LoudnessAnalyzer::noValue;
    float integrated = LoudnessAnalyzer::noValue;
    float truePeak = LoudnessAnalyzer::noValue;
    float maxTruePeak = LoudnessAnalyzer::noValue;
    float loudnessRange = 0.0f;
    float truePeakDisplay = LoudnessAnalyzer::noValue;
    float target = -14.0f;
    CachedLayer backdrop { true };
    mutable CachedLayer litBars { true };   // the loudness bars full, their lit parts copied from it
    mutable TextStamps texts { 48 };   // the scale, labels and readouts, drawn from images

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessMeterComponent)
};
