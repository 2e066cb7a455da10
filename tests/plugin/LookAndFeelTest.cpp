/*
 * Checks the look and feel's colour table, how it paints and sizes button text, the dark-theme
 * recolouring of chrome images, and the about box layout. Buttons are painted offscreen over
 * black, so that the blended pixels on their edges can be computed. recolourForDarkTheme is probed
 * for its output size and its per-pixel alpha across ARGB, RGB, single-channel and empty sources.
 */
#include "plugin/AboutComponent.h"
#include "plugin/KorvelLookAndFeel.h"
#include "plugin/PluginEditor.h"

#include <limits>

#include <gtest/gtest.h>

#include <regex>

namespace
{
    /** Paints a 60 x 24 button over black and returns the picture. */
    juce::Image paintButton (KorvelLookAndFeel& lookAndFeel, bool toggled, juce::Button::ButtonState state)
    {
        juce::TextButton button;   // no text: only the background is drawn
        // The look and feel is detached again before returning, so the button never outlives it
        // while still pointing at it.
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, 60, 24);
        button.setClickingTogglesState (true);
        button.setToggleState (toggled, juce::dontSendNotification);
        button.setState (state);

        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // false paints the button with its own alpha level applied.
        button.paintEntireComponent (g, false);
        button.setLookAndFeel (nullptr);
        return image;
    }

    // Only the colour channels are compared; alpha is left out.
    void expectNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* where)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << where;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << where;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << where;
    }
}

TEST (KorvelLookAndFeel, ColourTable)
{
    KorvelLookAndFeel lookAndFeel;

    EXPECT_EQ (KorvelLookAndFeel::accent.getARGB(), 0xFF4DD0C4u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF1C1C22u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xFF4DD0C4u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::textColourOffId).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::textColourOnId).getARGB(), 0xFF0B0B0Bu);
    // The tooltip background is almost opaque (alpha 0xF5), and its outline is the accent at half
    // alpha.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId).getARGB(), 0xF51C1C22u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::outlineColourId).getARGB(), 0x804DD0C4u);
}

//  Fill sampled inside the rounded rectangle, outline on its top edge:
//    +------------------+   <- row 0: outline
//    |  x (fill, 30,12) |
//    +------------------+
TEST (KorvelLookAndFeel, ButtonFillsAndOutlines)
{
    KorvelLookAndFeel lookAndFeel;
    const auto accent = KorvelLookAndFeel::accent;
    const auto black = juce::Colours::black;

    struct Case { const char* name; bool toggled; juce::Button::ButtonState state; juce::Colour fill; juce::Colour outline; };
    const Case cases[] = {
        { "at rest", false, juce::Button::buttonNormal, juce::Colour (0xFF1C1C22), accent.withAlpha ((juce::uint8) 0x66) },
        { "hovered", false, juce::Button::buttonOver, juce::Colour (0xFF1C1C22).brighter (0.1f), accent.withAlpha ((juce::uint8) 0x66) },
        { "toggled", true, juce::Button::buttonNormal, accent, accent },
        { "toggled and pressed", true, juce::Button::buttonDown, accent.brighter (0.2f), accent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = paintButton (lookAndFeel, c.toggled, c.state);
        EXPECT_EQ (image.getPixelAt (30, 12).getARGB(), c.fill.getARGB());
        // Row 0 is half covered by the fill (which starts at y = 0.5) and wholly by
        // the 1-pixel outline centred on y = 0.5.
        const auto edge = black.overlaidWith (c.fill.withMultipliedAlpha (0.5f)).overlaidWith (c.outline);
        expectNear (image.getPixelAt (30, 0), edge, 3, "outline");
    }

    // Brightening keeps alpha and maps c to 255 - (255 - c) / 1.2.
    EXPECT_EQ (accent.brighter (0.2f).getRed(), (juce::uint8) (255 - (255 - 0x4D) / 1.2f));
}

TEST (KorvelLookAndFeel, ButtonFontHeight)
{
    KorvelLookAndFeel lookAndFeel;
    juce::TextButton button;

    // The expected heights fit min (0.55 h, 11 × max (uiScale, h / 24)). At scale 1, h 24 gives
    // min (13.2, 11) = 11, h 16 gives 8.8, and h 43 gives 11 × 43 / 24, about 19.7. At scale 2, h
    // 43 gives min (23.65, 22) = 22.
    const auto tall = lookAndFeel.getTextButtonFont (button, 24);
    EXPECT_FLOAT_EQ (tall.getHeight(), 11.0f);
    EXPECT_TRUE (tall.isBold());
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 16).getHeight(), 8.8f);
    // The header's buttons in a larger window: the text grows with them.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 43).getHeight(), 11.0f * 43.0f / 24.0f);

    // With the window's texts at twice their design size the cap is 22 px; a short
    // button still keeps its text within 0.55 x its height.
    lookAndFeel.setUiScale (2.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 43).getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 16).getHeight(), 8.8f);
    // A NaN scale is not kept: the scale reads back as 1.
    lookAndFeel.setUiScale (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (lookAndFeel.getUiScale(), 1.0f);
}

TEST (RecolourForDarkTheme, SilhouetteInTheTint)
{
    const juce::Colour tint (0xFFD9E6E4);

    // Opaque ARGB, 256 high: exact tint everywhere; a 128-alpha band premultiplied.
    juce::Image source (juce::Image::ARGB, 100, 256, true);
    // Top half opaque red; bottom-left quarter blue at alpha 128; bottom-right left transparent.
    source.clear ({ 0, 0, 100, 128 }, juce::Colours::red);
    source.clear ({ 0, 128, 50, 128 }, juce::Colours::blue.withAlpha ((juce::uint8) 128));

    // The output keeps each source pixel's alpha and replaces its colour with the tint.
    const auto result = EditorChromePainter::recolourForDarkTheme (source, tint);
    ASSERT_EQ (result.getHeight(), 256);
    ASSERT_EQ (result.getWidth(), 100);
    EXPECT_EQ (result.getPixelAt (10, 10).getARGB(), tint.getARGB());

    const juce::Image::BitmapData data (result, juce::Image::BitmapData::readOnly);
    // The raw pixel is read because getPixelAt returns an unpremultiplied colour. The stored red
    // is premultiplied: (128 × 0xD9 + 127) >> 8 = 108.
    const auto* halfPixel = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (10, 200));
    EXPECT_EQ (halfPixel->getAlpha(), 128);
    EXPECT_EQ (halfPixel->getRed(), (128 * 0xD9 + 127) >> 8);
    EXPECT_EQ (halfPixel->getGreen(), (128 * 0xE6 + 127) >> 8);
    const auto* clearPixel = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (80, 200));
    // A fully transparent source pixel stays all zero.
    EXPECT_EQ (clearPixel->getNativeARGB(), 0u);
}

TEST (RecolourForDarkTheme, SourcesWithoutAlphaAndOtherSizes)
{
    const juce::Colour tint (0xFF9FB5B2);

    // An RGB source has no alpha, so every output pixel is the opaque tint. It is scaled to 256
    // high at the same aspect ratio: 300 × 256 / 100 = 768 wide.
    juce::Image rgb (juce::Image::RGB, 300, 100, true);
    const auto solid = EditorChromePainter::recolourForDarkTheme (rgb, tint);
    ASSERT_EQ (solid.getHeight(), 256);
    EXPECT_EQ (solid.getWidth(), 768);   // 300 x 256 / 100
    EXPECT_EQ (solid.getPixelAt (0, 0).getARGB(), tint.getARGB());
    EXPECT_EQ (solid.getPixelAt (767, 255).getARGB(), tint.getARGB());

    // In the single-channel mask, the white left half gives the opaque tint and the cleared right
    // half stays transparent.
    juce::Image mask (juce::Image::SingleChannel, 64, 256, true);
    mask.clear ({ 0, 0, 32, 256 }, juce::Colours::white);
    const auto fromMask = EditorChromePainter::recolourForDarkTheme (mask, tint);
    EXPECT_EQ (fromMask.getPixelAt (5, 5).getARGB(), tint.getARGB());
    EXPECT_EQ (fromMask.getPixelAt (60, 5).getAlpha(), 0);

    // An empty image gives an invalid result rather than a tinted one.
    EXPECT_FALSE (EditorChromePainter::recolourForDarkTheme ({}, tint).isValid());
}

TEST (AboutComponent, RowsWithAndWithoutLogo)
{
    // A row range has ink if any of its pixels differs from the about box background.
    const auto hasInk = [] (const juce::Image& image, int top, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() != 0xFF141418u)
                    return true;
        return false;
    };

    // With no logo, the first 16 rows stay empty and the title starts at y 16.
    AboutComponent plain ({});
    const auto withoutLogo = plain.createComponentSnapshot (plain.getLocalBounds());
    EXPECT_EQ (withoutLogo.getPixelAt (0, 0).getARGB(), 0xFF141418u);
    EXPECT_FALSE (hasInk (withoutLogo, 0, 16));
    EXPECT_TRUE (hasInk (withoutLogo, 16, 36));        // title row at y = 16

    // A 2:1 logo: 64 high, 128 wide, centred on the content (x 76 ... 204).
    juce::Image logo (juce::Image::ARGB, 512, 256, true);
    logo.clear (logo.getBounds(), juce::Colours::white);
    AboutComponent withLogo (logo);
    const auto picture = withLogo.createComponentSnapshot (withLogo.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (140, 48).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (picture.getPixelAt (70, 48).getARGB(), 0xFF141418u);
    EXPECT_EQ (picture.getPixelAt (210, 48).getARGB(), 0xFF141418u);
    EXPECT_FALSE (hasInk (picture, 80, 88));          // the 8-pixel gap
    EXPECT_TRUE (hasInk (picture, 88, 108));          // title row after logo and gap

    // The build date must read as a three-letter month, a day padded with a space to two
    // characters, and a four-digit year.
    EXPECT_TRUE (std::regex_match (AboutComponent::getBuildDate().toStdString(), std::regex ("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
        << AboutComponent::getBuildDate();
}
