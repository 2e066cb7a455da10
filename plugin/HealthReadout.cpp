#include "HealthReadout.h"

#include "KorvelLookAndFeel.h"

void HealthReadout::attach (juce::Component& parent)
{
    label.setText (HealthMonitor::allClearText, juce::dontSendNotification);
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    label.setInterceptsMouseClicks (false, false);
    label.setTooltip (juce::String (juce::CharPointer_UTF8 ("Mix Health \xe2\x80\x94 click for the full feed of findings")));
    parent.addAndMakeVisible (label);
}

void HealthReadout::setBounds (juce::Rectangle<int> area, float fontHeight)
{
    label.setBounds (area);
    label.setFont (juce::Font (fontHeight, juce::Font::plain));
}

void HealthReadout::show (const HealthMonitor& monitor)
{
    const auto text = monitor.getReadoutText();

    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);

    label.setColour (juce::Label::textColourId, KorvelLookAndFeel::severityColour (monitor.getMaxActiveSeverity()));
}

bool HealthReadout::stripChanged (Severity severity, int instances) noexcept
{
    const auto shown = std::make_pair (severity, instances);
    const bool changed = shown != shownStrip;
    shownStrip = shown;
    return changed;
}
