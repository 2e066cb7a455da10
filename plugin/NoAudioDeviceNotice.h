#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A bar across the bottom of the standalone window while no audio device is open
    (no JACK server and no sound card, or a device that failed or went away): it
    says that nothing is being analysed and where a device is chosen, and its
    button opens that dialog. It shows and hides itself as the device manager
    opens and closes devices, and keeps itself over the bottom of the window's
    content as the window is resized or its content replaced.

    [message thread] A child of the window it covers; listens to the device manager
    and to that window, which must both outlive it.
*/
class NoAudioDeviceNotice : public juce::Component,
                            private juce::ChangeListener,
                            private juce::ComponentListener
{
public:
    /** The notice's text. */
    static const char* const message;
    /** The button's text: the window's own menu item. */
    static const char* const buttonText;
    /** The bar's height, px. */
    static constexpr int heightPx = 48;
    /** Its colours, ARGB (amber on dark, apart from the editor's palette). */
    static constexpr juce::uint32 fillArgb = 0xFF2B2310;
    static constexpr juce::uint32 textArgb = 0xFFF2C14E;

    /** Adds itself to `window` (over its content's bottom); `onChooseDevice` is
        called by the button. */
    NoAudioDeviceNotice (juce::AudioDeviceManager& deviceManager, juce::ResizableWindow& window,
                         std::function<void()> onChooseDevice);
    ~NoAudioDeviceNotice() override;

    /** True while no audio device is open (the bar is then visible). */
    bool isShowingNotice() const noexcept { return isVisible(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void componentChildrenChanged (juce::Component&) override;
    void update();

    juce::AudioDeviceManager& devices;
    juce::ResizableWindow& coveredWindow;
    juce::TextButton chooseButton;

    JUCE_DECLARE_NON_COPYABLE (NoAudioDeviceNotice)
};
