#pragma once

#include "SessionRecorder.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/**
    The HTML mix report of a recorded session: a header with the session length and
    the generation time (and what the report covers), the delivery verdict with its
    reasons when a check was asked, six summary cards, an SVG chart of the
    short-term loudness with loudness and time scales, the active target's line
    (and the -14 LUFS streaming reference where it differs), a tick per incident,
    the list of incidents and a footer. One line of UTF-8, no external resources,
    no scripts. [any thread]
*/
namespace MixReport
{
    /** The streaming reference level the report always shows, LUFS. */
    constexpr float streamingReferenceLufs = -14.0f;

    /** A warning or critical finding, at its time from the start of the report's frames. */
    struct Incident
    {
        double seconds = 0.0;
        Severity severity = Severity::warning;
        juce::String text;
    };

    /** Final figures that replace the ones the cards would take from the frames (the
        command line's file figures, so that the report reads as its JSON). */
    struct Figures
    {
        float integratedLufs = -100.0f;
        float maxShortTermLufs = -100.0f;
        float maxTruePeakDb = -100.0f;
        float loudnessRange = 0.0f;
        /** None for a file without stereo figures. */
        std::optional<float> minCorrelation;
    };

    /** A streaming service's normalisation of the programme, in plain words. */
    struct PlatformLine
    {
        /** "Spotify (-14 LUFS)". */
        juce::String title;
        /** "turned down 4.2 dB". */
        juce::String gainText;
        /** The true peak after that gain, dBTP. */
        float peakAfterDbtp = -100.0f;
    };

    /** What a codec's encode and decode of the programme measured. */
    struct CodecLine
    {
        /** "AAC 256". */
        juce::String label;
        /** Why it was not measured; empty when it was. */
        juce::String error;
        float maxTruePeakDbtp = -100.0f;
        /** Seconds from the start of the programme; -1 for none. */
        double maxTruePeakAtSeconds = -1.0;
        float integratedLufs = -100.0f;
        juce::int64 clippedSamples = 0;
    };

    /** One line per streaming service with a published reference level for a programme
        of `integratedLufs` and `maxTruePeakDbtp` (StreamingNormalisation); none without an
        integrated loudness. */
    std::vector<PlatformLine> platformLines (float integratedLufs, float maxTruePeakDbtp);

    /** "clips after AAC 256: +0.4 dBTP at 1:23", or "no clipping after MP3 320: ..."; a
        decode clips when its true peak passes 0 dBTP. */
    juce::String codecVerdict (const CodecLine& line);

    /** What the report is about beyond its frames. */
    struct Context
    {
        /** Added to the header line, escaped (the command line's file and layout). */
        juce::String source;
        /** What the frames cover when it is not the whole session, e.g. "programme since
            RESET at 3m 10s of the session"; added to the header line. */
        juce::String coverage;
        /** The session time of the first frame, seconds (the time scale starts there). */
        double startSeconds = 0.0;
        /** The target the chart's amber line shows, LUFS, and its name. */
        float targetLufs = streamingReferenceLufs;
        juce::String targetName = "streaming target";
        /** A delivery check's verdict, when one was asked. */
        bool hasVerdict = false;
        bool pass = true;
        juce::String checkName;
        juce::StringArray reasons;
        /** The incidents with their texts; without them, incidents are found in the
            frames (`startsIncident`) and listed by severity only. */
        std::optional<std::vector<Incident>> incidents;
        std::optional<Figures> figures;
        /** "What listeners will hear": the services' normalisation and, when asked, the
            codecs' results. The section is left out when both are empty. */
        std::vector<PlatformLine> platforms;
        std::vector<CodecLine> codecs;
    };
    /** The figures the cards show. */
    struct Summary
    {
        float maxShortTermLufs = -100.0f;
        float maxTruePeakDb = -100.0f;
        float minCorrelation = 1.0f;
        /** Frames at a warning or worse whose previous frame was below (or that are first). */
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

    /** True for the frame that starts an incident: a warning or worse after a frame
        below it, or the first frame at a warning or worse. */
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
        at `generatedAt`, with what `context` adds. A pure function: the same input
        gives the same bytes. */
    juce::String buildDocument (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame, juce::Time generatedAt,
                                const Context& context = {});

    /** The incidents the frames hold: one per frame that `startsIncident`, without text. */
    std::vector<Incident> incidentsOf (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame);

    /** Writes `document` as UTF-8 without a byte-order mark to a hidden temporary file
        beside `target`, which then replaces `target` in one step. True only if both
        succeed; the temporary file is gone afterwards either way, and a failure leaves
        an existing `target` as it was. */
    bool writeAtomically (const juce::File& target, const juce::String& document);
}
