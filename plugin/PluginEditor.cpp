#include "PluginEditor.h"

#include <BinaryData.h>

namespace
{
    constexpr const char* healthTooltip = "Mix Health \xe2\x80\x94 click for the full feed of findings";
    constexpr const char* averagingTexts[3] = { "AVG: FAST", "AVG: MED", "AVG: SLOW" };

    juce::Image loadLogo (const void* data, int size, juce::uint32 tint)
    {
        const auto image = juce::ImageCache::getFromMemory (data, size);
        return image.isValid() ? NimbrelAudioProcessorEditor::recolourForDarkTheme (image, juce::Colour (tint)) : juce::Image();
    }
}

NimbrelAudioProcessorEditor::NimbrelAudioProcessorEditor (NimbrelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    setLookAndFeel (&lookAndFeel);

    waveform = std::make_unique<WaveformComponent> (audioProcessor.waveformBuffer);
    addAndMakeVisible (*waveform);

    struct ButtonSetup { juce::TextButton& button; const char* tooltip; std::function<void()> action; };
    const ButtonSetup buttons[] = {
        { freezeButton, "Pause all displays (analysis keeps running)", [this] { toggleFreeze(); } },
        { resetButton, "Reset integrated loudness, peak holds and spectrum peaks", [this] { resetMeasurements(); } },
        { avgButton, "Cycle spectrum averaging: Fast / Medium / Slow", [this] { cycleAveraging(); } },
        { holdButton, "Peak hold duration: spectrum peaks (and their frequency tags) are held for this long before decaying",
          [this] { cyclePeakHold(); } },
        { windowButton, "Cycle waveform time window: 2s / 5s / 10s", [this] { cycleTimeWindow(); } },
        { presetButton, "Presets bundle the loudness target and analysis workflow (waveform window, vectorscope view, "
                        "spectrum averaging/hold) for a context: streaming, broadcast, podcast, club. Also lets you "
                        "save/load your own.", [] {} },
    };

    freezeButton.setClickingTogglesState (true);

    for (const auto& setup : buttons)
    {
        setup.button.setTooltip (setup.tooltip);
        setup.button.onClick = setup.action;
        addAndMakeVisible (setup.button);
    }

    healthLabel.setText ("Mix health: OK", juce::dontSendNotification);
    healthLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    healthLabel.setJustificationType (juce::Justification::centredLeft);
    healthLabel.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    healthLabel.setInterceptsMouseClicks (false, false);
    healthLabel.setTooltip (juce::String (juce::CharPointer_UTF8 (healthTooltip)));
    addAndMakeVisible (healthLabel);

    productLogo = loadLogo (BinaryData::ProductLogo_png, BinaryData::ProductLogo_pngSize, KorvelLookAndFeel::productLogoTintArgb);
    makerLogo = loadLogo (BinaryData::MakerLogo_png, BinaryData::MakerLogo_pngSize, KorvelLookAndFeel::makerLogoTintArgb);

    initialised = true;

    setSize (designWidth, designHeight);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    if (waveform != nullptr)
        startTimerHz (60);
}

NimbrelAudioProcessorEditor::~NimbrelAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
    waveform.reset();
}

juce::TextButton& NimbrelAudioProcessorEditor::getButton (EditorLayout::Button button) noexcept
{
    juce::TextButton* all[] = { &presetButton, &freezeButton, &resetButton, &avgButton, &holdButton, &windowButton };
    return *all[button];
}

void NimbrelAudioProcessorEditor::timerCallback()
{
    if (! initialised)
        return;

    if (waveform != nullptr && ! displayFrozen)
        waveform->refresh();
}

void NimbrelAudioProcessorEditor::setButtonText (juce::TextButton& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText (text);
}

void NimbrelAudioProcessorEditor::toggleFreeze()
{
    displayFrozen = freezeButton.getToggleState();
    repaint();
}

void NimbrelAudioProcessorEditor::resetMeasurements()
{
    audioProcessor.loudnessAnalyzer.resetIntegration();
    audioProcessor.spectrumAnalyzer.resetPeakHold();
    audioProcessor.spectrumAnalyzer.resetAverage();
}

void NimbrelAudioProcessorEditor::cycleAveraging()
{
    const int oldMode = audioProcessor.spectrumAnalyzer.averagingMode.load();
    const int newMode = oldMode == 0 ? 1 : (oldMode == 1 ? 2 : 0);
    audioProcessor.spectrumAnalyzer.setAveragingMode (newMode);
    setButtonText (avgButton, averagingTexts[newMode]);
}

void NimbrelAudioProcessorEditor::cyclePeakHold()
{
    holdIndex = (holdIndex + 1) % 4;
    audioProcessor.spectrumAnalyzer.peakHoldSeconds.store ((float) std::min (holdTimes[holdIndex], 30));
    setButtonText (holdButton, "HOLD: " + juce::String (holdTimes[holdIndex]) + "S");
}

void NimbrelAudioProcessorEditor::cycleTimeWindow()
{
    windowIndex = (windowIndex + 1) % 3;
    audioProcessor.waveformBuffer.setTimeWindow ((float) windows[windowIndex]);
    setButtonText (windowButton, "WIN: " + juce::String (windows[windowIndex]) + "S");
}

void NimbrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (KorvelLookAndFeel::windowBackgroundArgb));

    if (! initialised)
        return;

    g.setColour (juce::Colour (KorvelLookAndFeel::stripFillArgb));
    g.fillRect (headerArea);
    g.fillRect (healthStripArea.withLeft (0).withRight (getWidth()));
}

void NimbrelAudioProcessorEditor::resized()
{
    if (! initialised || getWidth() < 1 || getHeight() < 1)
        return;

    std::optional<float> makerAspect;

    if (makerLogo.isValid())
        makerAspect = (float) makerLogo.getWidth() / (float) makerLogo.getHeight();

    const auto layout = EditorLayout::compute (getWidth(), getHeight(), makerAspect);

    headerArea = layout.header;
    healthStripArea = layout.healthStrip;
    makerLogoArea = layout.makerLogo;
    healthClickArea = layout.healthClick;
    instancesBadgeArea = layout.instancesBadge;

    for (int b = 0; b < EditorLayout::numButtons; ++b)
        getButton ((EditorLayout::Button) b).setBounds (layout.buttons[(size_t) b]);

    healthLabel.setBounds (layout.healthLabel);
    healthLabel.setFont (juce::Font (layout.healthFontHeight, juce::Font::plain));

    if (waveform != nullptr && layout.cells[EditorLayout::waveform].has_value())
        waveform->setBounds (*layout.cells[EditorLayout::waveform]);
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
