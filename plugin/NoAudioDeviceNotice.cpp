#include "NoAudioDeviceNotice.h"

const char* const NoAudioDeviceNotice::message =
    "No audio device is open: nothing is being analysed. Choose one in Options > Audio/MIDI Settings...";
const char* const NoAudioDeviceNotice::buttonText = "Audio/MIDI Settings...";

NoAudioDeviceNotice::NoAudioDeviceNotice (juce::AudioDeviceManager& deviceManager, juce::ResizableWindow& window,
                                          std::function<void()> onChooseDevice)
    : devices (deviceManager),
      coveredWindow (window),
      chooseButton (buttonText)
{
    setOpaque (true);
    chooseButton.onClick = std::move (onChooseDevice);
    chooseButton.setColour (juce::TextButton::buttonColourId, juce::Colour (fillArgb).brighter (0.3f));
    chooseButton.setColour (juce::TextButton::textColourOffId, juce::Colour (textArgb));
    addAndMakeVisible (chooseButton);

    // Added as a plain child: the window's own addAndMakeVisible would make it the content.
    static_cast<juce::Component&> (coveredWindow).addChildComponent (*this);
    devices.addChangeListener (this);
    coveredWindow.addComponentListener (this);
    update();
}

NoAudioDeviceNotice::~NoAudioDeviceNotice()
{
    coveredWindow.removeComponentListener (this);
    devices.removeChangeListener (this);
}

void NoAudioDeviceNotice::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillArgb));
    g.setColour (juce::Colour (textArgb));
    g.setFont (juce::Font (14.0f));
    const auto textArea = getLocalBounds().reduced (10, 4).withTrimmedRight (chooseButton.getWidth() + 10);
    g.drawFittedText (message, textArea, juce::Justification::centredLeft, 2, 0.9f);
}

void NoAudioDeviceNotice::resized()
{
    chooseButton.setBounds (getLocalBounds().reduced (10, 10).removeFromRight (150));
}

void NoAudioDeviceNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    update();
}

void NoAudioDeviceNotice::componentMovedOrResized (juce::Component&, bool, bool)
{
    update();
}

void NoAudioDeviceNotice::componentChildrenChanged (juce::Component&)
{
    update();
}

void NoAudioDeviceNotice::update()
{
    const auto* content = coveredWindow.getContentComponent();
    const auto area = content != nullptr ? content->getBounds() : coveredWindow.getLocalBounds();
    setBounds (area.withTop (juce::jmax (area.getY(), area.getBottom() - heightPx)));
    setVisible (devices.getCurrentAudioDevice() == nullptr);

    if (isVisible() && getParentComponent() != nullptr && getParentComponent()->getChildren().getLast() != this)
        toFront (false);
}
