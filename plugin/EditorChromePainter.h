#pragma once

#include "../session/Severity.h"
#include "../views/paint/CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    Paints the window around the panes: the background, the header and bottom strip
    with their fill and rules, the product logo (or the title where it is missing),
    the version and the maker logo, the panes' frames, the "DISPLAY FROZEN" notice
    and the strip's health dot and instances badge. Owns the two logos, recoloured
    for the dark theme once, and keeps each at its drawn size. [message thread]
*/
class EditorChromePainter
{
public:
    static constexpr const char* titleText = "KORVEL AUDIO  PRISMET";
    static constexpr const char* frozenText = "DISPLAY FROZEN";
    /** The notice on two lines, where one is too wide. */
    static constexpr const char* frozenLines[2] = { "DISPLAY", "FROZEN" };
    static constexpr const char* versionText = JucePlugin_VersionString;

    /** Where the window's parts are, in the editor's pixels, its scale against the
        600 x 500 design (the boxes') and its UI scale (the texts', EditorLayout::uiScale). */
    struct Areas
    {
        juce::Rectangle<int> header, healthStrip, makerLogo, healthClick, instancesBadge;
        float scale = 1.0f;
        float uiScale = 1.0f;
        /** The FREEZE button and the header's leftmost button (PRESET). */
        juce::Rectangle<int> freezeButton, firstButton;

        /** The texts' scale: folding with the boxes below the design size, the UI scale above it. */
        float textScale() const noexcept { return scale < 1.0f ? scale : uiScale; }
    };

    /** Loads both logos from the binary resources and recolours them. */
    EditorChromePainter();

    /** A one-colour silhouette of `source` for the dark theme: 256 pixels high (width
        scaled with the aspect kept), every pixel the tint at the source's alpha (255
        for a source without alpha, the value itself for a single-channel source).
        An invalid or empty source gives an invalid image. */
    static juce::Image recolourForDarkTheme (const juce::Image& source, juce::Colour tint);

    const juce::Image& getProductLogo() const noexcept { return productLogo; }
    const juce::Image& getMakerLogo() const noexcept { return makerLogo; }

    /** The logos are drawn at another size from now on. */
    void sizeChanged();

    /** Background, header, strip, logos, version and a frame around each of `panes`
        (their bounds in the window; none before the window is set up). */
    void paintChrome (juce::Graphics& g, int width, const Areas& areas, const std::vector<juce::Rectangle<int>>& panes);

    /** Where "DISPLAY FROZEN" goes and how: its box and font (two lines when `twoLines`).
        Above the FREEZE button, in the header's margin over the buttons, centred on the
        button and kept within the header right of the logo; where that margin cannot hold
        an 8 px text (a window below the design size), on two lines between the logo (or
        title) and the first button. An empty box when neither holds it. */
    struct FrozenNotice
    {
        juce::Rectangle<int> box;
        float fontHeight = 0.0f;
        bool twoLines = false;
    };

    FrozenNotice frozenNoticeFor (const Areas& areas) const;

    /** "DISPLAY FROZEN" where frozenNoticeFor puts it, never under the header's buttons;
        nothing where there is no room for it. */
    void paintFrozenNotice (juce::Graphics& g, const Areas& areas) const;

    /** The right edge of the product logo (or of the title without it) in the header. */
    int logoRight (const Areas& areas) const;

    /** The health dot in `severity`'s colour and, with more than one instance, the
        "N INST" badge. */
    static void paintStripState (juce::Graphics& g, const Areas& areas, Severity severity, int instances);

private:
    juce::Image productLogo, makerLogo;
    CachedLayer productLogoLayer { false }, makerLogoLayer { false };
};
