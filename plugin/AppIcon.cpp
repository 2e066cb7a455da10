#include "AppIcon.h"

#include "KorvelLookAndFeel.h"

#include <BinaryData.h>

juce::Image AppIcon::create (int sizePx)
{
    const int size = juce::jmax (1, sizePx);
    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);

    // The same proportions as the installed icons: corner radius 5/32 of the side,
    // the logo 7/8 of the side wide, centred.
    const auto side = (float) size;
    g.setColour (juce::Colour (KorvelLookAndFeel::stripFillArgb));
    g.fillRoundedRectangle (0.0f, 0.0f, side, side, side * 5.0f / 32.0f);

    const auto logo = juce::ImageCache::getFromMemory (BinaryData::ProductLogo_png, BinaryData::ProductLogo_pngSize);

    if (logo.isValid())
    {
        const auto width = side * 7.0f / 8.0f;
        const auto height = width * (float) logo.getHeight() / (float) logo.getWidth();
        const juce::Rectangle<float> area ((side - width) * 0.5f, (side - height) * 0.5f, width, height);

        g.setColour (juce::Colour (KorvelLookAndFeel::productLogoTintArgb));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The logo's alpha is the mask, filled with the current colour.
        g.drawImage (logo, area, juce::RectanglePlacement::stretchToFit, true);
    }

    return icon;
}
