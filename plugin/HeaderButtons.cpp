/*
 * Wires the six header buttons and keeps the texts of AVG, HOLD and WIN in step with their values.
 * The show methods name an outside value and find its place in the fixed cycle. The next methods
 * advance that place, show it and return the new value. Every text change passes through setText,
 * which leaves an unchanged text alone.
 */
#include "HeaderButtons.h"

#include "../session/StateValues.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr const char* averagingTexts[3] = { "AVG: FAST", "AVG: MED", "AVG: SLOW" };
}

void HeaderButtons::attach (juce::Component& parent, Actions actions)
{
    struct Setup { juce::TextButton& button; const char* tooltip; std::function<void()> action; };
    // Pairs each button with its tooltip and moves in its action; actions is taken by value so it
    // can be moved from.
    const Setup setups[] = {
        { freezeButton, "Pause all displays (analysis keeps running)", std::move (actions.freeze) },
        { resetButton, "Reset integrated loudness, peak holds and spectrum peaks", std::move (actions.reset) },
        { avgButton, "Cycle spectrum averaging: Fast / Medium / Slow", std::move (actions.avg) },
        { holdButton, "Peak hold duration: spectrum peaks (and their frequency tags) are held for this long before decaying",
          std::move (actions.hold) },
        { windowButton, "Cycle waveform time window: 2s / 5s / 10s", std::move (actions.win) },
        { presetButton, "Presets bundle the loudness target and analysis workflow (waveform window, vectorscope view, "
                        "spectrum averaging/hold) for a context: streaming, broadcast, podcast, club. Also lets you "
                        "save/load your own.", std::move (actions.preset) },
    };

    // Only FREEZE toggles; isFreezeOn reads this state.
    freezeButton.setClickingTogglesState (true);

    for (const auto& setup : setups)
    {
        setup.button.setTooltip (setup.tooltip);
        setup.button.onClick = setup.action;
        setup.button.setBufferedToImage (true);
        parent.addAndMakeVisible (setup.button);
    }
}

juce::TextButton& HeaderButtons::get (EditorLayout::Button button) noexcept
{
    // The order matches EditorLayout::Button (preset, freeze, reset, avg, hold, win), so the enum
    // indexes the array directly.
    juce::TextButton* all[] = { &presetButton, &freezeButton, &resetButton, &avgButton, &holdButton, &windowButton };
    return *all[button];
}

void HeaderButtons::showAveraging (int mode)
{
    // Any code other than 0 or 1 shows SLOW, so no code indexes past the three texts.
    setText (avgButton, averagingTexts[mode == 0 || mode == 1 ? mode : 2]);
}

void HeaderButtons::showHold (float seconds)
{
    // The text names the given value even when that value is not in holdTimes.
    setText (holdButton, "HOLD: " + juce::String (StateValues::toInt (seconds, 0)) + "S");

    // Starts at index 1 (3 s), and a match overwrites it. A value outside holdTimes therefore
    // makes the next click give 5 s.
    holdIndex = 1;
    for (int i = 0; i < 4; ++i)
        if (approximatelyEqual (seconds, (float) holdTimes[i]))
            holdIndex = i;
}

void HeaderButtons::showWindow (float seconds)
{
    // The loop starts at 1 because index 0 is already the default: 7 s leaves index 0, and the
    // next click gives 5 s.
    windowIndex = 0;
    for (int i = 1; i < 3; ++i)
        if (approximatelyEqual (seconds, (float) windows[i]))
            windowIndex = i;

    setText (windowButton, "WIN: " + juce::String (StateValues::toInt (seconds, 0)) + "S");
}

int HeaderButtons::nextHoldSeconds()
{
    // Wraps from 10 s back to 1 s.
    holdIndex = (holdIndex + 1) % 4;
    setText (holdButton, "HOLD: " + juce::String (holdTimes[holdIndex]) + "S");
    return holdTimes[holdIndex];
}

int HeaderButtons::nextWindowSeconds()
{
    windowIndex = (windowIndex + 1) % 3;
    setText (windowButton, "WIN: " + juce::String (windows[windowIndex]) + "S");
    return windows[windowIndex];
}

bool HeaderButtons::approximatelyEqual (float a, float b) noexcept
{
    // An infinity matches only the same infinity, and NaN matches nothing, not even itself.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    // The tolerance is one float epsilon of the larger magnitude. 3.0000002 and 3 differ by about
    // 2.4e-7, which is under 3·1.19e-7 ≈ 3.6e-7, so they match. The absolute floor covers values
    // near zero.
    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

void HeaderButtons::setText (juce::TextButton& button, const juce::String& text)
{
    // Compares first, so repeating a show call leaves the button's text untouched.
    if (button.getButtonText() != text)
        button.setButtonText (text);
}
