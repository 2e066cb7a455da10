#pragma once

#include "HealthCadence.h"
#include "HealthMetrics.h"

#include <array>

/**
    The stereo image of the recent loud programme, as the health rules about the
    stereo image judge it: over the last `windowSteps` health steps that carried
    loud programme, the mean correlation, the mean correlation of the bass below
    150 Hz where there is bass, the mean balance and the share that was mono.

    The momentary figures are measured over 23 ms (correlation, balance) or about
    0.4 s (the band correlations). On real music they swing through every value on
    transients, reverb tails, single notes and panned solos, and a wide stereo
    recording whose channels are uncorrelated (correlation about 0) dips below -0.2
    a quarter of the time by chance alone. Its mono fold-down keeps the power of both
    channels; only a programme whose correlation is negative on average loses some.
    So a mix is judged on the mean of its recent loud programme, not on a moment.

    Loud programme: a step whose momentary loudness is above the BS.1770 absolute
    gate and within `relativeGateLu` of the integrated loudness. Quiet passages,
    fades and silence neither enter the window nor push loud steps out of it. Bass:
    a loud step whose bass below 150 Hz is above -55 dB and within `bassBelowProgrammeDb`
    of the programme.

    [message thread] One thread only (the command line's analysing thread there);
    fixed storage, never allocates.
*/
class StereoProgramme
{
public:
    /** The health step the window counts in, seconds. */
    static constexpr float stepSeconds = (float) HealthCadence::stepMs / 1000.0f;
    /** Loud programme the window holds: 30 s (313 steps), several phrases, so that one
        panned solo or one wide effect is a part of the window, not all of it. */
    static constexpr int windowSteps = (30000 + HealthCadence::stepMs - 1) / HealthCadence::stepMs;
    /** Loud programme the window needs before the rules judge it: 15 s (157 steps), half
        the window, so that a fault must last that long to raise a rule on its own. */
    static constexpr int minimumSteps = (15000 + HealthCadence::stepMs - 1) / HealthCadence::stepMs;

    /** BS.1770-4 absolute gating threshold, LUFS. */
    static constexpr float absoluteGateLufs = -70.0f;
    /** A step below the integrated loudness by more than this is a quiet passage, LU:
        the relative gate of the loudness range (EBU Tech 3342). */
    static constexpr float relativeGateLu = 20.0f;
    /** Bass further below the programme than this does not count, dB: at a hundredth
        of the programme's power its mono fold-down changes the programme by < 0.1 dB. */
    static constexpr float bassBelowProgrammeDb = 20.0f;
    /** Momentary correlation above this is mono. */
    static constexpr float monoAbove = 0.98f;

    StereoProgramme() noexcept = default;

    /** Empties the window (a loudness reset, a new file). */
    void reset() noexcept;

    /** Adds one health step's figures when it carries loud programme (`isLoudProgramme`);
        the oldest step leaves a full window. */
    void add (const HealthMetrics& metrics) noexcept;

    /** Adds `later`'s steps, oldest first, as if they had followed this window's (an
        undone reset: the window before it and what came since). */
    void append (const StereoProgramme& later) noexcept;

    /** Writes the window's figures into the stereo programme fields of `metrics`
        (`stereoSeconds` ... `monoShare`); an empty window reads as no programme
        (0 s, correlations 1, balance and share 0). */
    void fill (HealthMetrics& metrics) const noexcept;

    /** Loud steps in the window, 0 ... `windowSteps`. */
    int getNumSteps() const noexcept { return count; }

    /** The step carries loud programme: momentary loudness above -70 LUFS and, once
        there is an integrated loudness, no more than 20 LU below it. */
    static bool isLoudProgramme (const HealthMetrics& metrics) noexcept;

    /** A loud step's bass counts: above -55 dB and no more than 20 dB below the
        programme's momentary loudness (both channels' mean square against LUFS,
        which reads a stereo sine 2.3 dB above its channels' level: BS.1770-4 offset -0.691
        dB plus +3.01 dB for the two channels). */
    static bool hasBass (const HealthMetrics& metrics) noexcept;

private:
    struct Step
    {
        float correlation = 0.0f;
        float balance = 0.0f;
        float bassCorrelation = 1.0f;
        bool mono = false;
        bool hasBass = false;
    };

    void account (const Step& step, int sign) noexcept;
    void push (const Step& step) noexcept;

    std::array<Step, windowSteps> steps {};
    int next = 0;
    int count = 0;

    // Running sums over the window; recomputed from the steps whenever the window
    // wraps, so that rounding never accumulates.
    double correlationSum = 0.0, balanceSum = 0.0, bassCorrelationSum = 0.0;
    int numBass = 0, numMono = 0;
};
