// prismet-analyze: measures audio files with the same processor the plug-in runs.

#include "DeliveryCheck.h"
#include "../analysis/AudioFileDecoder.h"
#include "OfflineAnalyzer.h"
#include "../session/MixReport.h"

#include <iostream>

namespace
{
    constexpr const char* usage =
        "usage: prismet-analyze [--json] [--csv FILE] [--block N] [--report PATH]\n"
        "                       [--target LUFS[:TOL]] [--max-true-peak DBTP] [--preset NAME] FILE...\n"
        "       prismet-analyze --help | --version\n"
        "\n"
        "Measures each audio file (WAV, AIFF, FLAC, Ogg Vorbis, Opus, MP3, M4A) as Prismet does live:\n"
        "integrated loudness, loudness range, maximum momentary and short-term loudness\n"
        "(ITU-R BS.1770, EBU Tech 3341/3342), maximum true peak, and the Mix Health\n"
        "findings with their times in the file.\n"
        "\n"
        "  --json                print one JSON array with an object per file\n"
        "  --csv FILE            write the 100 ms time series of every file to FILE\n"
        "  --block N             process in blocks of N samples (1 to 1048576, default 512)\n"
        "  --report PATH         write the HTML mix report of each file: to PATH for one file,\n"
        "                        into the existing folder PATH as NAME.html for several\n"
        "  --target LUFS[:TOL]   check the integrated loudness against LUFS, within TOL LU\n"
        "                        (default 1)\n"
        "  --max-true-peak DBTP  check that the maximum true peak is at most DBTP\n"
        "  --preset NAME         the target of a factory preset (streaming -14, broadcast -23,\n"
        "                        podcast -16, club -9 LUFS) within 1 LU, true peak at most -1 dBTP;\n"
        "                        --target and --max-true-peak override its values\n"
        "  --help                print this help and exit\n"
        "  --version             print the program's version and exit\n"
        "\n"
        "Exit status: 0 all files measured (and delivered, when checked), 1 a file could\n"
        "not be measured or is damaged (what was decoded is still measured), 2 wrong usage,\n"
        "3 a file failed the delivery check.\n";

    struct Options
    {
        bool json = false;
        bool help = false;
        bool version = false;
        juce::String csvPath;
        juce::String reportPath;
        int blockSize = OfflineAnalyzer::defaultBlockSize;
        juce::StringArray files;
        DeliveryCheck delivery;
    };

    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** Where the report of `input` goes: PATH itself for a single file (unless it is a
        folder), else NAME.html inside the folder PATH. */
    juce::File reportFileFor (const Options& options, const juce::String& input)
    {
        const auto target = resolve (options.reportPath);

        if (options.files.size() == 1 && ! target.isDirectory())
            return target;

        return target.getChildFile (resolve (input).getFileNameWithoutExtension() + ".html");
    }

    /** With several files the report path must be an existing folder, and no two
        inputs may share a report file. */
    bool reportTargetsAreValid (const Options& options)
    {
        if (options.reportPath.isEmpty())
            return true;

        if (options.files.size() > 1 && ! resolve (options.reportPath).isDirectory())
            return false;

        juce::StringArray targets;

        for (const auto& input : options.files)
            targets.addIfNotAlreadyThere (reportFileFor (options, input).getFullPathName());

        return targets.size() == options.files.size();
    }

    /** Parses the command line; returns false on wrong usage. */
    bool parse (int argc, char** argv, Options& options)
    {
        bool onlyFiles = false;
        juce::String target, ceiling, preset;

        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (juce::CharPointer_UTF8 (argv[i]));

            if (onlyFiles || ! arg.startsWith ("-") || arg == "-")
            {
                options.files.add (arg);
            }
            else if (arg == "--")
            {
                onlyFiles = true;
            }
            else if (arg == "--json")
            {
                options.json = true;
            }
            else if (arg == "--help" || arg == "-h")
            {
                options.help = true;
            }
            else if (arg == "--version")
            {
                options.version = true;
            }
            else if (arg == "--report" && i + 1 < argc)
            {
                options.reportPath = juce::String (juce::CharPointer_UTF8 (argv[++i]));

                if (options.reportPath.isEmpty())
                    return false;
            }
            else if (arg == "--csv" && i + 1 < argc)
            {
                options.csvPath = juce::String (juce::CharPointer_UTF8 (argv[++i]));
            }
            else if ((arg == "--target" || arg == "--max-true-peak" || arg == "--preset") && i + 1 < argc)
            {
                (arg == "--target" ? target : arg == "--preset" ? preset : ceiling) = juce::String (juce::CharPointer_UTF8 (argv[++i]));
            }
            else if (arg == "--block" && i + 1 < argc)
            {
                const juce::String value (argv[++i]);

                if (! value.containsOnly ("0123456789") || value.length() > 8)
                    return false;

                options.blockSize = value.getIntValue();

                if (options.blockSize < 1 || options.blockSize > OfflineAnalyzer::maxBlockSize)
                    return false;
            }
            else
            {
                return false;
            }
        }

        // A preset gives the defaults; an explicit target or ceiling wins, in any order.
        if (preset.isNotEmpty() && ! options.delivery.applyPreset (preset))
            return false;

        if (target.isNotEmpty() && ! options.delivery.parseTarget (target))
            return false;

        if (ceiling.isNotEmpty() && ! options.delivery.parseCeiling (ceiling))
            return false;

        if (options.help || options.version)
            return true;

        return ! options.files.isEmpty() && reportTargetsAreValid (options);
    }

    juce::String level (float value, const char* unit)
    {
        return (value <= -99.0f ? juce::String ("-inf") : juce::String (value, 1)) + " " + unit;
    }

    juce::String number (double value, int decimals)
    {
        return juce::String (value, decimals);
    }

    template <typename Values>
    juce::String numberList (const Values& values)
    {
        juce::StringArray items;

        for (auto v : values)
            items.add (number (v, 3));

        return "[" + items.joinIntoString (", ") + "]";
    }

    const char* severityName (int severity)
    {
        switch (severity)
        {
            case 3:  return "critical";
            case 2:  return "warning";
            default: return "info";
        }
    }

    void printText (const OfflineAnalyzer::Result& r, const DeliveryCheck& delivery)
    {
        std::cout << r.file << "\n"
                  << "  Integrated loudness  " << level (r.integratedLufs, "LUFS") << "\n"
                  << "  Loudness range       " << juce::String (r.loudnessRangeLu, 1) << " LU\n"
                  << "  Max momentary        " << level (r.maxMomentaryLufs, "LUFS") << "\n"
                  << "  Max short-term       " << level (r.maxShortTermLufs, "LUFS") << "\n"
                  << "  Max true peak        " << level (r.maxTruePeakDbtp, "dBTP") << "\n"
                  << "  Correlation          " << juce::String (r.correlation, 2) << " (lowest " << juce::String (r.minCorrelation, 2) << ")\n"
                  << "  Balance              " << juce::String (r.balance, 2) << "\n"
                  << "  Width                " << juce::String (r.width, 2) << "\n"
                  << "  Sample rate          " << juce::String (r.sampleRate, 0) << " Hz\n"
                  << "  Channels             " << r.channels << "\n"
                  << "  Duration             " << juce::String (r.seconds, 3) << " s\n";

        if (delivery.isRequested())
        {
            const auto verdict = delivery.judge (r.integratedLufs, r.maxTruePeakDbtp);
            std::cout << "  Delivery             " << (verdict.pass ? "pass" : "FAIL") << "\n";

            for (const auto& reason : verdict.reasons)
                std::cout << "    " << reason << "\n";
        }

        for (const auto& finding : r.findings)
            std::cout << "  Finding at " << juce::String ((double) finding.timeMs / 1000.0, 3) << " s (" << severityName (finding.severity)
                      << "): " << finding.text << "\n";
    }

    juce::String optionalNumber (const std::optional<float>& value)
    {
        return value.has_value() ? number (*value, 3) : juce::String ("null");
    }

    juce::String deliveryJson (const OfflineAnalyzer::Result& r, const DeliveryCheck& delivery)
    {
        const auto verdict = delivery.judge (r.integratedLufs, r.maxTruePeakDbtp);
        juce::StringArray reasons;

        for (const auto& reason : verdict.reasons)
            reasons.add (juce::JSON::toString (juce::var (reason)));

        return "{\"targetLufs\": " + optionalNumber (delivery.targetLufs)
             + ", \"toleranceLu\": " + (delivery.targetLufs.has_value() ? number (delivery.toleranceLu, 3) : juce::String ("null"))
             + ", \"maxTruePeakDbtp\": " + optionalNumber (delivery.maxTruePeakDbtp)
             + ", \"pass\": " + (verdict.pass ? "true" : "false")
             + ", \"reasons\": [" + reasons.joinIntoString (", ") + "]}";
    }

    juce::String findingsJson (const OfflineAnalyzer::Result& r)
    {
        juce::StringArray items;

        for (const auto& finding : r.findings)
            items.add ("{\"timeSeconds\": " + number ((double) finding.timeMs / 1000.0, 3)
                       + ", \"severity\": " + juce::String (finding.severity)
                       + ", \"text\": " + juce::JSON::toString (juce::var (finding.text)) + "}");

        return "[" + items.joinIntoString (", ") + "]";
    }

    juce::String toJson (const OfflineAnalyzer::Result& r, const DeliveryCheck& delivery)
    {
        return "  {\"file\": " + juce::JSON::toString (juce::var (r.file))
             + ", \"sampleRate\": " + number (r.sampleRate, 0)
             + ", \"channels\": " + juce::String (r.channels)
             + ", \"seconds\": " + number (r.seconds, 3)
             + ", \"integratedLufs\": " + number (r.integratedLufs, 3)
             + ", \"loudnessRangeLu\": " + number (r.loudnessRangeLu, 3)
             + ", \"maxMomentaryLufs\": " + number (r.maxMomentaryLufs, 3)
             + ", \"maxShortTermLufs\": " + number (r.maxShortTermLufs, 3)
             + ", \"maxTruePeakDbtp\": " + number (r.maxTruePeakDbtp, 3)
             + ", \"correlation\": " + number (r.correlation, 3)
             + ", \"balance\": " + number (r.balance, 3)
             + ", \"width\": " + number (r.width, 3)
             + ", \"minCorrelation\": " + number (r.minCorrelation, 3)
             + ", \"bandCorrelations\": " + numberList (r.bandCorrelations)
             + ", \"bandLevelsDb\": " + numberList (r.bandLevelsDb)
             + ", \"findings\": " + findingsJson (r)
             + (delivery.isRequested() ? ", \"delivery\": " + deliveryJson (r, delivery) : juce::String())
             + "}";
    }

    /** A CSV field: quoted, with inner quotes doubled, when it needs to be. */
    juce::String csvField (const juce::String& text)
    {
        if (! text.containsAnyOf (",\"\r\n"))
            return text;

        return "\"" + text.replace ("\"", "\"\"") + "\"";
    }
}

int main (int argc, char** argv)
{
    AudioFileDecoder::silenceLibraryLog();
    Options options;

    if (! parse (argc, argv, options))
    {
        std::cerr << usage;
        return 2;
    }

    if (options.help || options.version)
    {
        std::cout << (options.help ? juce::String (usage) : juce::String ("prismet-analyze " JucePlugin_VersionString "\n"));
        return 0;
    }

    std::unique_ptr<juce::FileOutputStream> csv;

    if (options.csvPath.isNotEmpty())
    {
        const auto csvFile = resolve (options.csvPath);
        csv = std::make_unique<juce::FileOutputStream> (csvFile);

        if (! csv->openedOk() || ! csv->setPosition (0) || ! csv->truncate().wasOk())
        {
            std::cerr << "prismet-analyze: " << options.csvPath << ": cannot write the CSV file\n";
            return 1;
        }

        *csv << "file,seconds,momentaryLufs,shortTermLufs,integratedLufs,loudnessRangeLu,truePeakDbtp\n";
    }

    OfflineAnalyzer analyzer;
    int failures = 0;
    int undelivered = 0;
    juce::StringArray jsonObjects;

    for (const auto& path : options.files)
    {
        const auto file = resolve (path);
        juce::String error;
        const auto fileField = csv != nullptr ? csvField (path) : juce::String();

        // The time series costs a gating pass per row: only when a CSV file is wanted.
        std::function<void (const OfflineAnalyzer::Row&)> writeRow;

        if (csv != nullptr)
            writeRow = [&] (const OfflineAnalyzer::Row& row)
            {
                *csv << fileField << "," << number (row.seconds, 3) << "," << number (row.momentaryLufs, 3) << ","
                     << number (row.shortTermLufs, 3) << "," << number (row.integratedLufs, 3) << ","
                     << number (row.loudnessRangeLu, 3) << "," << number (row.truePeakDbtp, 3) << "\n";
            };

        std::unique_ptr<SessionRecorder> recorder;

        if (options.reportPath.isNotEmpty())
            recorder = std::make_unique<SessionRecorder>();

        const auto result = analyzer.analyse (file, options.blockSize, error, writeRow, recorder.get());

        if (! result)
        {
            std::cerr << "prismet-analyze: " << path << ": " << error << "\n";
            ++failures;
            continue;
        }

        if (result->warning.isNotEmpty())
        {
            std::cerr << "prismet-analyze: " << path << ": " << result->warning << "; the figures cover the audio before it\n";
            ++failures;
        }

        if (recorder != nullptr)
        {
            const auto reportFile = reportFileFor (options, path);
            const bool written = ! recorder->frames.empty()
                && MixReport::writeAtomically (reportFile, MixReport::buildDocument (recorder->frames, recorder->msPerFrame,
                                                                                     juce::Time::getCurrentTime()));

            if (! written)
            {
                std::cerr << "prismet-analyze: " << path << ": "
                          << (recorder->frames.empty() ? juce::String ("no report: shorter than 100 ms")
                                                       : "cannot write the report " + reportFile.getFullPathName())
                          << "\n";
                ++failures;
            }
        }

        if (options.delivery.isRequested() && ! options.delivery.judge (result->integratedLufs, result->maxTruePeakDbtp).pass)
            ++undelivered;

        if (options.json)
            jsonObjects.add (toJson (*result, options.delivery));
        else
            printText (*result, options.delivery);
    }

    if (options.json)
        std::cout << "[\n" << jsonObjects.joinIntoString (",\n") << (jsonObjects.isEmpty() ? "" : "\n") << "]\n";

    if (csv != nullptr)
    {
        csv->flush();

        if (csv->getStatus().failed())
        {
            std::cerr << "prismet-analyze: " << options.csvPath << ": writing the CSV file failed\n";
            return 1;
        }
    }

    if (failures > 0)
        return 1;

    return undelivered > 0 ? 3 : 0;
}
