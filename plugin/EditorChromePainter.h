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
    static constexpr const char* versionText = JucePlugin_VersionString;

    /** Where the window's parts are, in the editor's pixels, and its scale against the
        600 x 500 design. */
    struct Areas
    {
        juce::Rectangle<int> header, healthStrip, makerLogo, healthClick, instancesBadge;
        float scale = 1.0f;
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

    /** "DISPLAY FROZEN" across the header. */
    static void paintFrozenNotice (juce::Graphics& g, const Areas& areas);

    /** The health dot in `severity`'s colour and, with more than one instance, the
        "N INST" badge. */
    static void paintStripState (juce::Graphics& g, const Areas& areas, Severity severity, int instances);

private:
    juce::Image productLogo, makerLogo;
    CachedLayer productLogoLayer { false }, makerLogoLayer { false };
};
