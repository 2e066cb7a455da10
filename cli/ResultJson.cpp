#include "ResultJson.h"

#include "../session/StreamingNormalisation.h"

#include <cmath>

namespace ResultJson
{
    nlohmann::ordered_json number (double value, int decimals)
    {
        const double scale = std::pow (10.0, decimals);
        return std::isfinite (value) ? nlohmann::ordered_json (std::round (value * scale) / scale) : nlohmann::ordered_json();
    }

    static nlohmann::ordered_json timeOrNull (double seconds)
    {
        return seconds >= 0.0 ? number (seconds) : nlohmann::ordered_json();
    }

    template <typename Values>
    static nlohmann::ordered_json numbers (const Values& values, bool present)
    {
        auto list = nlohmann::ordered_json::array();

        for (auto v : values)
            list.push_back (present ? number (v) : nlohmann::ordered_json());

        return list;
    }

    static nlohmann::ordered_json optionalNumber (const std::optional<float>& value)
    {
        return value.has_value() ? number (*value) : nlohmann::ordered_json();
    }

    /** What made the figures: the program, its version and the standards it follows. */
    static void addTool (nlohmann::ordered_json& json)
    {
        json["tool"] = "prismet-analyze";
        json["version"] = JucePlugin_VersionString;
        json["standard"] = "ITU-R BS.1770-4; EBU Tech 3341, Tech 3342";
    }

    nlohmann::ordered_json ofPlatforms (float integratedLufs, float maxTruePeakDbtp)
    {
        const bool measured = integratedLufs > -99.0f;
        auto list = nlohmann::ordered_json::array();

        for (const auto& platform : StreamingNormalisation::getPlatforms())
        {
            const auto outcome = StreamingNormalisation::apply (platform, integratedLufs, maxTruePeakDbtp);
            nlohmann::ordered_json json;
            json["name"] = platform.name;
            json["key"] = platform.key;
            json["referenceLufs"] = number (platform.referenceLufs);
            json["gainDb"] = measured ? number (outcome.gainDb) : nlohmann::ordered_json();
            json["turnsUp"] = platform.turnsUp;
            json["turnUpCeilingDbtp"] = optionalNumber (platform.turnUpCeilingDbtp);
            json["limiterDbfs"] = optionalNumber (platform.limiterDbfs);
            json["heldByCeiling"] = outcome.heldByCeiling;
            json["limiterEngages"] = outcome.limiterEngages;
            json["peakAfterDbtp"] = measured ? number (outcome.peakAfterDbtp) : nlohmann::ordered_json();
            list.push_back (json);
        }

        return list;
    }

    nlohmann::ordered_json ofReplayGain (float integratedLufs, float maxTruePeakDbtp, const char* kind)
    {
        const auto gain = StreamingNormalisation::replayGainDb (integratedLufs);
        const juce::String prefix (kind);
        nlohmann::ordered_json json;
        json["referenceLufs"] = number (StreamingNormalisation::replayGainReferenceLufs);
        json[(prefix + "GainDb").toStdString()] = gain.has_value() ? number (*gain, 2) : nlohmann::ordered_json();
        json[(prefix + "Peak").toStdString()] = number (StreamingNormalisation::linearPeak (maxTruePeakDbtp), 6);
        json[(prefix + "PeakDbtp").toStdString()] = number (maxTruePeakDbtp);
        return json;
    }

    nlohmann::ordered_json ofError (const juce::String& file, const juce::String& error)
    {
        nlohmann::ordered_json json;
        json["file"] = file.toStdString();
        json["error"] = error.toStdString();
        return json;
    }

    nlohmann::ordered_json ofFile (const OfflineAnalyzer::Result& r, const CommandLine& options)
    {
        const auto& delivery = options.delivery;
        const bool stereo = r.hasStereoFigures;
        const auto stereoFigure = [stereo] (float value) { return stereo ? number (value) : nlohmann::ordered_json(); };

        nlohmann::ordered_json json;
        json["file"] = r.file.toStdString();
        addTool (json);
        json["sampleRate"] = (long long) std::llround (r.sampleRate);
        json["channels"] = r.channels;
        json["layout"] = r.layout.toStdString();
        json["layoutAssumed"] = r.layoutAssumed;
        json["channelWeights"] = numbers (r.channelWeights, true);
        json["seconds"] = number (r.seconds);
        json["damagedAtSeconds"] = timeOrNull (r.damagedAtSeconds);

        if (r.damagedAtSeconds >= 0.0)
            json["damage"] = r.warning.toStdString();

        json["integratedLufs"] = number (r.integratedLufs);
        json["loudnessRangeLu"] = number (r.loudnessRangeLu);
        json["maxMomentaryLufs"] = number (r.maxMomentaryLufs);
        json["maxMomentaryAtSeconds"] = timeOrNull (r.maxMomentaryAtSeconds);
        json["maxShortTermLufs"] = number (r.maxShortTermLufs);
        json["maxShortTermAtSeconds"] = timeOrNull (r.maxShortTermAtSeconds);
        json["maxTruePeakDbtp"] = number (r.maxTruePeakDbtp);
        json["maxTruePeakAtSeconds"] = timeOrNull (r.maxTruePeakAtSeconds);
        json["samplePeakDbfs"] = number (r.samplePeakDbfs);
        json["clippedSamples"] = (long long) r.clippedSamples;
        json["dcOffset"] = number (r.dcOffset, 6);
        json["correlation"] = stereoFigure (r.correlation);
        json["balance"] = stereoFigure (r.balance);
        json["width"] = stereoFigure (r.width);
        json["minCorrelation"] = stereoFigure (r.minCorrelation);
        json["bandCorrelations"] = numbers (r.bandCorrelations, stereo);
        json["bandLevelsDb"] = numbers (r.bandLevelsDb, stereo);

        json["platforms"] = ofPlatforms (r.integratedLufs, r.maxTruePeakDbtp);
        json["replayGain"] = ofReplayGain (r.integratedLufs, r.maxTruePeakDbtp, "track");

        if (! r.codecs.empty())
        {
            auto codecs = nlohmann::ordered_json::array();

            for (const auto& c : r.codecs)
            {
                nlohmann::ordered_json codec;
                codec["codec"] = c.choice.codec.toStdString();
                codec["bitrateKbps"] = c.choice.bitrateKbps;

                if (! c.measured())
                {
                    codec["error"] = c.error.toStdString();
                    codecs.push_back (codec);
                    continue;
                }

                codec["sampleRate"] = (long long) std::llround (c.sampleRate);
                codec["maxTruePeakDbtp"] = number (c.maxTruePeakDbtp);
                codec["maxTruePeakAtSeconds"] = timeOrNull (c.maxTruePeakAtSeconds);
                codec["integratedLufs"] = number (c.integratedLufs);
                codec["clippedSamples"] = (long long) c.clippedSamples;
                codec["clips"] = c.clips();
                codecs.push_back (codec);
            }

            json["codecs"] = codecs;
        }

        if (options.findings != CommandLine::Findings::none)
        {
            auto findings = nlohmann::ordered_json::array();

            for (const auto& finding : r.findings)
                findings.push_back ({ { "timeSeconds", number ((double) finding.timeMs / 1000.0) },
                                      { "severity", (int) finding.severity },
                                      { "text", finding.text.toStdString() } });

            json["findings"] = findings;

            // A rule judged on the whole file has no switch-ons, share or first time.
            auto summary = nlohmann::ordered_json::array();

            for (const auto& rule : r.findingsSummary.getRulesThatFired())
            {
                const auto stepFigure = [&rule] (nlohmann::ordered_json value) { return rule.wholeFile ? nlohmann::ordered_json() : value; };
                summary.push_back ({ { "severity", (int) rule.severity },
                                     { "text", rule.text.toStdString() },
                                     { "judgedOn", rule.wholeFile ? "wholeFile" : "steps" },
                                     { "switchedOn", stepFigure (rule.switchOns) },
                                     { "activeShare", stepFigure (number (r.findingsSummary.activeShare (rule))) },
                                     { "firstSeconds", stepFigure (number (rule.firstSeconds)) },
                                     { "worstValue", number (rule.worstValue) } });
            }

            json["findingsSummary"] = summary;
        }

        if (delivery.isRequested())
        {
            const auto verdict = delivery.judge (r.integratedLufs, r.maxTruePeakDbtp, r.maxShortTermLufs);
            auto reasons = nlohmann::ordered_json::array();

            for (const auto& reason : verdict.reasons)
                reasons.push_back (reason.toStdString());

            nlohmann::ordered_json check;
            check["targetLufs"] = optionalNumber (delivery.targetLufs);
            check["toleranceLu"] = delivery.targetLufs.has_value() ? number (delivery.toleranceLu) : nlohmann::ordered_json();
            check["maxTruePeakDbtp"] = optionalNumber (delivery.maxTruePeakDbtp);
            const auto gain = delivery.gainToTargetDb (r.integratedLufs);
            check["gainToTargetDb"] = gain.has_value() ? number (*gain) : nlohmann::ordered_json();

            if (delivery.maxShortTermLufs.has_value())
                check["maxShortTermLufs"] = number (*delivery.maxShortTermLufs);

            if (delivery.presetTitle.isNotEmpty())
                check["preset"] = delivery.presetTitle.toStdString();

            check["pass"] = verdict.pass;
            check["reasons"] = reasons;
            json["delivery"] = check;
        }

        return json;
    }

    nlohmann::ordered_json ofAlbum (const AlbumLoudness& album)
    {
        nlohmann::ordered_json json;
        json["album"] = album.getName().toStdString();
        json["files"] = album.getNumFiles();
        json["seconds"] = number (album.getSeconds());
        json["integratedLufs"] = number (album.getIntegratedLufs());
        json["loudnessRangeLu"] = number (album.getLoudnessRangeLu());
        json["maxTruePeakDbtp"] = number (album.getMaxTruePeakDbtp());
        // A service plays an album with one gain: the album's.
        json["platforms"] = ofPlatforms (album.getIntegratedLufs(), album.getMaxTruePeakDbtp());
        json["replayGain"] = ofReplayGain (album.getIntegratedLufs(), album.getMaxTruePeakDbtp(), "album");
        return json;
    }
}
