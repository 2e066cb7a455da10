#include "PresetMenu.h"

#include "../views/SaveLocations.h"

PresetMenu::PresetMenu (juce::Component& ownerComponent) : owner (ownerComponent) {}

int PresetMenu::saveId() noexcept { return (int) Presets::getFactoryPresets().size() + 1; }
int PresetMenu::loadId() noexcept { return (int) Presets::getFactoryPresets().size() + 2; }

void PresetMenu::show (juce::Component& button, juce::LookAndFeel& lookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);

    const auto& presets = Presets::getFactoryPresets();

    for (int i = 0; i < (int) presets.size(); ++i)
        menu.addItem (i + 1, presets[(size_t) i].name.toLowerCase().replace ("_", " "), true, false);

    menu.addSeparator();
    menu.addItem (saveId(), "Save preset as...");
    menu.addItem (loadId(), "Load preset...");

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                        [this, safeOwner = juce::Component::SafePointer<juce::Component> (&owner)] (int result)
                        {
                            if (safeOwner != nullptr && onResult)
                                onResult (result);
                        });
}

void PresetMenu::chooseSaveFile()
{
    const auto initial = SaveLocations::startFolder (juce::File::userDocumentsDirectory).getChildFile (Presets::defaultFileName);
    launch (std::make_unique<juce::FileChooser> ("Save preset", initial, juce::String ("*") + Presets::fileExtension),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            onSaveFileChosen);
}

void PresetMenu::chooseLoadFile()
{
    const auto folder = SaveLocations::startFolder (juce::File::userDocumentsDirectory);
    launch (std::make_unique<juce::FileChooser> ("Load preset", folder, juce::String ("*") + Presets::fileExtension),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            onLoadFileChosen);
}

void PresetMenu::launch (std::unique_ptr<juce::FileChooser> chooser, int flags, const std::function<void (const juce::File&)>& chosen)
{
    fileChooser = std::move (chooser);
    fileChooser->launchAsync (flags, [safeOwner = juce::Component::SafePointer<juce::Component> (&owner), chosen] (const juce::FileChooser& c)
    {
        if (safeOwner != nullptr && chosen)
            chosen (c.getResult());
    });
}
