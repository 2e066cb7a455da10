#include "TextStamps.h"
#include "CachedLayer.h"

TextStamps::TextStamps (int capacity)
{
    stamps.resize ((size_t) std::max (capacity, 1));
}

void TextStamps::draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font,
                       juce::Colour colour, juce::Justification justification)
{
    if (box.isEmpty() || text.isEmpty())
        return;

    const auto drawGlyphs = [&]
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (box);
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, box, justification, true);
        g.setColour (juce::Colours::black);
    };

    if (drawDirectly)
    {
        drawGlyphs();
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float fontHeight = font.getHeight();
    const int fontStyle = font.getStyleFlags();
    const auto argb = colour.getARGB();
    const auto matches = [&] (const Stamp& s)
    {
        return s.width == box.getWidth() && s.height == box.getHeight() && s.fontHeight == fontHeight && s.fontStyle == fontStyle
               && s.argb == argb && s.scale == scale && s.justification == justification.getFlags() && s.text == text
               && s.typefaceName == font.getTypefaceName();
    };

    ++useClock;
    auto* stamp = &stamps.front();

    for (auto& s : stamps)
    {
        if (s.width > 0 && matches (s))
        {
            stamp = &s;
            break;
        }

        if (s.lastUse < stamp->lastUse)
            stamp = &s;
    }

    // A text seen for the first time is drawn as glyphs and only remembered: a readout
    // that changes with every frame would cost an image per frame. Seen again, it is
    // rendered into its image.
    if (! matches (*stamp))
    {
        stamp->text = text;
        stamp->typefaceName = font.getTypefaceName();
        stamp->fontHeight = fontHeight;
        stamp->fontStyle = fontStyle;
        stamp->argb = argb;
        stamp->scale = scale;
        stamp->width = box.getWidth();
        stamp->height = box.getHeight();
        stamp->justification = justification.getFlags();
        stamp->rendered = false;
        stamp->lastUse = useClock;
        drawGlyphs();
        return;
    }

    if (! stamp->rendered || ! stamp->image.isValid())
    {
        const int imageWidth = std::max (1, juce::roundToInt ((float) box.getWidth() * scale));
        const int imageHeight = std::max (1, juce::roundToInt ((float) box.getHeight() * scale));

        if (stamp->image.isValid() && stamp->image.getWidth() == imageWidth && stamp->image.getHeight() == imageHeight)
            stamp->image.clear (stamp->image.getBounds());
        else
            stamp->image = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());

        {
            juce::Graphics layer (stamp->image);
            layer.addTransform (juce::AffineTransform::scale (scale));
            layer.setFont (font);
            layer.setColour (colour);
            layer.drawText (text, juce::Rectangle<int> (box.getWidth(), box.getHeight()), justification, true);
        }

        // A text fills a fraction of its box: only the part with ink is composited.
        const juce::Image::BitmapData pixels (stamp->image, juce::Image::BitmapData::readOnly);
        int left = pixels.width, right = 0, top = pixels.height, bottom = 0;

        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* row = pixels.getLinePointer (y);

            for (int x = 0; x < pixels.width; ++x)
                if (row[x * pixels.pixelStride + juce::PixelARGB::indexA] != 0)
                {
                    left = std::min (left, x);
                    right = std::max (right, x + 1);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y + 1);
                }
        }

        stamp->inkOffset = { left, top };
        stamp->inked = left < right ? stamp->image.getClippedImage ({ left, top, right - left, bottom - top }) : juce::Image();
        stamp->rendered = true;
        ++renderCount;
    }

    stamp->lastUse = useClock;

    if (stamp->image.getWidth() != box.getWidth() || stamp->image.getHeight() != box.getHeight())
    {
        CachedLayer::drawOver (g, stamp->image, box);
        return;
    }

    g.setColour (juce::Colours::black);   // images are drawn with the current colour's opacity

    if (stamp->inked.isValid())
        g.drawImageAt (stamp->inked, box.getX() + stamp->inkOffset.x, box.getY() + stamp->inkOffset.y);
}
