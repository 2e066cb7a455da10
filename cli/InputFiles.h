#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The files a command line names: each file argument as it stands, and for each
    folder argument every audio file under it, recursively, in sorted path order.
    Inside folders, files whose extension is not an audio format's are skipped;
    a folder reached again through a symbolic link (a loop) is not walked twice.
    Only the paths are held, so a catalogue of any size costs a few bytes a file.

    [any thread] Reads the file system.
*/
class InputFiles
{
public:
    struct Input
    {
        juce::String path;     ///< as given, or the folder argument joined with the path below it
        int argumentIndex = 0; ///< the argument it came from: the album it belongs to
        bool fromFolder = false;
    };

    /** Expands the arguments (relative to `base`), keeping their order; folders
        that cannot be read are named in `problems`. */
    static std::vector<Input> expand (const juce::StringArray& arguments, const juce::File& base, juce::StringArray& problems);

    /** True for the extensions of the formats the decoder reads (any case). */
    static bool hasAudioExtension (const juce::String& path);
};
