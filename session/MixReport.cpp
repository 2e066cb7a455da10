/*
 * Turns recorded session frames into a self-contained HTML mix report and writes it to disk.
 * `summarise` folds the frames into loudness, peak and correlation figures and counts incidents,
 * each incident being the start of a run of warning-or-worse frames. `buildDocument` lets the
 * context's figures and incident list replace those derived from the frames. It then emits summary
 * cards and an SVG chart of short-term loudness with level grid, clock labels, target and
 * reference lines and incident ticks, followed by the incident list and the listener lines.
 * `platformLines` and `codecVerdict` turn normalisation and codec measurements into those listener
 * lines, and `writeAtomically` writes into a hidden temporary file beside the target before
 * renaming it over the target.
 */
#include "MixReport.h"

#include "StreamingNormalisation.h"

#include <cmath>
#include <cstdio>

namespace
{
    // Always prints exactly `decimals` places in fixed notation, rounding, so fixed (-14.04, 1)
    // gives "-14.0".
    juce::String fixed (double value, int decimals)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.*f", decimals, value);
        return text;
    }

    // Reads the literal's bytes as UTF-8, so the escaped multi-byte sequences in the report's
    // literals become single characters rather than one character per byte.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    /** Text made safe inside an HTML element. */
    juce::String escapeHtml (const juce::String& text)
    {
        // The ampersand is replaced first; otherwise the entities produced by the later
        // replacements would be escaped a second time.
        return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;").replace ("'", "&#39;");
    }

    // The colour goes into the value's inline style; value and label are inserted as given.
    juce::String card (const juce::String& colour, const juce::String& value, const char* label)
    {
        return "<div class='card'><div class='v' style='color:" + colour + "'>" + value + "</div><div class='l'>" + label
             + "</div></div>";
    }

    /** "3:05" or "1:02:03", with `decimals` places on the seconds. */
    juce::String formatClock (double seconds, int decimals = 0)
    {
        // A negative time reads as 0:00.
        seconds = std::max (0.0, seconds);
        const auto whole = (juce::int64) seconds;
        const auto h = whole / 3600, m = (whole / 60) % 60;
        // With decimals, the seconds within the minute are floored rather than rounded, so 59.96
        // shows "59.9" and never "60.0". For 185.37 s with one decimal: whole 185, minutes start
        // at 180, and 5.37 floors to "5.3".
        auto sec = decimals == 0 ? juce::String (whole % 60)
                                 : fixed (std::floor ((seconds - (double) (whole - whole % 60)) * std::pow (10.0, decimals))
                                              / std::pow (10.0, decimals), decimals);

        // Pads the whole-second part to two digits, so "5.3" becomes "05.3" and the clock reads
        // "3:05.3".
        if (sec.upToFirstOccurrenceOf (".", false, false).length() < 2)
            sec = "0" + sec;

        // Minutes are padded only when hours lead, so 3723 s gives "1:02:03" while 185 s gives
        // "3:05".
        return (h > 0 ? juce::String (h) + ":" + juce::String (m).paddedLeft ('0', 2) : juce::String (m)) + ":" + sec;
    }

    /** A level with one decimal, or two when it was set with two (-23.04). */
    juce::String levelText (float level)
    {
        // A level whose tenfold value is not within 0.001 of a whole number has a second decimal.
        // -23.04 gives -230.4, which is 0.4 off, so it prints "-23.04"; -14.0 prints "-14.0".
        return std::abs (std::round (level * 10.0f) - level * 10.0f) > 1.0e-3f ? fixed (level, 2) : fixed (level, 1);
    }

    /** The step between time labels: the shortest of the usual clock steps that puts
        at most six labels on `seconds`. */
    double timeStepFor (double seconds)
    {
        // A step passes when it makes at most five intervals, which is six labels counting the
        // first. For 200 s, 30 gives 6.7 intervals and fails, so the step is 60.
        for (const double step : { 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0 })
            if (seconds / step <= 5.0)
                return step;

        // Past the largest listed step, that is beyond 36000 s, whole hours are used: 50000 s
        // gives ceil (2.78) = 3, so 10800.
        return std::ceil (seconds / 5.0 / 3600.0) * 3600.0;
    }

    /** The frame an incident at `seconds` falls on. */
    size_t frameAt (double seconds, int msPerFrame, size_t numFrames)
    {
        // Rounds to the nearest frame, so 12.34 s at 100 ms per frame gives frame 123.
        const auto index = (juce::int64) std::llround (seconds * 1000.0 / msPerFrame);
        // The max with 1 keeps the upper bound at 0 when there are no frames, instead of an
        // unsigned wrap; out-of-range times land on the first or last frame.
        return (size_t) juce::jlimit<juce::int64> (0, (juce::int64) std::max<size_t> (1, numFrames) - 1, index);
    }

    // Red marks figures over their thresholds and failures, amber marks cautions, green marks
    // figures within bounds, and plain marks neutral figures.
    constexpr const char* red = "#d23b2e";
    constexpr const char* green = "#3ddc84";
    constexpr const char* amber = "#e8a33d";
    constexpr const char* plain = "#e6eaee";
}

namespace MixReport
{
    std::vector<PlatformLine> platformLines (float integratedLufs, float maxTruePeakDbtp)
    {
        std::vector<PlatformLine> lines;

        // A loudness at or below -99 LUFS yields an empty list rather than a gain for each
        // platform.
        if (integratedLufs <= -99.0f)
            return lines;

        for (const auto& platform : StreamingNormalisation::getPlatforms())
        {
            const auto outcome = StreamingNormalisation::apply (platform, integratedLufs, maxTruePeakDbtp);
            // One line per platform, in the order `getPlatforms` gives them: the title, the gain
            // described in words, and the true peak after that platform's normalisation.
            lines.push_back ({ StreamingNormalisation::title (platform), StreamingNormalisation::describeGain (outcome),
                               outcome.peakAfterDbtp });
        }

        return lines;
    }

    juce::String codecVerdict (const CodecLine& line)
    {
        // An error replaces the measured figures entirely.
        if (line.error.isNotEmpty())
            return "not measured after " + line.label + ": " + line.error;

        // Positive peaks get an explicit plus sign, and the time is added only for a non-negative
        // stamp; 0.34 dBTP at 65 s reads "clips after <label>: +0.3 dBTP at 1:05".
        const auto peak = (line.maxTruePeakDbtp > 0.0f ? "+" : "") + fixed (line.maxTruePeakDbtp, 1) + " dBTP"
                        + (line.maxTruePeakAtSeconds >= 0.0 ? " at " + formatClock (line.maxTruePeakAtSeconds) : juce::String());

        return (line.maxTruePeakDbtp > 0.0f ? "clips after " : "no clipping after ") + line.label + ": " + peak;
    }

    bool startsIncident (const std::vector<SessionRecorder::Frame>& frames, size_t index) noexcept
    {
        // Only the first frame of a run at warning or above counts, so a run of critical frames
        // after a warning frame is still one incident.
        return frames[index].maxSeverity >= Severity::warning && (index == 0 || frames[index - 1].maxSeverity < Severity::warning);
    }

    Summary summarise (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame)
    {
        Summary summary;

        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto& frame = frames[i];
            // The maxima and minimum start from the defaults in `Summary`.
            summary.maxShortTermLufs = std::max (summary.maxShortTermLufs, frame.shortTermLufs);
            summary.maxTruePeakDb = std::max (summary.maxTruePeakDb, frame.maxTruePeakDb);
            summary.minCorrelation = std::min (summary.minCorrelation, frame.correlation);
            summary.incidents += startsIncident (frames, i) ? 1 : 0;
        }

        if (! frames.empty())
        {
            // Integrated loudness and loudness range are taken from the last frame, as their
            // running values at the end cover the whole session.
            summary.integratedLufs = frames.back().integratedLufs;
            summary.loudnessRange = frames.back().loudnessRange;
        }

        // The length counts whole frames, not the time between the first and the last.
        summary.lengthMs = (juce::int64) frames.size() * msPerFrame;
        return summary;
    }

    juce::String formatLength (juce::int64 lengthMs)
    {
        // Truncates to whole seconds and does not wrap minutes into hours: 125999 ms gives "2m
        // 5s", and 2 hours gives "120m 0s".
        const juce::int64 seconds = lengthMs / 1000;
        return juce::String (seconds / 60) + "m " + juce::String (seconds % 60) + "s";
    }

    juce::String formatGenerationTime (juce::Time time)
    {
        // Date, time and seconds, on the 12-hour clock.
        return time.toString (true, true, true, false);
    }

    double chartX (size_t index, size_t count) noexcept
    {
        // The first frame lands at 0 and the last at `chartWidth`; a single frame, or none, sits
        // at 0.
        return count < 2 ? 0.0 : (double) index / (double) (count - 1) * chartWidth;
    }

    double chartY (float shortTermLufs) noexcept
    {
        // + 0.0 turns the -0.0 of 0 LUFS into 0.0.
        return chartHeight * juce::jlimit (0.0, 1.0, -(double) shortTermLufs / 40.0) + 0.0;
    }

    // Uses the same start-of-run test as `summarise`. Each incident's time is its frame offset
    // from the start of the frames, its severity is reduced to critical or warning, and its text
    // is left empty.
    std::vector<Incident> incidentsOf (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame)
    {
        std::vector<Incident> incidents;

        for (size_t i = 0; i < frames.size(); ++i)
            if (startsIncident (frames, i))
                incidents.push_back ({ (double) i * msPerFrame / 1000.0, frames[i].maxSeverity == Severity::critical ? Severity::critical : Severity::warning, {} });

        return incidents;
    }

    juce::String buildDocument (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame, juce::Time generatedAt,
                                const Context& context)
    {
        auto s = summarise (frames, msPerFrame);
        // A context list replaces the incidents derived from the frames, and the incident count
        // follows whichever list is used.
        const auto incidents = context.incidents.has_value() ? *context.incidents : incidentsOf (frames, msPerFrame);
        s.incidents = (int) incidents.size();
        bool hasCorrelation = true;

        // Context figures replace the frame-derived ones, but the session length always comes from
        // the frames.
        if (context.figures.has_value())
        {
            const auto& f = *context.figures;
            s.integratedLufs = f.integratedLufs;
            s.maxShortTermLufs = f.maxShortTermLufs;
            s.maxTruePeakDb = f.maxTruePeakDb;
            s.loudnessRange = f.loudnessRange;
            // Without a minimum correlation the card shows "none (mono)"; the 1.0 is then unused.
            hasCorrelation = f.minCorrelation.has_value();
            s.minCorrelation = f.minCorrelation.value_or (1.0f);
        }

        const auto chartW = juce::String (chartWidth);
        const auto chartH = juce::String (chartHeight);
        const auto dot = utf8 (" \xc2\xb7 ");

        juce::String html;
        // Only a size estimate made up front; the string still grows past it.
        html.preallocateBytes (4096 + frames.size() * 24 + incidents.size() * 160);

        html << "<!doctype html><html><head><meta charset='utf-8'>"
             << utf8 ("<title>Korvel Audio \xe2\x80\x94 Mix Report</title><style>")
             << "body{font-family:-apple-system,Helvetica,Arial,sans-serif;background:#141418;"
             << "color:#e6eaee;margin:0;padding:32px;}"
             << "h1{font-size:20px;margin:0 0 4px;} .sub{color:#8a94a0;font-size:13px;margin-bottom:24px;}"
             << ".grid{display:flex;flex-wrap:wrap;gap:16px;margin:24px 0;}"
             << ".card{background:#1e232b;border:1px solid #2c333d;border-radius:8px;padding:14px 18px;min-width:150px;}"
             << ".card .v{font-size:22px;font-weight:600;} .card .l{color:#8a94a0;font-size:11px;text-transform:uppercase;letter-spacing:0.05em;}"
             << ".chart{background:#101014;border:1px solid #2c333d;border-radius:8px;padding:16px;}"
             << ".foot{color:#5a626b;font-size:11px;margin-top:24px;}"
             << "</style></head><body>"
             << utf8 ("<h1>Mix Report \xe2\x80\x94 Korvel Audio Prismet</h1>")
             << "<div class='sub'>Session length " << formatLength (s.lengthMs) << utf8 (" \xc2\xb7 generated ")
             << formatGenerationTime (generatedAt) << dot << "v" JucePlugin_VersionString " Release"
             << (context.source.isEmpty() ? juce::String() : dot + escapeHtml (context.source))
             << (context.coverage.isEmpty() ? juce::String() : dot + escapeHtml (context.coverage)) << "</div>";

        if (context.hasVerdict)
        {
            html << "<div class='verdict' style='font-size:16px;font-weight:600;color:" << (context.pass ? green : red)
                 << "'>Delivery " << (context.pass ? "pass" : "FAIL")
                 << (context.checkName.isEmpty() ? juce::String() : " (" + escapeHtml (context.checkName) + ")") << "</div>";

            if (! context.reasons.isEmpty())
            {
                html << "<ul class='reasons' style='margin:6px 0 0;color:#e6eaee;font-size:13px'>";

                for (const auto& reason : context.reasons)
                    html << "<li>" << escapeHtml (reason) << "</li>";

                html << "</ul>";
            }
        }

        // Integrated above -8 LUFS and true peak above -1 dBTP turn red; a negative minimum
        // correlation or any incident turns amber.
        html << "<div class='grid'>"
             << card (s.integratedLufs > -8.0f ? red : green, fixed (s.integratedLufs, 1) + " LUFS", "Integrated")
             << card (plain, fixed (s.maxShortTermLufs, 1) + " LUFS", "Max Short-term")
             << card (s.maxTruePeakDb > -1.0f ? red : green, fixed (s.maxTruePeakDb, 1) + " dBTP", "Max True Peak")
             << card (plain, fixed (s.loudnessRange, 1) + " LU", "Loudness Range")
             << (hasCorrelation ? card (s.minCorrelation < 0.0f ? amber : green, fixed (s.minCorrelation, 2), "Min Correlation")
                                : card (plain, "none (mono)", "Min Correlation"))
             << card (s.incidents == 0 ? green : amber, juce::String (s.incidents), "Incidents")
             << "</div>";

        // The chart keeps its 900 x 260 plot; the margins left and below carry the scales.
        html << "<div class='chart'><svg viewBox='-48 -10 968 300' width='100%' style='display:block'>";

        // Grid lines every 10 LU from 0 down to -40. Each label sits 4 units lower so its text
        // centres on its line.
        for (int level = 0; level >= -40; level -= 10)
        {
            const auto y = fixed (chartY ((float) level), 1);
            html << "<line x1='0' y1='" << y << "' x2='" << chartW << "' y2='" << y << "' stroke='#2c333d' stroke-width='1'/>"
                 << "<text x='-8' y='" << fixed (chartY ((float) level) + 4.0, 1) << "' fill='#8a94a0' font-size='11' text-anchor='end'>"
                 << level << "</text>";
        }

        // Time labels at whole steps of the session clock, as many as fit (at most six).
        const double lastSeconds = frames.size() > 1 ? (double) (frames.size() - 1) * msPerFrame / 1000.0 : 0.0;
        const auto step = timeStepFor (lastSeconds);

        // Labels fall on whole multiples of the step on the session clock, starting at the first
        // one at or after `startSeconds`; the small epsilon keeps a label that lands exactly on
        // the end. With start 45 s, 200 s shown and a 60 s step, the labels are 1:00, 2:00, 3:00
        // and 4:00.
        for (double t = std::ceil (context.startSeconds / step) * step; t <= context.startSeconds + lastSeconds + 1.0e-9; t += step)
        {
            // Positions are relative to the start, so 1:00 in that example sits at 15 / 200 × 900
            // = 67.5.
            const double x = lastSeconds > 0.0 ? (t - context.startSeconds) / lastSeconds * chartWidth : 0.0;
            // Labels at the edges are anchored inward so they stay within the plot.
            html << "<text x='" << fixed (x, 1) << "' y='" << (chartHeight + 22) << "' fill='#8a94a0' font-size='11' "
                 << "text-anchor='" << (x < 1.0 ? "start" : (x > chartWidth - 1.0 ? "end" : "middle")) << "'>"
                 << formatClock (t) << "</text>";
        }

        const auto targetY = fixed (chartY (context.targetLufs), 1);
        html << "<line x1='0' y1='" << targetY << "' x2='" << chartW << "' y2='" << targetY
             << "' stroke='#e8a33d' stroke-width='1' stroke-dasharray='4 4' opacity='0.6'/>";

        // The grey reference line is drawn only when the target is at least 0.05 LU away from it,
        // since otherwise the two lines would overlap.
        const bool showReference = std::abs (context.targetLufs - streamingReferenceLufs) >= 0.05f;

        if (showReference)
        {
            const auto referenceY = fixed (chartY (streamingReferenceLufs), 1);
            html << "<line x1='0' y1='" << referenceY << "' x2='" << chartW << "' y2='" << referenceY
                 << "' stroke='#8a94a0' stroke-width='1' stroke-dasharray='2 4' opacity='0.6'/>";
        }

        for (const auto& incident : incidents)
        {
            // Ticks are snapped to the frame they fall on, so they line up with the loudness path
            // at the same x.
            const auto x = fixed (chartX (frameAt (incident.seconds, msPerFrame, frames.size()), frames.size()), 1);
            html << "<line x1='" << x << "' y1='0' x2='" << x << "' y2='" << chartH << "' stroke='"
                 << (incident.severity == Severity::critical ? red : amber) << "' stroke-width='1' opacity='0.7'/>";
        }

        html << "<path d='";

        // One move, then a line to each frame; with no frames the path has no data and draws
        // nothing.
        for (size_t i = 0; i < frames.size(); ++i)
            html << (i == 0 ? "M" : "L") << fixed (chartX (i, frames.size()), 1) << " " << fixed (chartY (frames[i].shortTermLufs), 1) << " ";

        html << "' fill='none' stroke='#45c8f0' stroke-width='1.5'/>"
             << "</svg>"
             << "<div class='l' style='color:#8a94a0;font-size:11px;margin-top:6px'>"
             << "Short-term loudness (LUFS) over " << (context.coverage.isEmpty() ? "the session" : "the programme") << dot
             << "amber dashed = " << levelText (context.targetLufs) << " LUFS " << escapeHtml (context.targetName) << dot
             << (showReference ? "grey dashed = -14 LUFS streaming reference" + dot : juce::String())
             << "vertical ticks = incidents</div></div>";

        html << "<div class='incidents' style='margin-top:16px;font-size:13px'>";

        if (incidents.empty())
            html << "<div class='incident'>No incidents</div>";

        for (const auto& incident : incidents)
            html << "<div class='incident'><span style='color:" << (incident.severity == Severity::critical ? red : amber) << "'>"
                 << formatClock (context.startSeconds + incident.seconds, 1) << dot << (incident.severity == Severity::critical ? "critical" : "warning")
                 << "</span>" << (incident.text.isEmpty() ? juce::String() : dot + escapeHtml (incident.text)) << "</div>";

        html << "</div>";

        // The listener section appears only when there is at least one platform or codec line.
        if (! context.platforms.empty() || ! context.codecs.empty())
        {
            html << "<div class='listeners' style='margin-top:24px;font-size:13px'>"
                 << "<div style='font-size:16px;font-weight:600;margin-bottom:6px'>What listeners will hear</div>";

            for (const auto& platform : context.platforms)
                html << "<div class='platform'>" << escapeHtml (platform.title) << ": " << escapeHtml (platform.gainText)
                     << "; true peak then <span style='color:" << (platform.peakAfterDbtp > 0.0f ? red : plain) << "'>"
                     << fixed (platform.peakAfterDbtp, 1) << " dBTP</span></div>";

            for (const auto& codec : context.codecs)
            {
                // A codec counts as clipping only when it was measured and its peak is above 0
                // dBTP; an error shows amber instead.
                const bool clips = codec.error.isEmpty() && codec.maxTruePeakDbtp > 0.0f;
                html << "<div class='codec' style='color:" << (codec.error.isNotEmpty() ? amber : (clips ? red : green)) << "'>"
                     << escapeHtml (codecVerdict (codec));

                if (codec.error.isEmpty())
                    html << "<span style='color:#8a94a0'>" << dot << "integrated " << fixed (codec.integratedLufs, 1) << " LUFS" << dot
                         << juce::String (codec.clippedSamples) << " samples at full scale</span>";

                html << "</div>";
            }

            html << "</div>";
        }

        html << utf8 ("<div class='foot'>Generated by Korvel Audio Prismet \xc2\xb7 ")
             << utf8 ("Waveform \xc2\xb7 Vectorscope \xc2\xb7 Spectrum \xc2\xb7 Loudness \xc2\xb7 Mix Health</div>")
             << "</body></html>";

        return html;
    }

    bool writeAtomically (const juce::File& target, const juce::String& document)
    {
        // Nothing is created: the path must be non-empty and not a directory, and its parent
        // directory must already exist.
        if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
            return false;

        // The hidden temporary file sits beside the target, so the final rename stays within one
        // directory.
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
        bool written = false;

        {
            // The inner scope closes the stream before the rename.
            juce::FileOutputStream stream (temporary.getFile());

            if (stream.openedOk())
            {
                const auto* bytes = document.toRawUTF8();
                // The comma operator flushes first and then checks the stream status, so a failed
                // write or a failed flush leaves `written` false and the target untouched.
                written = stream.write (bytes, document.getNumBytesAsUTF8()) && (stream.flush(), stream.getStatus().wasOk());
            }
        }

        // rename() replaces the target in one step. The temporary file is deleted when
        // `temporary` goes, whatever happened.
        return written && temporary.getFile().replaceFileIn (target);
    }
}
