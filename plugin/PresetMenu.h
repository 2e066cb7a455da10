#pragma once

#include "Presets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The PRESET button's menu and the preset file dialogs: the factory presets (ids
    1 ... N), then "Save preset as..." and "Load preset...". Choices and chosen files
    go to the owner through callbacks; nothing is called once `owner` is gone.
    [message thread]
*/
class PresetMenu
{
public:
    /** `owner`: the component whose life bounds the callbacks. */
    explicit PresetMenu (juce::Component& owner);

    /** The menu's ids for saving and loading (after the factory presets' 1 ... N). */
    static int saveId() noexcept;
    static int loadId() noexcept;

    /** A menu choice (0: dismissed), as `show` reports it. */
    std::function<void (int result)> onResult;
    /** The file the save / load dialog returned (an empty path when dismissed). */
    std::function<void (const juce::File&)> onSaveFileChosen, onLoadFileChosen;

    /** Shows the menu asynchronously at `button`, drawn with `lookAndFeel`. */
    void show (juce::Component& button, juce::LookAndFeel& lookAndFeel);

    /** Opens the save / load dialog (asynchronously) in the user's documents folder,
        or the nearest existing folder. */
    void chooseSaveFile();
    void chooseLoadFile();

private:
    void launch (std::unique_ptr<juce::FileChooser> chooser, int flags, const std::function<void (const juce::File&)>& chosen);

    juce::Component& owner;
    std::unique_ptr<juce::FileChooser> fileChooser;
};
