#include "LayoutRecorder.h"

#include <algorithm>
#include <cmath>

LayoutRecorder::LayoutRecorder (const juce::Image& target)
    : renderer (std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (target))
{
}

LayoutRecorder::~LayoutRecorder() = default;

juce::Image LayoutRecorder::paint (juce::Component& component, float scale, LayoutRecorder*& recorderOut,
                                   std::unique_ptr<LayoutRecorder>& owner)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
    owner = std::make_unique<LayoutRecorder> (image);
    recorderOut = owner.get();

    {
        juce::Graphics g (*owner);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }

    return image;
}

juce::Rectangle<int> LayoutRecorder::globalClip() const
{
    return renderer->getClipBounds().toFloat().transformedBy (transform).getSmallestIntegerContainer();
}

void LayoutRecorder::setOrigin (juce::Point<int> o)
{
    renderer->setOrigin (o);
    transform = juce::AffineTransform::translation (o).followedBy (transform);
}

void LayoutRecorder::addTransform (const juce::AffineTransform& t)
{
    renderer->addTransform (t);
    transform = t.followedBy (transform);
}

float LayoutRecorder::getPhysicalPixelScaleFactor() { return renderer->getPhysicalPixelScaleFactor(); }
bool LayoutRecorder::clipToRectangle (const juce::Rectangle<int>& r) { return renderer->clipToRectangle (r); }
bool LayoutRecorder::clipToRectangleList (const juce::RectangleList<int>& r) { return renderer->clipToRectangleList (r); }
void LayoutRecorder::excludeClipRectangle (const juce::Rectangle<int>& r) { renderer->excludeClipRectangle (r); }
void LayoutRecorder::clipToPath (const juce::Path& p, const juce::AffineTransform& t) { renderer->clipToPath (p, t); }
void LayoutRecorder::clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) { renderer->clipToImageAlpha (i, t); }
bool LayoutRecorder::clipRegionIntersects (const juce::Rectangle<int>& r) { return renderer->clipRegionIntersects (r); }
juce::Rectangle<int> LayoutRecorder::getClipBounds() const { return renderer->getClipBounds(); }
bool LayoutRecorder::isClipEmpty() const { return renderer->isClipEmpty(); }

void LayoutRecorder::saveState()
{
    renderer->saveState();
    savedTransforms.push_back (transform);
}

void LayoutRecorder::restoreState()
{
    renderer->restoreState();

    if (! savedTransforms.empty())
    {
        transform = savedTransforms.back();
        savedTransforms.pop_back();
    }
}

void LayoutRecorder::beginTransparencyLayer (float opacity) { renderer->beginTransparencyLayer (opacity); }
void LayoutRecorder::endTransparencyLayer() { renderer->endTransparencyLayer(); }
void LayoutRecorder::setFill (const juce::FillType& f) { renderer->setFill (f); }
void LayoutRecorder::setOpacity (float o) { renderer->setOpacity (o); }
void LayoutRecorder::setInterpolationQuality (juce::Graphics::ResamplingQuality q) { renderer->setInterpolationQuality (q); }
void LayoutRecorder::fillRect (const juce::Rectangle<int>& r, bool replace) { endText(); renderer->fillRect (r, replace); }
void LayoutRecorder::fillRect (const juce::Rectangle<float>& r) { endText(); renderer->fillRect (r); }
void LayoutRecorder::fillRectList (const juce::RectangleList<float>& r) { endText(); renderer->fillRectList (r); }
void LayoutRecorder::fillPath (const juce::Path& p, const juce::AffineTransform& t) { endText(); renderer->fillPath (p, t); }
void LayoutRecorder::drawImage (const juce::Image& i, const juce::AffineTransform& t) { endText(); renderer->drawImage (i, t); }
void LayoutRecorder::drawLine (const juce::Line<float>& l) { endText(); renderer->drawLine (l); }
void LayoutRecorder::setFont (const juce::Font& f) { renderer->setFont (f); }
const juce::Font& LayoutRecorder::getFont() { return renderer->getFont(); }

void LayoutRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    renderer->drawGlyph (glyphNumber, t);

    const auto& font = renderer->getFont();
    auto typeface = font.getTypefacePtr();

    if (typeface == nullptr)
        return;

    const float height = font.getHeight();
    const auto toImage = juce::AffineTransform::scale (height * font.getHorizontalScale(), height).followedBy (t).followedBy (transform);
    juce::Path outline;
    typeface->getOutlineForGlyph (glyphNumber, outline);

    const auto origin = juce::Point<float>().transformedBy (t.followedBy (transform));
    const float baseline = origin.y;
    const float scaledHeight = height * std::sqrt (std::abs (transform.getDeterminant()));

    // A space has no ink; it only moves the pen.
    const auto ink = outline.isEmpty() ? juce::Rectangle<float> (origin.x, origin.y, 0.0f, 0.0f)
                                       : outline.getBoundsTransformed (toImage);

    const bool continues = textOpen && std::abs (baseline - lastBaseline) < 0.01f && std::abs (scaledHeight - lastFontHeight) < 0.01f
                           && origin.x >= lastAdvanceEnd - 0.3f * scaledHeight;

    const auto clip = globalClip();

    if (! continues)
    {
        texts.push_back ({});
        texts.back().firstGlyph = (int) glyphs.size();
        texts.back().clip = clip;
        texts.back().fontHeight = scaledHeight;
    }

    auto& text = texts.back();
    glyphs.push_back ({ ink, clip, glyphNumber, (int) texts.size() - 1 });
    text.ink = text.numGlyphs == 0 || text.ink.isEmpty() ? ink : (ink.isEmpty() ? text.ink : text.ink.getUnion (ink));
    ++text.numGlyphs;

    auto& characters = charactersByTypeface[typeface.get()];

    if (characters.empty())
    {
        juce::String ascii;
        for (juce::juce_wchar c = 33; c < 127; ++c)
            ascii += juce::String::charToString (c);

        juce::Array<int> numbers;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (ascii, numbers, offsets);

        for (int i = 0; i < numbers.size() && i < ascii.length(); ++i)
            characters.emplace (numbers[i], ascii[i]);
    }

    const auto character = characters.find (glyphNumber);
    text.characters += character != characters.end() ? juce::String::charToString (character->second)
                                                     : juce::String (outline.isEmpty() ? " " : "?");
    const auto dotEntry = std::find_if (characters.begin(), characters.end(), [] (const auto& e) { return e.second == '.'; });
    const int dot = dotEntry != characters.end() ? dotEntry->first : -1;
    text.endsInEllipsis = text.numGlyphs >= 3 && glyphNumber == dot && glyphs[glyphs.size() - 2].glyphNumber == dot
                          && glyphs[glyphs.size() - 3].glyphNumber == dot;

    textOpen = true;
    lastBaseline = baseline;
    lastFontHeight = scaledHeight;
    lastAdvanceEnd = std::max (ink.getRight(), origin.x + 0.2f * scaledHeight);
}

namespace
{
    bool isControl (const juce::Component& c)
    {
        return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr
               || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
    }

    void collectControls (juce::Component& root, juce::Component& c, float scale,
                          std::vector<std::pair<juce::String, juce::Rectangle<float>>>& controls)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
                continue;

            if (isControl (*child))
            {
                const auto bounds = root.getLocalArea (child, child->getLocalBounds()).toFloat() * scale;
                const auto* button = dynamic_cast<const juce::Button*> (child);
                controls.push_back ({ button != nullptr ? button->getButtonText() : child->getName(), bounds });
            }

            collectControls (root, *child, scale, controls);
        }
    }

    /** A visible component in the order of painting (a parent before its children, a
        child before its later siblings), with how far its subtree reaches in that order. */
    struct Painted
    {
        juce::String name;
        juce::Rectangle<float> bounds;   // in the image's pixels
        bool covers = false;             // a control or an opaque component: what lies under it is not seen
        size_t lastDescendant = 0;
    };

    void collectPainted (juce::Component& root, juce::Component& c, float scale, std::vector<Painted>& painted)
    {
        const size_t index = painted.size();
        const auto* button = dynamic_cast<const juce::Button*> (&c);
        const auto name = button != nullptr ? "control \"" + button->getButtonText() + "\""
                        : isControl (c)     ? "control \"" + c.getName() + "\""
                                            : "pane " + root.getLocalArea (&c, c.getLocalBounds()).toString();
        painted.push_back ({ name, root.getLocalArea (&c, c.getLocalBounds()).toFloat() * scale,
                             &c != &root && (isControl (c) || c.isOpaque()), index });

        for (auto* child : c.getChildren())
            if (child->isVisible() && child->getWidth() > 0 && child->getHeight() > 0)
                collectPainted (root, *child, scale, painted);

        painted[index].lastDescendant = painted.size() - 1;
    }

    /** How far two boxes overlap, as the smaller of the overlap's sides. */
    float overlapOf (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        const auto o = a.getIntersection (b);
        return o.isEmpty() ? 0.0f : std::min (o.getWidth(), o.getHeight());
    }
}

std::vector<juce::String> LayoutRecorder::findProblems (juce::Component& root, float scale) const
{
    std::vector<juce::String> problems;
    const float tolerance = 0.75f * scale;
    const auto describe = [scale] (const Text& t)
    {
        return "\"" + t.characters + "\" at " + (t.ink / scale).toNearestInt().toString();
    };

    for (const auto& text : texts)
    {
        if (text.endsInEllipsis)
            problems.push_back (describe (text) + " is shortened with \"...\"");

        if (text.fontHeight < (minFontPx - 0.05f) * scale)
            problems.push_back (describe (text) + " is set in a font under " + juce::String (minFontPx, 0) + " px");

        for (int i = text.firstGlyph; i < text.firstGlyph + text.numGlyphs; ++i)
        {
            const auto& g = glyphs[(size_t) i];

            if (! g.ink.isEmpty() && ! g.clip.toFloat().expanded (tolerance).contains (g.ink))
            {
                problems.push_back (describe (text) + " is cut by its clip " + g.clip.toString());
                break;
            }
        }
    }

    // Text against text, glyph by glyph: two texts whose boxes meet may still leave each other readable.
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b)
        {
            if (overlapOf (texts[a].ink, texts[b].ink) <= tolerance)
                continue;

            bool clash = false;

            for (int i = texts[a].firstGlyph; i < texts[a].firstGlyph + texts[a].numGlyphs && ! clash; ++i)
                for (int j = texts[b].firstGlyph; j < texts[b].firstGlyph + texts[b].numGlyphs && ! clash; ++j)
                    clash = overlapOf (glyphs[(size_t) i].ink.getIntersection (glyphs[(size_t) i].clip.toFloat()),
                                       glyphs[(size_t) j].ink.getIntersection (glyphs[(size_t) j].clip.toFloat())) > tolerance;

            if (clash)
                problems.push_back (describe (texts[a]) + " overlaps " + describe (texts[b]));
        }

    // Text under a control or an opaque component painted after the one that drew it
    // (the last in painting order whose bounds hold the text's clip) is hidden, wholly
    // or in fragments, whatever its clip.
    std::vector<Painted> painted;
    collectPainted (root, root, scale, painted);

    for (const auto& text : texts)
    {
        size_t painter = 0;

        for (size_t i = 0; i < painted.size(); ++i)
            if (painted[i].bounds.expanded (1.0f).contains (text.clip.toFloat()))
                painter = i;

        for (size_t i = painter + 1; i < painted.size(); ++i)
        {
            if (! painted[i].covers)
                continue;

            bool hidden = false;

            for (int k = text.firstGlyph; k < text.firstGlyph + text.numGlyphs && ! hidden; ++k)
                hidden = overlapOf (glyphs[(size_t) k].ink.getIntersection (glyphs[(size_t) k].clip.toFloat()), painted[i].bounds) > tolerance;

            if (hidden)
                problems.push_back (describe (text) + " is hidden under the " + painted[i].name + ", painted after it");
        }
    }

    std::vector<std::pair<juce::String, juce::Rectangle<float>>> controls;
    collectControls (root, root, scale, controls);

    for (const auto& text : texts)
        for (const auto& [name, bounds] : controls)
        {
            // A control's own painting is clipped to it; anything drawn with a wider clip is
            // someone else's (under it, it was reported hidden above).
            if (bounds.expanded (1.0f).contains (text.clip.toFloat())
                || std::any_of (problems.begin(), problems.end(), [&] (const juce::String& p)
                                { return p.startsWith ("\"" + text.characters + "\"") && p.contains (" is hidden under the control \"" + name + "\""); }))
                continue;

            bool covered = false;

            for (int i = text.firstGlyph; i < text.firstGlyph + text.numGlyphs && ! covered; ++i)
                covered = overlapOf (glyphs[(size_t) i].ink.getIntersection (glyphs[(size_t) i].clip.toFloat()), bounds) > tolerance;

            if (covered)
                problems.push_back (describe (text) + " lies under the control \"" + name + "\" at " + (bounds / scale).toNearestInt().toString());
        }

    return problems;
}
