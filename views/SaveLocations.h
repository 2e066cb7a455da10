#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Where the window's save dialogs start, and what the user is told when a file
    cannot be written.

    A fresh account or a server often has no Desktop or Documents folder; a dialog
    started there hands back a path in a folder that does not exist. The dialogs
    therefore start in the first of the preferred folder, the home folder and the
    current folder that exists, and a write creates the folder it goes into.
    [message thread]
*/
namespace SaveLocations
{
    /** The folder for `preferred` (Desktop, Documents ...) when it exists; else the
        home folder, else the current working folder. */
    juce::File startFolder (juce::File::SpecialLocationType preferred);

    /** `file` with `extension` (".html", with its dot) added to its name unless the
        name already ends with it (in any case): a name typed without it would leave a
        file the other dialogs and the desktop do not recognise. "mix v1.2" becomes
        "mix v1.2.html"; an empty path stays empty. */
    juce::File withExtension (const juce::File& file, const juce::String& extension);

    /** Creates the folder `file` goes into when it is missing. False when it cannot
        be made (or `file` has no path). */
    bool prepareFolderFor (const juce::File& file);

    /** The plain words for a file that could not be written, for example "The mix
        report could not be saved to /x/y.html. Check that the folder exists and that
        you may write to it." `what` names the file's kind ("mix report", "preset"). */
    juce::String failureMessage (const juce::String& what, const juce::File& file);

    /** Tells the user: an alert box over `parent` with `title` and `message`, shown
        without blocking. */
    void showFailure (juce::Component* parent, const juce::String& title, const juce::String& message);
}
