#pragma once

#include "../../analysis/SpectrumAnalyzer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/**
    Where the spectrum pane's reference curves come from: SNAP takes the analyser's
    long-term average, LOAD lets the user choose an audio file and analyses it
    (ReferenceAnalysis) on a background thread of its own. [message thread, unless
    tagged]
*/
class ReferenceLoader
{
public:
    /** A snapshot's name, from the time it was taken: "SNAP 12:04" (hours and
        minutes, 24-hour), with the seconds added ("SNAP 12:04:31") when one of
        `takenNames` already has the shorter name, so that every slot can be told apart. */
    static juce::String snapshotNameAt (const juce::Time& when, const juce::StringArray& takenNames);
    static constexpr const char* filePatterns = "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.m4a;*.ogg;*.opus";

    /** The long-term average of the live input (the analyser's power sums) on the
        display grid, resampled by power (OctaveSmoothing::resampleBinsByPower); empty
        before the analyser's first frame. */
    static std::vector<float> snapshotOf (SpectrumAnalyzer& analyser);

    /** `pane`: the component whose life bounds the callbacks; the loader must be one
        of its members. */
    explicit ReferenceLoader (juce::Component& pane);

    /** The file the user chose in the chooser (possibly none: an empty path). */
    std::function<void (const juce::File&)> onChosen;
    /** A file's analysis is done: its display grid (empty when the file gave none),
        its name and, without a grid, the decoder's one-line reason (may be empty).
        Never called once the pane is gone. */
    std::function<void (std::vector<float> grid, const juce::String& name, const juce::String& error)> onLoaded;

    /** Opens the file chooser (asynchronously) in the user's music folder. */
    void chooseFile();

    /** Starts analysing `file` on a new thread; false, with nothing started, for an
        empty path, a folder or a missing file. The analysis owns everything it uses
        and reaches the loader through one message. */
    bool load (const juce::File& file);

private:
    juce::Component& pane;
    std::unique_ptr<juce::FileChooser> chooser;
};
