#include "ReportTargets.h"

#include <set>

namespace
{
    /** The deepest folder that holds every one of `files`. */
    juce::File commonFolder (const std::vector<juce::File>& files)
    {
        auto common = files.front().getParentDirectory();

        for (const auto& file : files)
            while (! file.isAChildOf (common) && common != common.getParentDirectory())
                common = common.getParentDirectory();

        return common;
    }
}

bool ReportTargets::plan (const juce::String& reportPath, const std::vector<InputFiles::Input>& inputs, const juce::File& base,
                          juce::String& error)
{
    targets.clear();
    root = base.getChildFile (reportPath);
    mirrored = inputs.size() > 1;

    if (inputs.empty())
        return true;

    std::vector<juce::File> files;

    for (const auto& input : inputs)
        files.push_back (base.getChildFile (input.path));

    if (! mirrored)
    {
        targets.push_back (root.isDirectory() ? root.getChildFile (files.front().getFileNameWithoutExtension() + ".html") : root);
        return true;
    }

    if (! root.isDirectory())
    {
        error = "--report " + reportPath + ": with " + juce::String ((int) inputs.size())
              + " files the reports need an existing folder";
        return false;
    }

    // Names that two inputs of one folder share without their extension keep it.
    const auto below = commonFolder (files);
    std::map<juce::String, int> stems;

    for (const auto& file : files)
        ++stems[file.getParentDirectory().getChildFile (file.getFileNameWithoutExtension()).getFullPathName()];

    std::set<juce::String> taken;

    for (const auto& file : files)
    {
        const auto stem = file.getParentDirectory().getChildFile (file.getFileNameWithoutExtension());
        const auto name = stems[stem.getFullPathName()] > 1 ? file.getFileName() : file.getFileNameWithoutExtension();
        auto target = root.getChildFile (file.getParentDirectory().getRelativePathFrom (below)).getChildFile (name + ".html");

        // The same file named twice: its second report gets a number.
        for (int n = 2; ! taken.insert (target.getFullPathName()).second; ++n)
            target = target.getSiblingFile (name + " (" + juce::String (n) + ").html");

        targets.push_back (target);
    }

    return true;
}

bool ReportTargets::prepareFolderOf (size_t index) const
{
    const auto folder = targets.at (index).getParentDirectory();

    if (mirrored && folder.isAChildOf (root))
        return folder.createDirectory().wasOk();

    return folder.isDirectory();
}
