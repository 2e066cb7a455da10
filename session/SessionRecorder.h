#pragma once

#include "HealthMetrics.h"
#include "Severity.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/**
    The session history ("Flight Recorder"): a Frame of loudness, true peak,
    stereo figures and health severity for every `msPerFrame` milliseconds, and a
    snapshot of the displayed spectrum on every tenth frame that comes with one.

    Memory is bounded: storage for 18000 frames is reserved at construction (and
    kept by `clear`), so appending never reallocates; when the history is full it
    is thinned 2:1 and each frame then stands for twice as long.

    Time: `recordAt` appends a frame whenever the time it is given has moved on by
    another `msPerFrame` since the first frame, so frame i always sits at
    i x `msPerFrame` ms of recording, however irregularly it is called.

    Threads: one thread only (the message thread in the plug-in, the analysing
    thread in the command line); no lock.
*/
class SessionRecorder
{
public:
    struct Frame
    {
        float shortTermLufs = -100.0f;
        float integratedLufs = -100.0f;
        float momentaryLufs = -100.0f;
        /** The held maximum since the last loudness reset, dBTP. */
        float maxTruePeakDb = -100.0f;
        /** The moment's true peak: the highest of the frame's own stretch of audio and
            the 400 ms before it, dBTP (a thinned frame keeps the higher of its pair). */
        float truePeakDb = -100.0f;
        float correlation = 0.0f;
        float balance = 0.0f;
        float bassCorrelation = 1.0f;
        float loudnessRange = 0.0f;
        /** The highest severity among the health rules active at that step. */
        Severity maxSeverity = Severity::none;
    };

    /** A warning or critical finding, at the recording time it was raised. */
    struct Incident
    {
        juce::int64 timeMs = 0;
        Severity severity = Severity::warning;
        juce::String text;
    };

    /** The most incidents kept; the oldest go first. */
    static constexpr int maxIncidents = 1000;

    /** The most frames kept; one more thins the history 2:1. */
    static constexpr int maxFrames = 18000;
    static constexpr int initialMsPerFrame = 100;
    /** Every this many frames that come with a spectrum grid, one snapshot is kept. */
    static constexpr int framesPerSnapshot = 10;
    /** The longest pause between two calls of `recordAt` that counts as recording
        time, ms: a longer one (audio stopped, the process suspended) counts as this. */
    static constexpr juce::int64 maxStepGapMs = 1000;

    SessionRecorder();

    /** Appends one frame: thins first when the history is full, then stores the
        metrics and `maxSeverity`; with a non-empty `spectrumGrid`, every tenth such
        frame also stores a copy of the grid as a snapshot. Allocates only for a
        snapshot. */
    void record (const HealthMetrics& metrics, Severity maxSeverity, const std::vector<float>& spectrumGrid);

    /** The recording step: appends the frames that are due at `nowMs` (a millisecond
        clock; the first call starts the history's time at 0). A late call catches up
        with as many frames as are due, all built from these metrics; an early one
        appends nothing. */
    void recordAt (juce::int64 nowMs, const HealthMetrics& metrics, Severity maxSeverity, const std::vector<float>& spectrumGrid);

    /** Empties the history and the incidents; the reserved storage is kept,
        `msPerFrame` goes back to 100 and the programme starts with the next frame. */
    void clear();

    /** Everything `clear` discards. */
    struct History
    {
        std::vector<Frame> frames;
        int msPerFrame = initialMsPerFrame;
        std::vector<std::vector<float>> spectra;
        std::vector<int> spectrumFrames;
        std::vector<Incident> incidents;
        juce::int64 elapsedMs = 0;
        int programmeStartFrame = 0;
    };

    /** `clear`, handing over what it discards (the frames' storage is reserved again).
        Allocates. */
    History takeHistory();

    /** Undoes a clear: puts back `earlier` (taken by `takeHistory`) and appends what was
        recorded since, at `earlier`'s frame period, with its snapshots and incidents
        moved along; a programme start marked since the clear is kept, else `earlier`'s.
        Thins when the whole no longer fits. Allocates. */
    void restoreHistory (History earlier);

    /** Notes an incident at the current recording time (the end of the history). */
    void addIncident (Severity severity, const juce::String& text);

    /** The loudness was reset (RESET, a click on the meter): the programme the report
        covers starts with the next frame. The history before it stays on the timeline. */
    void markProgrammeStart();

    /** Puts the programme's start back to `frame` (undoing a reset), within the history. */
    void restoreProgrammeStart (int frame) noexcept { programmeStartFrame = juce::jlimit (0, (int) frames.size(), frame); }

    /** The first frame of the programme since the last loudness reset. */
    int getProgrammeStartFrame() const noexcept { return programmeStartFrame; }

    /** The history's length, `frames.size()` x `msPerFrame`, ms. */
    juce::int64 getLengthMs() const noexcept { return (juce::int64) frames.size() * msPerFrame; }

    /** Writes the HTML mix report of the programme since the last loudness reset (the
        whole history when there was none) to `file`, with `targetLufs` as the chart's
        target line, through a temporary file that replaces it in one step; false (and
        `file` untouched) when there are no frames or the write or the replacement fails. */
    bool exportReport (const juce::File& file, float targetLufs = -14.0f) const;

    /** The history, oldest first. */
    std::vector<Frame> frames;
    /** Milliseconds one frame stands for: 100, doubled by each thinning. */
    int msPerFrame = initialMsPerFrame;
    /** Spectrum snapshots (display grids), oldest first. */
    std::vector<std::vector<float>> spectra;
    /** For each snapshot, the index in `frames` of the frame recorded with it; ascending. */
    std::vector<int> spectrumFrames;
    /** Frames with a spectrum grid since the last snapshot. */
    int snapshotCounter = 0;
    /** Oldest first, at most `maxIncidents`. */
    std::vector<Incident> incidents;

private:
    void thin();

    /** Recording time covered by `recordAt` since the first frame, ms. */
    juce::int64 elapsedMs = 0;
    juce::int64 lastStepMs = 0;
    int programmeStartFrame = 0;

    JUCE_DECLARE_NON_COPYABLE (SessionRecorder)
};
