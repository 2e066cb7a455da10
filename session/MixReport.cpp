#include "MixReport.h"

#include <cmath>
#include <cstdio>

namespace
{
    juce::String fixed (double value, int decimals)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.*f", decimals, value);
        return text;
    }

    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    /** Text made safe inside an HTML element. */
    juce::String escapeHtml (const juce::String& text)
    {
        return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;").replace ("'", "&#39;");
    }

    juce::String card (const juce::String& colour, const juce::String& value, const char* label)
    {
        return "<div class='card'><div class='v' style='color:" + colour + "'>" + value + "</div><div class='l'>" + label
             + "</div></div>";
    }

    constexpr const char* red = "#d23b2e";
    constexpr const char* green = "#3ddc84";
    constexpr const char* amber = "#e8a33d";
    constexpr const char* plain = "#e6eaee";
}

namespace MixReport
{
    bool startsIncident (const std::vector<SessionRecorder::Frame>& frames, size_t index) noexcept
    {
        return frames[index].maxSeverity >= 2 && (index == 0 || frames[index - 1].maxSeverity < 2);
    }

    Summary summarise (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame)
    {
        Summary summary;

        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto& frame = frames[i];
            summary.maxShortTermLufs = std::max (summary.maxShortTermLufs, frame.shortTermLufs);
            summary.maxTruePeakDb = std::max (summary.maxTruePeakDb, frame.maxTruePeakDb);
            summary.minCorrelation = std::min (summary.minCorrelation, frame.correlation);
            summary.incidents += startsIncident (frames, i) ? 1 : 0;
        }

        if (! frames.empty())
        {
            summary.integratedLufs = frames.back().integratedLufs;
            summary.loudnessRange = frames.back().loudnessRange;
        }

        summary.lengthMs = (juce::int64) frames.size() * msPerFrame;
        return summary;
    }

    juce::String formatLength (juce::int64 lengthMs)
    {
        const juce::int64 seconds = lengthMs / 1000;
        return juce::String (seconds / 60) + "m " + juce::String (seconds % 60) + "s";
    }

    juce::String formatGenerationTime (juce::Time time)
    {
        return time.toString (true, true, true, false);
    }

    double chartX (size_t index, size_t count) noexcept
    {
        return count < 2 ? 0.0 : (double) index / (double) (count - 1) * chartWidth;
    }

    double chartY (float shortTermLufs) noexcept
    {
        return chartHeight * juce::jlimit (0.0, 1.0, -(double) shortTermLufs / 40.0);
    }

    juce::String buildDocument (const std::vector<SessionRecorder::Frame>& frames, int msPerFrame, juce::Time generatedAt,
                                const juce::String& source)
    {
        const auto s = summarise (frames, msPerFrame);
        const auto chartW = juce::String (chartWidth);
        const auto chartH = juce::String (chartHeight);

        juce::String html;
        html.preallocateBytes (2048 + frames.size() * 24);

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
             << formatGenerationTime (generatedAt) << utf8 (" \xc2\xb7 ") << "v" JucePlugin_VersionString " Release"
             << (source.isEmpty() ? juce::String() : utf8 (" \xc2\xb7 ") + escapeHtml (source)) << "</div>";

        html << "<div class='grid'>"
             << card (s.integratedLufs > -8.0f ? red : green, fixed (s.integratedLufs, 1) + " LUFS", "Integrated")
             << card (plain, fixed (s.maxShortTermLufs, 1) + " LUFS", "Max Short-term")
             << card (s.maxTruePeakDb > -1.0f ? red : green, fixed (s.maxTruePeakDb, 1) + " dBTP", "Max True Peak")
             << card (plain, fixed (s.loudnessRange, 1) + " LU", "Loudness Range")
             << card (s.minCorrelation < 0.0f ? amber : green, fixed (s.minCorrelation, 2), "Min Correlation")
             << card (s.incidents == 0 ? green : amber, juce::String (s.incidents), "Incidents")
             << "</div>";

        const auto reference = fixed (91.0, 1);
        html << "<div class='chart'><svg viewBox='0 0 " << chartW << " " << chartH
             << "' width='100%' preserveAspectRatio='none' style='display:block'>"
             << "<line x1='0' y1='" << reference << "' x2='" << chartW << "' y2='" << reference
             << "' stroke='#e8a33d' stroke-width='1' stroke-dasharray='4 4' opacity='0.6'/>";

        for (size_t i = 0; i < frames.size(); ++i)
        {
            if (! startsIncident (frames, i))
                continue;

            const auto x = fixed (chartX (i, frames.size()), 1);
            html << "<line x1='" << x << "' y1='0' x2='" << x << "' y2='" << chartH << "' stroke='"
                 << (frames[i].maxSeverity > 2 ? red : amber) << "' stroke-width='1' opacity='0.7'/>";
        }

        html << "<path d='";

        for (size_t i = 0; i < frames.size(); ++i)
            html << (i == 0 ? "M" : "L") << fixed (chartX (i, frames.size()), 1) << " " << fixed (chartY (frames[i].shortTermLufs), 1) << " ";

        html << "' fill='none' stroke='#45c8f0' stroke-width='1.5'/>"
             << "</svg>"
             << "<div class='l' style='color:#8a94a0;font-size:11px;margin-top:6px'>"
             << utf8 ("Short-term loudness (LUFS) over the session \xc2\xb7 amber dashed = -14 LUFS target \xc2\xb7 ")
             << "vertical ticks = incidents</div></div>"
             << utf8 ("<div class='foot'>Generated by Korvel Audio Prismet \xc2\xb7 ")
             << utf8 ("Waveform \xc2\xb7 Vectorscope \xc2\xb7 Spectrum \xc2\xb7 Loudness \xc2\xb7 Mix Health</div>")
             << "</body></html>";

        return html;
    }

    bool writeAtomically (const juce::File& target, const juce::String& document)
    {
        if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
            return false;

        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
        bool written = false;

        {
            juce::FileOutputStream stream (temporary.getFile());

            if (stream.openedOk())
            {
                const auto* bytes = document.toRawUTF8();
                written = stream.write (bytes, document.getNumBytesAsUTF8()) && (stream.flush(), stream.getStatus().wasOk());
            }
        }

        // rename() replaces the target in one step. The temporary file is deleted when
        // `temporary` goes, whatever happened.
        return written && temporary.getFile().replaceFileIn (target);
    }
}
