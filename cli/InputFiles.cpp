#include "InputFiles.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

bool InputFiles::hasAudioExtension (const juce::String& path)
{
    static const juce::StringArray extensions { "wav", "wave", "bwf", "rf64", "w64", "aif", "aiff", "aifc", "flac",
                                                "ogg", "oga", "opus", "mp3", "m4a", "mp4", "mov", "aac", "caf", "wv",
                                                "ac3", "ec3", "eac3", "mxf" };
    return extensions.contains (path.fromLastOccurrenceOf (".", false, false), true) && path.containsChar ('.');
}

namespace
{
    /** Appends the audio files under `folder` (shown as `shown`), sorted; folders
        already walked (by their real path) are skipped. */
    void walk (const fs::path& folder, const std::string& shown, std::set<fs::path>& walked,
               std::vector<std::string>& found, juce::StringArray& problems)
    {
        std::error_code error;
        const auto real = fs::canonical (folder, error);

        if (error)
        {
            problems.add (juce::String (shown) + ": cannot read the folder (" + juce::String (error.message()) + ")");
            return;
        }

        if (! walked.insert (real).second)
            return;

        std::vector<std::pair<std::string, bool>> entries;   // name, is a folder

        // A folder that cannot be read is named, never skipped: its files would be
        // missing from the results without a word.
        for (fs::directory_iterator it (folder, error), end;
             ! error && it != end; it.increment (error))
        {
            std::error_code statusError;
            const bool isFolder = it->is_directory (statusError);
            entries.emplace_back (it->path().filename().string(), isFolder && ! statusError);
        }

        if (error)
        {
            problems.add (juce::String (shown) + ": cannot read the folder (" + juce::String (error.message()) + ")");
            return;
        }

        std::sort (entries.begin(), entries.end());

        for (const auto& [name, isFolder] : entries)
        {
            const auto path = shown + "/" + name;

            if (isFolder)
                walk (folder / name, path, walked, found, problems);
            else if (InputFiles::hasAudioExtension (juce::String (juce::CharPointer_UTF8 (name.c_str()))))
                found.push_back (path);
        }
    }
}

std::vector<InputFiles::Input> InputFiles::expand (const juce::StringArray& arguments, const juce::File& base, juce::StringArray& problems)
{
    std::vector<Input> inputs;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto resolved = base.getChildFile (argument);

        if (! resolved.isDirectory())
        {
            inputs.push_back ({ argument, i, false });
            continue;
        }

        std::set<fs::path> walked;
        std::vector<std::string> found;
        const int problemsBefore = problems.size();
        const auto shown = argument.trimCharactersAtEnd ("/");
        walk (fs::path (resolved.getFullPathName().toStdString()), (shown.isEmpty() ? juce::String ("/") : shown).toStdString(),
              walked, found, problems);

        if (found.empty() && problems.size() == problemsBefore)
            problems.add (argument + ": no audio files in the folder");

        for (const auto& path : found)
            inputs.push_back ({ juce::String (juce::CharPointer_UTF8 (path.c_str())), i, true });
    }

    return inputs;
}
