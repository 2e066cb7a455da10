#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

/**
    A graphics context that paints into an image like the software renderer and
    records every glyph it draws: where its ink lies and the clip it was drawn in,
    both in the image's pixels. Consecutive glyphs of one font on one baseline,
    each starting where the one before ended, form a text.

    `findProblems` then checks a painted window as a reader would: no two texts
    overlap, no text is cut by its clip or shortened with "...", no text lies
    over a control (a button, slider, combo box or text field) unless that control
    drew it, none set in a font under `minFontPx`, and no text is hidden: painted by a component beneath a control or an
    opaque component painted after it (a parent's text under its child's button or
    pane).
*/
class LayoutRecorder : public juce::LowLevelGraphicsContext
{
public:
    struct Glyph
    {
        juce::Rectangle<float> ink;
        juce::Rectangle<int> clip;
        int glyphNumber = 0;
        int text = 0;
    };

    struct Text
    {
        juce::Rectangle<float> ink;
        juce::Rectangle<int> clip;
        juce::String characters;   // as far as the font's glyphs tell them apart
        bool endsInEllipsis = false;
        int firstGlyph = 0, numGlyphs = 0;
        float fontHeight = 0.0f;   // in the image's pixels
    };

    /** The smallest font a text may be set in, component pixels (the font's height:
        ascent plus descent). */
    static constexpr float minFontPx = 8.0f;

    explicit LayoutRecorder (const juce::Image& target);
    ~LayoutRecorder() override;

    /** Paints `component` and its children at `scale` pixels per component pixel. */
    static juce::Image paint (juce::Component& component, float scale, LayoutRecorder*& recorderOut,
                              std::unique_ptr<LayoutRecorder>& owner);

    const std::vector<Glyph>& getGlyphs() const noexcept { return glyphs; }
    const std::vector<Text>& getTexts() const noexcept { return texts; }

    /** What a reader would stumble over in `root` painted at `scale`, one line each
        (positions in component pixels). */
    std::vector<juce::String> findProblems (juce::Component& root, float scale) const;

    //==============================================================================
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;
    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;
    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override;
    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;
    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    void endText() noexcept { textOpen = false; }
    juce::Rectangle<int> globalClip() const;

    std::unique_ptr<juce::LowLevelGraphicsSoftwareRenderer> renderer;
    juce::AffineTransform transform;
    std::vector<juce::AffineTransform> savedTransforms;
    std::vector<Glyph> glyphs;
    std::vector<Text> texts;
    bool textOpen = false;
    float lastBaseline = 0.0f, lastFontHeight = 0.0f, lastAdvanceEnd = 0.0f;
    std::map<const juce::Typeface*, std::map<int, juce::juce_wchar>> charactersByTypeface;
};
