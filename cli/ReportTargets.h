#pragma once

#include "InputFiles.h"

#include <map>

/**
    Where `--report PATH` puts each input's HTML mix report.

    With one input PATH is the report, or a folder to put NAME.html in. With
    several, PATH must be an existing folder and the reports mirror the inputs'
    tree below the deepest folder they all share: disc1/01.wav and disc2/01.wav
    give PATH/disc1/01.html and PATH/disc2/01.html. Two inputs of one folder whose
    names differ only in their extension (mix.wav, mix.flac) keep it:
    mix.wav.html, mix.flac.html.

    [any thread] Reads the file system; creates nothing.
*/
class ReportTargets
{
public:
    /** Plans the reports of `inputs` (paths relative to `base`) under `reportPath`.
        Fails with a one-line reason in `error` when several inputs meet a PATH that
        is not an existing folder. */
    bool plan (const juce::String& reportPath, const std::vector<InputFiles::Input>& inputs, const juce::File& base,
               juce::String& error);

    /** The report of the input at `index` in the planned list. */
    juce::File fileFor (size_t index) const { return targets.at (index); }

    /** Creates the folders of a mirrored report below PATH; true when its folder exists. */
    bool prepareFolderOf (size_t index) const;

private:
    std::vector<juce::File> targets;
    juce::File root;
    bool mirrored = false;
};
