#pragma once

#include "../session/Severity.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The window's dark theme with its single accent colour: the colour table of the
    framework's widgets, and the drawing of text buttons (rounded fill, brightened
    while hovered or pressed, accent outline). [message thread]
*/
class KorvelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The accent (teal): toggled buttons, outlines, the title, information findings. */
    static const juce::Colour accent;

    /** The colour of a health severity: information the accent, warning amber,
        critical red, none (no active finding) green. */
    static juce::Colour severityColour (Severity severity) noexcept;

    /** Theme palette of the editor shell, ARGB. */
    static constexpr juce::uint32 windowBackgroundArgb = 0xFF0B0B0B;
    static constexpr juce::uint32 stripFillArgb = 0xFF121216;
    static constexpr juce::uint32 frameArgb = 0xFF2A2A32;
    static constexpr juce::uint32 buttonFillArgb = 0xFF1C1C22;
    static constexpr juce::uint32 paneBackgroundArgb = 0xFF141418;
    static constexpr juce::uint32 productLogoTintArgb = 0xFFD9E6E4;
    static constexpr juce::uint32 makerLogoTintArgb = 0xFF9FB5B2;

    KorvelLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Bold, 0.55 x the button height, at most 11 px x the larger of the UI scale and
        height / 24 (the header's buttons in a larger window), and at least
        `minButtonFontPx` where the button is 3 px taller than that (the spectrum's 13 px
        and the timeline's 11 px buttons). */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    /** The smallest font a button's text is set in where the button has room, px. */
    static constexpr float minButtonFontPx = 8.0f;

    /** A tip beside the pointer as the framework places it, but below the pointer
        wherever it fits within `parentArea` and above it only where it does not: a short
        tip raised from the bottom band stays off the panes' readouts above it. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;

    /** The window's UI scale (EditorLayout::uiScaleFor), by which the buttons' text may
        grow; values below 1 or not finite count as 1. [message thread] */
    void setUiScale (float newUiScale) noexcept;
    float getUiScale() const noexcept { return uiScale; }

    /** The text on one line, with 3 px margins, narrowed down to 60 % of its width
        before it is shortened: a narrow button ("AVG: MED" in the smallest window)
        keeps its whole text. */
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    float uiScale = 1.0f;
};
