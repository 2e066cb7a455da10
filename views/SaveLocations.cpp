/*
 * Helpers for the window's save dialogs, none of which keeps state. startFolder picks a folder
 * that exists to open a dialog in. withExtension and prepareFolderFor get a chosen path ready
 * before the write. failureMessage and showFailure put a failed write into words and show it to
 * the user.
 */
#include "SaveLocations.h"

namespace SaveLocations
{
    juce::File startFolder (juce::File::SpecialLocationType preferred)
    {
        // The preferred folder is tried before the home folder, and the first one that is an
        // existing directory is returned.
        for (const auto& candidate : { juce::File::getSpecialLocation (preferred),
                                       juce::File::getSpecialLocation (juce::File::userHomeDirectory) })
            if (candidate.isDirectory())
                return candidate;

        return juce::File::getCurrentWorkingDirectory();
    }

    juce::File withExtension (const juce::File& file, const juce::String& extension)
    {
        // An empty path comes back unchanged and never becomes a bare extension. The ending is
        // compared without regard to case, so "Mix.HTML" keeps its name.
        if (file.getFullPathName().isEmpty() || file.getFileName().endsWithIgnoreCase (extension))
            return file;

        return file.getSiblingFile (file.getFileName() + extension);
    }

    bool prepareFolderFor (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty())
            return false;

        const auto folder = file.getParentDirectory();
        // A folder that already exists counts as ready. Otherwise the result is whether creating
        // it succeeded.
        return folder.isDirectory() || folder.createDirectory().wasOk();
    }

    juce::String failureMessage (const juce::String& what, const juce::File& file)
    {
        return "The " + what + " could not be saved to " + file.getFullPathName()
             + ". Check that the folder exists and that you may write to it.";
    }

    void showFailure (juce::Component* parent, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK", parent);
    }
}
