#pragma once

#include "SessionRecorder.h"

#include <juce_core/juce_core.h>

#include <vector>

/**
    The HTML mix report of a recorded session: a header with the session length and
    the generation time, six summary cards, an SVG chart of the short-term loudness
    with the -14 LUFS reference and incident lines, and a footer. One line of
    UTF-8, no external resources, no scripts. [any thread]
*/
namespace MixReport
{
    /** The figures the cards show. */
    struct Summary
    {
        float maxShortTermLufs = -100.0f;
        float maxTruePeakDb = -100.0f;
        float minCorrelation = 1.0f;
        /** Frames at severity 2 or more whose previous frame was below 2 (or that are first). */
        int incidents = 0;
        /** From the last frame. */
        float integratedLufs = -100.0f;
        float loudnessRange = 0.0f;
        /** frames x msPerFrame, ms. */
        juce::int64 lengthMs = 0;
    };

    /** Chart size in SVG user units. */
    constexpr int chartWidth = 900;
    constexpr int chartHeight = 260;

    Summary summarise (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame);

    /** True for the frame that starts an incident: severity 2 or more after a frame
        below 2, or the first frame at 2 or more. */
    bool startsIncident (const std::vector<SessionRecorder::Frame>& frames, size_t index) noexcept;

    /** "12m 5s": whole minutes and whole seconds of `lengthMs`. */
    juce::String formatLength (juce::int64 lengthMs);

    /** The time as the report's header shows it: "10 Dec 2026 6:38:42pm" (local time). */
    juce::String formatGenerationTime (juce::Time time);

    /** The chart's x of frame `index` of `count` (0 with fewer than two frames) and y of
        a short-term loudness (0 LUFS at the top, -40 and below at the bottom). */
    double chartX (size_t index, size_t count) noexcept;
    double chartY (float shortTermLufs) noexcept;

    /** The whole document for the frames, each standing for `msPerFrame` ms, generated
        at `generatedAt`. `source`, when given (the command line names the file and its
        channel layout there), is added to the header line, escaped. A pure function:
        the same input gives the same bytes. */
    juce::String buildDocument (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame, juce::Time generatedAt,
                                const juce::String& source = {});

    /** Writes `document` as UTF-8 without a byte-order mark to a hidden temporary file
        beside `target`, which then replaces `target` in one step. True only if both
        succeed; the temporary file is gone afterwards either way, and a failure leaves
        an existing `target` as it was. */
    bool writeAtomically (const juce::File& target, const juce::String& document);
}
