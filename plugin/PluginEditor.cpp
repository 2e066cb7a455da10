#include "PluginEditor.h"

NimbrelAudioProcessorEditor::NimbrelAudioProcessorEditor (NimbrelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    setSize (designWidth, designHeight);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
}

NimbrelAudioProcessorEditor::~NimbrelAudioProcessorEditor() = default;

void NimbrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}

void NimbrelAudioProcessorEditor::resized()
{
}

juce::Image NimbrelAudioProcessorEditor::recolourForDarkTheme (const juce::Image& source, juce::Colour tint)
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
