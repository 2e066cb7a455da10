#include "TextOutput.h"

#include "../session/StreamingNormalisation.h"

namespace
{
    juce::String atTime (double seconds)
    {
        return seconds >= 0.0 ? "  (at " + juce::String (seconds, 3) + " s)" : juce::String();
    }

    juce::String weightsText (const std::vector<float>& weights)
    {
        juce::StringArray items;

        for (auto w : weights)
            items.add (juce::String (w, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."));

        return items.joinIntoString (" ");
    }

    juce::String findingsText (const OfflineAnalyzer::Result& r, CommandLine::Findings mode)
    {
        juce::String out;

        if (mode == CommandLine::Findings::all)
        {
            for (const auto& finding : r.findings)
                out << "  Finding at " << juce::String ((double) finding.timeMs / 1000.0, 3) << " s ("
                    << TextOutput::severityName (finding.severity) << "): " << finding.text << "\n";
        }
        else if (mode == CommandLine::Findings::summary)
        {
            for (const auto& rule : r.findingsSummary.getRulesThatFired())
            {
                out << "  Finding (" << TextOutput::severityName (rule.severity) << "): " << rule.text << "\n";

                if (rule.wholeFile)
                    out << "    judged on the whole file\n";
                else
                    out << "    switched on " << rule.switchOns << (rule.switchOns == 1 ? " time" : " times") << ", active "
                        << juce::roundToInt (100.0 * r.findingsSummary.activeShare (rule)) << " % of the file, first at "
                        << juce::String (rule.firstSeconds, 3) << " s, worst "
                        << (rule.rule == HealthMonitor::truePeakRule ? HealthMonitor::formatTruePeak (rule.worstValue)
                                                                     : HealthMonitor::formatOneDecimal (rule.worstValue)) << "\n";
            }
        }

        return out;
    }
}

namespace TextOutput
{
    juce::String platformsText (float integratedLufs, float maxTruePeakDbtp)
    {
        if (integratedLufs <= -99.0f)
            return "  Streaming            no integrated loudness: no service's normalisation applies\n";

        juce::String out;

        for (const auto& platform : StreamingNormalisation::getPlatforms())
        {
            const auto outcome = StreamingNormalisation::apply (platform, integratedLufs, maxTruePeakDbtp);
            out << "  " << StreamingNormalisation::title (platform) << ": " << StreamingNormalisation::describeGain (outcome)
                << ", true peak then " << level (outcome.peakAfterDbtp, "dBTP") << "\n";
        }

        return out;
    }

    juce::String replayGainText (float integratedLufs, float maxTruePeakDbtp, const char* kind)
    {
        const auto gain = StreamingNormalisation::replayGainDb (integratedLufs);
        return juce::String (kind) + " gain " + (gain.has_value() ? (*gain > 0.0f ? "+" : "") + juce::String (*gain, 2) + " dB"
                                                                   : juce::String ("none (no integrated loudness)"))
             + ", " + kind + " peak " + juce::String (StreamingNormalisation::linearPeak (maxTruePeakDbtp), 6) + " ("
             + level (maxTruePeakDbtp, "dBTP") + ")";
    }

    juce::String level (float value, const char* unit)
    {
        return (value <= -99.0f ? juce::String ("-inf") : juce::String (value, 1)) + " " + unit;
    }

    const char* severityName (Severity severity)
    {
        switch (severity)
        {
            case Severity::critical: return "critical";
            case Severity::warning:  return "warning";
            case Severity::information:
            case Severity::none:     break;
        }

        return "info";
    }

    juce::String ofFile (const OfflineAnalyzer::Result& r, const CommandLine& options)
    {
        juce::String out;
        out << r.file << "\n"
            << "  Integrated loudness  " << level (r.integratedLufs, "LUFS") << "\n"
            << "  Loudness range       " << juce::String (r.loudnessRangeLu, 1) << " LU\n"
            << "  Max momentary        " << level (r.maxMomentaryLufs, "LUFS") << atTime (r.maxMomentaryAtSeconds) << "\n"
            << "  Max short-term       " << level (r.maxShortTermLufs, "LUFS") << atTime (r.maxShortTermAtSeconds) << "\n"
            << "  Max true peak        " << level (r.maxTruePeakDbtp, "dBTP") << atTime (r.maxTruePeakAtSeconds) << "\n"
            << "  Sample peak          " << level (r.samplePeakDbfs, "dBFS") << "\n"
            << "  Clipped samples      " << juce::String (r.clippedSamples)
            << (r.clippedSamples > 0 ? " (in runs of " + juce::String (OfflineAnalyzer::clipRunLength) + " or more at full scale)"
                                     : juce::String()) << "\n"
            << "  DC offset            " << juce::String (r.dcOffset, 6) << "\n";

        if (r.hasStereoFigures)
            out << "  Correlation          " << juce::String (r.correlation, 2) << " (lowest " << juce::String (r.minCorrelation, 2) << ")\n"
                << "  Balance              " << juce::String (r.balance, 2) << "\n"
                << "  Width                " << juce::String (r.width, 2) << "\n";
        else
            out << "  Stereo figures       none (mono)\n";

        out << "  Sample rate          " << juce::String (r.sampleRate, 0) << " Hz\n"
            << "  Channels             " << r.channels << "\n"
            << "  Layout               " << r.layout << " (BS.1770 weights " << weightsText (r.channelWeights)
            << (r.layoutGuessed ? "; no usual layout for this count: every channel weighs 1"
                : (r.layoutAssumed && r.channels > 2 ? "; assumed: the file names no layout, so the usual order for "
                                                         + juce::String (r.channels) + " channels is taken"
                                                     : juce::String()))
            << ")\n"
            << "  Duration             " << juce::String (r.seconds, 3) << " s\n";

        if (r.damagedAtSeconds >= 0.0)
            out << "  DAMAGED              at " << juce::String (r.damagedAtSeconds, 3) << " s: " << r.warning
                << "; the figures cover the audio before it\n";

        if (options.delivery.isRequested())
        {
            const auto verdict = options.delivery.judge (r.integratedLufs, r.maxTruePeakDbtp, r.maxShortTermLufs);
            out << "  Delivery             " << (verdict.pass ? "pass" : "FAIL")
                << (options.delivery.presetTitle.isNotEmpty() ? " (" + options.delivery.presetTitle + ")" : juce::String()) << "\n";

            for (const auto& reason : verdict.reasons)
                out << "    " << reason << "\n";

            if (const auto gain = options.delivery.gainToTargetDb (r.integratedLufs))
                out << "    gain to the target " << (*gain > 0.0f ? "+" : "") << juce::String (*gain, 2) << " dB\n";
        }

        for (const auto& c : r.codecs)
        {
            out << ("  After " + c.choice.label()).paddedRight (' ', 23);

            if (! c.measured())
                out << "not measured: " << c.error << "\n";
            else
                out << "true peak " << level (c.maxTruePeakDbtp, "dBTP") << atTime (c.maxTruePeakAtSeconds) << ", integrated "
                    << level (c.integratedLufs, "LUFS") << ", " << juce::String (c.clippedSamples) << " samples at full scale"
                    << (c.clips() ? ": CLIPS" : "") << "\n";
        }

        out << platformsText (r.integratedLufs, r.maxTruePeakDbtp)
            << "  ReplayGain 2.0       " << replayGainText (r.integratedLufs, r.maxTruePeakDbtp, "track") << "\n";

        return out + findingsText (r, options.findings);
    }

    juce::String ofAlbum (const AlbumLoudness& album)
    {
        juce::String out;
        out << "Album " << album.getName() << " (" << album.getNumFiles() << (album.getNumFiles() == 1 ? " file, " : " files, ")
            << juce::String (album.getSeconds(), 1) << " s): integrated " << level (album.getIntegratedLufs(), "LUFS")
            << ", range " << juce::String (album.getLoudnessRangeLu(), 1) << " LU, max true peak "
            << level (album.getMaxTruePeakDbtp(), "dBTP") << "\n"
            << "  ReplayGain 2.0 " << replayGainText (album.getIntegratedLufs(), album.getMaxTruePeakDbtp(), "album") << "\n";
        return out;
    }
}
