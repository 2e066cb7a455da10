#pragma once

#include "EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The header's six buttons (PRESET, FREEZE, RESET, AVG, HOLD, WIN): their tooltips,
    their texts and the steps of the HOLD and WIN cycles. What a click does is the
    editor's (`onClick` of each); this class keeps the buttons' texts in step with
    the values they name. [message thread]
*/
class HeaderButtons
{
public:
    /** The hold times of the HOLD button and the windows of the WIN button, seconds. */
    static constexpr int holdTimes[4] = { 1, 3, 5, 10 };
    static constexpr int windows[3] = { 2, 5, 10 };

    /** What each button does when clicked. */
    struct Actions
    {
        std::function<void()> preset, freeze, reset, avg, hold, win;
    };

    /** Sets the tooltips and actions and adds the buttons to `parent`. */
    void attach (juce::Component& parent, Actions actions);

    juce::TextButton& get (EditorLayout::Button button) noexcept;

    /** FREEZE's toggle state. */
    bool isFreezeOn() const noexcept { return freezeButton.getToggleState(); }

    /** AVG names the analyser's averaging (0 fast, 1 medium, anything else slow). */
    void showAveraging (int mode);

    /** HOLD names `seconds`; the cycle continues from it when it is one of
        `holdTimes`, else from 3 s. */
    void showHold (float seconds);

    /** WIN names `seconds`; the cycle continues from it when it is one of `windows`,
        else from 2 s. */
    void showWindow (float seconds);

    /** The hold time after the one shown, s, now shown. */
    int nextHoldSeconds();

    /** The waveform window after the one shown, s, now shown. */
    int nextWindowSeconds();

    /** Equal within single-precision rounding; non-finite values compare exactly. */
    static bool approximatelyEqual (float a, float b) noexcept;

private:
    static void setText (juce::TextButton& button, const juce::String& text);

    juce::TextButton freezeButton { "FREEZE" };
    juce::TextButton resetButton { "RESET" };
    juce::TextButton avgButton { "AVG: MED" };
    juce::TextButton holdButton { "HOLD: 3S" };
    juce::TextButton windowButton { "WIN: 2S" };
    juce::TextButton presetButton { "PRESET" };
    int windowIndex = 0;
    int holdIndex = 1;
};
