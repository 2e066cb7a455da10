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

    /** Bold, 0.55 x the button height, at most 11 px on buttons up to 24 px high and
        11 x height / 24 above that (the header's buttons in a larger window). */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    /** The text on one line, with 3 px margins, narrowed down to 60 % of its width
        before it is shortened: a narrow button ("AVG: MED" in the smallest window)
        keeps its whole text. */
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
