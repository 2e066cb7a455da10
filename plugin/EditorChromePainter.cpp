#include "EditorChromePainter.h"

#include "KorvelLookAndFeel.h"

#include <BinaryData.h>

namespace
{
    juce::Image loadLogo (const void* data, int size, juce::uint32 tint)
    {
        const auto image = juce::ImageCache::getFromMemory (data, size);
        return image.isValid() ? EditorChromePainter::recolourForDarkTheme (image, juce::Colour (tint)) : juce::Image();
    }

    /** k x the scale factor, truncated to whole pixels. */
    int px (const EditorChromePainter::Areas& areas, int k) noexcept { return (int) ((float) k * areas.scale); }

    /** Scaling a logo down resamples the whole source image; the result is kept per size. */
    void drawCachedImage (juce::Graphics& g, CachedLayer& layer, const juce::Image& image, juce::Rectangle<float> area, float opacity)
    {
        const auto cell = area.getSmallestIntegerContainer();
        layer.draw (g, cell, [&image, area, cell, opacity] (juce::Graphics& l)
        {
            l.setOpacity (opacity);
            l.drawImage (image, area - cell.getPosition().toFloat(), juce::RectanglePlacement::centred);
        });
    }
}

EditorChromePainter::EditorChromePainter()
    : productLogo (loadLogo (BinaryData::ProductLogo_png, BinaryData::ProductLogo_pngSize, KorvelLookAndFeel::productLogoTintArgb)),
      makerLogo (loadLogo (BinaryData::MakerLogo_png, BinaryData::MakerLogo_pngSize, KorvelLookAndFeel::makerLogoTintArgb))
{
}

void EditorChromePainter::sizeChanged()
{
    productLogoLayer.invalidate();
    makerLogoLayer.invalidate();
}

void EditorChromePainter::paintChrome (juce::Graphics& g, int width, const Areas& areas, const std::vector<juce::Rectangle<int>>& panes)
{
    const juce::Colour fill (KorvelLookAndFeel::stripFillArgb);
    const juce::Colour lines (KorvelLookAndFeel::frameArgb);
    const auto& header = areas.header;
    const auto& strip = areas.healthStrip;

    g.fillAll (juce::Colour (KorvelLookAndFeel::windowBackgroundArgb));

    g.setColour (fill);
    g.fillRect (header);
    g.setColour (lines);
    if (width >= 1)
        g.fillRect (0, header.getBottom(), width, 1);

    if (productLogo.isValid() && productLogo.getWidth() >= 1 && productLogo.getHeight() >= 1)
    {
        const auto h = (float) std::max (0, header.getHeight() - 2 * px (areas, 6));
        const auto w = (float) productLogo.getWidth() / (float) productLogo.getHeight() * h;
        drawCachedImage (g, productLogoLayer, productLogo, { (float) (header.getX() + px (areas, 10)), (float) (header.getY() + px (areas, 6)), w, h }, 1.0f);
    }
    else
    {
        g.setColour (KorvelLookAndFeel::accent);
        g.setFont (juce::Font (14.0f * areas.textScale(), juce::Font::bold));
        g.drawText (titleText, juce::Rectangle<int> (header.getX() + px (areas, 10), header.getY(),
                                                     std::max (0, header.getWidth() - 2 * px (areas, 10)), header.getHeight()),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (fill);
    g.fillRect (strip);
    g.setColour (lines);
    if (width >= 1)
        g.fillRect (0, strip.getY(), width, 1);

    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x66));
    g.setFont (juce::Font (std::max (9.0f * areas.textScale(), 8.0f), juce::Font::plain));   // readable in the smallest window too
    g.drawText (versionText, juce::Rectangle<int> (areas.makerLogo.getX() - px (areas, 52), strip.getY(), px (areas, 48), strip.getHeight()),
                juce::Justification::centredRight, true);

    if (makerLogo.isValid())
    {
        const auto h = (float) std::max (0, strip.getHeight() - 2 * px (areas, 3));
        const auto w = (float) makerLogo.getWidth() / (float) makerLogo.getHeight() * h;
        const auto right = (float) areas.makerLogo.getRight();
        drawCachedImage (g, makerLogoLayer, makerLogo, { right - w, (float) (strip.getY() + px (areas, 3)), w, h }, 0.85f);
    }

    g.setColour (lines);

    for (const auto& pane : panes)
        g.drawRoundedRectangle (pane.expanded (1).toFloat(), 5.0f, 1.0f);
}

int EditorChromePainter::logoRight (const Areas& areas) const
{
    const auto& header = areas.header;
    const int left = header.getX() + px (areas, 10);

    if (productLogo.isValid() && productLogo.getWidth() >= 1 && productLogo.getHeight() >= 1)
    {
        const auto h = (float) std::max (0, header.getHeight() - 2 * px (areas, 6));
        return left + (int) std::ceil ((float) productLogo.getWidth() / (float) productLogo.getHeight() * h);
    }

    const juce::Font titleFont (14.0f * areas.textScale(), juce::Font::bold);
    return left + (int) std::ceil (titleFont.getStringWidthFloat (titleText));
}

EditorChromePainter::FrozenNotice EditorChromePainter::frozenNoticeFor (const Areas& areas) const
{
    constexpr float smallestPx = 8.0f;
    const int margin = std::max (2, px (areas, 4));
    const int left = logoRight (areas) + margin;
    const int right = areas.header.getRight() - margin;
    const float preferred = 10.0f * areas.textScale();

    // Over the FREEZE button, in the header's margin above the buttons.
    const int above = areas.freezeButton.getY() - areas.header.getY();
    const float aboveHeight = std::min (preferred, 0.8f * (float) above);

    if (aboveHeight >= smallestPx && right > left)
    {
        const juce::Font font (aboveHeight, juce::Font::bold);
        const int width = std::min ((int) std::ceil (font.getStringWidthFloat (frozenText)) + 2, right - left);
        const int x = juce::jlimit (left, std::max (left, right - width), areas.freezeButton.getCentreX() - width / 2);
        return { { x, areas.header.getY(), width, above }, aboveHeight, false };
    }

    // Between the logo and the first button, on two lines, as large as fits.
    const auto gap = juce::Rectangle<int> (left, areas.header.getY(), std::max (0, areas.firstButton.getX() - margin - left),
                                           areas.header.getHeight());

    // As large as the strip's readout at least, which keeps 9 px in the smallest window.
    for (float h = std::max (preferred, 9.0f); h >= smallestPx; h -= 0.5f)
    {
        const juce::Font font (h, juce::Font::bold);
        const float lineWidth = std::max (font.getStringWidthFloat (frozenLines[0]), font.getStringWidthFloat (frozenLines[1]));

        if (lineWidth + 2.0f <= (float) gap.getWidth() && 2.0f * font.getHeight() <= (float) gap.getHeight())
            return { gap, h, true };
    }

    return {};
}

void EditorChromePainter::paintFrozenNotice (juce::Graphics& g, const Areas& areas) const
{
    const auto notice = frozenNoticeFor (areas);

    if (notice.box.isEmpty())
        return;

    const juce::Font font (notice.fontHeight, juce::Font::bold);
    g.setColour (juce::Colours::orange.withAlpha ((juce::uint8) 0xE6));
    g.setFont (font);

    if (! notice.twoLines)
    {
        g.drawText (frozenText, notice.box, juce::Justification::centred, false);
        return;
    }

    const int lineHeight = (int) std::ceil (font.getHeight());
    auto lines = notice.box.withSizeKeepingCentre (notice.box.getWidth(), 2 * lineHeight);
    g.drawText (frozenLines[0], lines.removeFromTop (lineHeight), juce::Justification::centred, false);
    g.drawText (frozenLines[1], lines, juce::Justification::centred, false);
}

void EditorChromePainter::paintStripState (juce::Graphics& g, const Areas& areas, Severity severity, int instances)
{
    const auto colour = KorvelLookAndFeel::severityColour (severity);
    const auto r = (float) px (areas, 7);
    const auto& click = areas.healthClick;
    const auto centre = juce::Point<float> ((float) click.getX() + 0.6f * r, (float) (click.getY() + click.getHeight() / 2));
    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (r, r).withCentre (centre));

    if (instances > 1)
    {
        g.setColour (KorvelLookAndFeel::accent.withAlpha ((juce::uint8) 0xD9));
        g.setFont (juce::Font (9.0f * areas.textScale(), juce::Font::bold));
        g.drawText (juce::String (instances) + " INST", areas.instancesBadge, juce::Justification::centredRight, true);
    }
}

juce::Image EditorChromePainter::recolourForDarkTheme (const juce::Image& source, juce::Colour tint)
{
    constexpr int height = 256;

    if (! source.isValid() || source.getWidth() < 1 || source.getHeight() < 1)
        return {};

    const int width = std::max (1, juce::roundToInt ((double) source.getWidth() * height / source.getHeight()));
    const auto scaled = source.rescaled (width, height, juce::Graphics::highResamplingQuality);

    juce::Image result (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData from (scaled, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (result, juce::Image::BitmapData::writeOnly);
    const bool hasAlpha = scaled.getFormat() != juce::Image::RGB;

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto alpha = hasAlpha ? (juce::uint32) from.getPixelColour (x, y).getAlpha() : 255u;
            const auto premultiply = [alpha] (juce::uint8 channel)
            {
                return alpha == 255u ? channel : (juce::uint8) ((alpha * channel + 127u) >> 8);
            };

            // The destination stores premultiplied ARGB.
            reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (x, y))
                ->setARGB ((juce::uint8) alpha, premultiply (tint.getRed()), premultiply (tint.getGreen()), premultiply (tint.getBlue()));
        }
    }

    return result;
}
