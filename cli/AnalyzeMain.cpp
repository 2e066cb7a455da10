// prismet-analyze: measures audio files with the same processor the plug-in runs.

#include "AlbumLoudness.h"
#include "CommandLine.h"
#include "DeliveryCheck.h"
#include "InputFiles.h"
#include "OfflineAnalyzer.h"
#include "ResultJson.h"
#include "../analysis/AudioFileDecoder.h"
#include "../session/MixReport.h"

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** Where the report of `input` goes: PATH itself for a single file (unless it is a
        folder), else NAME.html inside the folder PATH. */
    juce::File reportFileFor (const CommandLine& options, size_t numInputs, const juce::String& input)
    {
        const auto target = resolve (options.reportPath);

        if (numInputs == 1 && ! target.isDirectory())
            return target;

        return target.getChildFile (resolve (input).getFileNameWithoutExtension() + ".html");
    }

    /** With several files the report path must be an existing folder, and no two
        inputs may share a report file. */
    bool reportTargetsAreValid (const CommandLine& options, const std::vector<InputFiles::Input>& inputs)
    {
        if (options.reportPath.isEmpty())
            return true;

        if (inputs.size() > 1 && ! resolve (options.reportPath).isDirectory())
            return false;

        std::set<juce::String> targets;

        for (const auto& input : inputs)
            if (! targets.insert (reportFileFor (options, inputs.size(), input.path).getFullPathName()).second)
                return false;

        return true;
    }

    juce::String level (float value, const char* unit)
    {
        return (value <= -99.0f ? juce::String ("-inf") : juce::String (value, 1)) + " " + unit;
    }

    juce::String atTime (double seconds)
    {
        return seconds >= 0.0 ? "  (at " + juce::String (seconds, 3) + " s)" : juce::String();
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

    juce::String weightsText (const std::vector<float>& weights)
    {
        juce::StringArray items;

        for (auto w : weights)
            items.add (juce::String (w, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."));

        return items.joinIntoString (" ");
    }

    juce::String textOf (const OfflineAnalyzer::Result& r, const CommandLine& options)
    {
        juce::String out;
        out << r.file << "\n"
            << "  Integrated loudness  " << level (r.integratedLufs, "LUFS") << "\n"
            << "  Loudness range       " << juce::String (r.loudnessRangeLu, 1) << " LU\n"
            << "  Max momentary        " << level (r.maxMomentaryLufs, "LUFS") << atTime (r.maxMomentaryAtSeconds) << "\n"
            << "  Max short-term       " << level (r.maxShortTermLufs, "LUFS") << atTime (r.maxShortTermAtSeconds) << "\n"
            << "  Max true peak        " << level (r.maxTruePeakDbtp, "dBTP") << atTime (r.maxTruePeakAtSeconds) << "\n";

        if (r.hasStereoFigures)
            out << "  Correlation          " << juce::String (r.correlation, 2) << " (lowest " << juce::String (r.minCorrelation, 2) << ")\n"
                << "  Balance              " << juce::String (r.balance, 2) << "\n"
                << "  Width                " << juce::String (r.width, 2) << "\n";
        else
            out << "  Stereo figures       none (mono)\n";

        out << "  Sample rate          " << juce::String (r.sampleRate, 0) << " Hz\n"
            << "  Channels             " << r.channels << "\n"
            << "  Layout               " << r.layout << " (BS.1770 weights " << weightsText (r.channelWeights)
            << (r.layoutGuessed ? "; no usual layout for this count: every channel weighs 1" : "") << ")\n"
            << "  Duration             " << juce::String (r.seconds, 3) << " s\n";

        if (options.delivery.isRequested())
        {
            const auto verdict = options.delivery.judge (r.integratedLufs, r.maxTruePeakDbtp, r.maxShortTermLufs);
            out << "  Delivery             " << (verdict.pass ? "pass" : "FAIL")
                << (options.delivery.presetTitle.isNotEmpty() ? " (" + options.delivery.presetTitle + ")" : juce::String()) << "\n";

            for (const auto& reason : verdict.reasons)
                out << "    " << reason << "\n";
        }

        if (options.allFindings)
        {
            for (const auto& finding : r.findings)
                out << "  Finding at " << juce::String ((double) finding.timeMs / 1000.0, 3) << " s (" << severityName (finding.severity)
                    << "): " << finding.text << "\n";
        }
        else
        {
            for (const auto& rule : r.findingsSummary.getRulesThatFired())
                out << "  Finding (" << severityName (rule.severity) << "): " << rule.text << "\n"
                    << "    switched on " << rule.switchOns << (rule.switchOns == 1 ? " time" : " times") << ", active "
                    << juce::roundToInt (100.0 * r.findingsSummary.activeShare (rule)) << " % of the file, first at "
                    << juce::String (rule.firstSeconds, 3) << " s, worst " << juce::String (rule.worstValue, 1) << "\n";
        }

        return out;
    }

    juce::String number (double value, int decimals)
    {
        return juce::String (value, decimals);
    }

    /** A CSV field: quoted, with inner quotes doubled, when it needs to be. */
    juce::String csvField (const juce::String& text)
    {
        if (! text.containsAnyOf (",\"\r\n"))
            return text;

        return "\"" + text.replace ("\"", "\"\"") + "\"";
    }

    /** What measuring one input gave: written out in input order by the main thread. */
    struct Outcome
    {
        std::optional<OfflineAnalyzer::Result> result;
        juce::String error;       ///< the file could not be measured
        juce::StringArray problems; ///< further stderr lines (damage, a report not written)
        juce::String csvRows;
    };

    Outcome measure (const InputFiles::Input& input, const CommandLine& options, size_t numInputs)
    {
        Outcome outcome;
        OfflineAnalyzer analyzer;
        analyzer.dualMono = options.dualMono;
        analyzer.keepHistories = options.album;

        // The time series costs a gating pass per row: only when a CSV file is wanted.
        std::function<void (const OfflineAnalyzer::Row&)> writeRow;
        const auto fileField = csvField (input.path);

        if (options.csvPath.isNotEmpty())
            writeRow = [&] (const OfflineAnalyzer::Row& row)
            {
                outcome.csvRows << fileField << "," << number (row.seconds, 3) << "," << number (row.momentaryLufs, 3) << ","
                                << number (row.shortTermLufs, 3) << "," << number (row.integratedLufs, 3) << ","
                                << number (row.loudnessRangeLu, 3) << "," << number (row.truePeakDbtp, 3) << "\n";
            };

        std::unique_ptr<SessionRecorder> recorder;

        if (options.reportPath.isNotEmpty())
            recorder = std::make_unique<SessionRecorder>();

        outcome.result = analyzer.analyse (resolve (input.path), options.blockSize, outcome.error, writeRow, recorder.get());

        if (! outcome.result)
            return outcome;

        if (outcome.result->warning.isNotEmpty())
            outcome.problems.add (outcome.result->warning + "; the figures cover the audio before it");

        if (recorder != nullptr)
        {
            const auto reportFile = reportFileFor (options, numInputs, input.path);
            const bool written = ! recorder->frames.empty()
                && MixReport::writeAtomically (reportFile, MixReport::buildDocument (recorder->frames, recorder->msPerFrame,
                                                                                     juce::Time::getCurrentTime(),
                                                                                     resolve (input.path).getFileName() + ", "
                                                                                       + outcome.result->layout));

            if (! written)
                outcome.problems.add (recorder->frames.empty() ? juce::String ("no report: shorter than 100 ms")
                                                               : "cannot write the report " + reportFile.getFullPathName());
        }

        return outcome;
    }

    /** "1:02:03" or "2:03". */
    juce::String clockText (double seconds)
    {
        const auto total = (juce::int64) std::max (0.0, seconds);
        const auto h = total / 3600, m = (total / 60) % 60, s = total % 60;
        return (h > 0 ? juce::String (h) + ":" + juce::String (m).paddedLeft ('0', 2) : juce::String (m)) + ":"
             + juce::String (s).paddedLeft ('0', 2);
    }

    /** The progress line on a terminal's stderr, rewritten in place. */
    class Progress
    {
    public:
        Progress (bool enabled, size_t totalFiles) : on (enabled), total (totalFiles) {}

        void fileDone (double audioSeconds)
        {
            ++done;
            audio += audioSeconds;

            if (! on)
                return;

            const double elapsed = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
            const double left = done > 0 ? elapsed * (double) (total - done) / (double) done : 0.0;
            std::cerr << "\r\033[K" << done << " of " << total << " files, " << juce::String (audio / 3600.0, 2)
                      << " h of audio, " << clockText (elapsed) << " elapsed, about " << clockText (left) << " left" << std::flush;
        }

        void finish()
        {
            if (on && done > 0)
                std::cerr << "\r\033[K" << std::flush;
        }

    private:
        bool on;
        size_t total, done = 0;
        double audio = 0.0;
        double startMs = juce::Time::getMillisecondCounterHiRes();
    };
}

int main (int argc, char** argv)
{
    AudioFileDecoder::silenceLibraryLog();
    CommandLine options;

    switch (CommandLine::parse (argc, argv, options))
    {
        case CommandLine::Outcome::help:         std::cout << CommandLine::usage; return 0;
        case CommandLine::Outcome::version:      std::cout << "prismet-analyze " JucePlugin_VersionString "\n"; return 0;
        case CommandLine::Outcome::listPresets:  std::cout << DeliveryCheck::describePresets(); return 0;
        case CommandLine::Outcome::usageError:   std::cerr << CommandLine::usage; return 2;
        case CommandLine::Outcome::run:          break;
    }

    juce::StringArray folderProblems;
    const auto inputs = InputFiles::expand (options.inputs, juce::File::getCurrentWorkingDirectory(), folderProblems);
    int failures = 0;

    for (const auto& problem : folderProblems)
    {
        std::cerr << "prismet-analyze: " << problem << "\n";
        ++failures;
    }

    if (! reportTargetsAreValid (options, inputs))
    {
        std::cerr << CommandLine::usage;
        return 2;
    }

    std::unique_ptr<juce::FileOutputStream> csv;

    if (options.csvPath.isNotEmpty())
    {
        csv = std::make_unique<juce::FileOutputStream> (resolve (options.csvPath));

        if (! csv->openedOk() || ! csv->setPosition (0) || ! csv->truncate().wasOk())
        {
            std::cerr << "prismet-analyze: " << options.csvPath << ": cannot write the CSV file\n";
            return 1;
        }

        *csv << "file,seconds,momentaryLufs,shortTermLufs,integratedLufs,loudnessRangeLu,truePeakDbtp\n";
    }

    // Albums: one per folder argument, and one for the files given as files (in the
    // place of the first of them), in the order of the arguments.
    std::map<int, AlbumLoudness> albums;
    const auto firstFile = std::find_if (inputs.begin(), inputs.end(), [] (const auto& input) { return ! input.fromFolder; });
    const int filesAlbumKey = firstFile != inputs.end() ? firstFile->argumentIndex : -1;
    const auto albumOf = [&] (const InputFiles::Input& input) -> AlbumLoudness&
    {
        const int key = input.fromFolder ? input.argumentIndex : filesAlbumKey;
        return albums.try_emplace (key, input.fromFolder ? options.inputs[input.argumentIndex] : juce::String ("(files)")).first->second;
    };

    // Workers measure up to `window` inputs ahead of the one written next, so memory
    // stays bounded however many files there are; results are written in input order.
    const size_t jobs = (size_t) std::max (1, std::min (options.jobs, (int) std::max<size_t> (1, inputs.size())));
    const size_t window = 2 * jobs;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<size_t, Outcome> finished;
    size_t nextToStart = 0, nextToWrite = 0;

    std::vector<std::thread> workers;

    for (size_t w = 0; w < jobs; ++w)
        workers.emplace_back ([&]
        {
            for (;;)
            {
                size_t index;
                {
                    std::unique_lock<std::mutex> lock (mutex);
                    changed.wait (lock, [&] { return nextToStart >= inputs.size() || nextToStart < nextToWrite + window; });

                    if (nextToStart >= inputs.size())
                        return;

                    index = nextToStart++;
                }

                auto outcome = measure (inputs[index], options, inputs.size());
                {
                    const std::lock_guard<std::mutex> lock (mutex);
                    finished.emplace (index, std::move (outcome));
                }
                changed.notify_all();
            }
        });

    Progress progress (! options.quiet && isatty (STDERR_FILENO) != 0, inputs.size());
    int undelivered = 0;
    bool firstJson = true;

    if (options.json)
        std::cout << (options.album ? "{\"files\": [\n" : "[\n");

    for (size_t index = 0; index < inputs.size(); ++index)
    {
        Outcome outcome;
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [&] { return finished.count (index) > 0; });
            outcome = std::move (finished[index]);
            finished.erase (index);
            nextToWrite = index + 1;
        }
        changed.notify_all();

        const auto& input = inputs[index];

        if (! outcome.result)
        {
            // An explicit file that cannot be decoded is an error; so is one found in a folder.
            std::cerr << "prismet-analyze: " << input.path << ": " << outcome.error << "\n";
            ++failures;
            progress.fileDone (0.0);
            continue;
        }

        const auto& result = *outcome.result;

        for (const auto& problem : outcome.problems)
        {
            std::cerr << "prismet-analyze: " << input.path << ": " << problem << "\n";
            ++failures;
        }

        if (csv != nullptr)
            *csv << outcome.csvRows;

        if (options.delivery.isRequested()
            && ! options.delivery.judge (result.integratedLufs, result.maxTruePeakDbtp, result.maxShortTermLufs).pass)
            ++undelivered;

        if (options.album)
            albumOf (input).add (result);

        if (options.json)
        {
            std::cout << (firstJson ? "  " : ",\n  ") << ResultJson::ofFile (result, options.delivery).dump();
            firstJson = false;
        }
        else if (options.jsonl)
        {
            std::cout << ResultJson::ofFile (result, options.delivery).dump() << "\n" << std::flush;
        }
        else
        {
            std::cout << textOf (result, options) << std::flush;
        }

        progress.fileDone (result.seconds);
    }

    for (auto& worker : workers)
        worker.join();

    progress.finish();

    if (options.json)
    {
        std::cout << (firstJson ? "" : "\n") << "]";

        if (options.album)
        {
            std::cout << ",\n\"albums\": [\n";
            bool firstAlbum = true;

            for (const auto& [key, album] : albums)
            {
                std::cout << (firstAlbum ? "  " : ",\n  ") << ResultJson::ofAlbum (album).dump();
                firstAlbum = false;
            }

            std::cout << (firstAlbum ? "" : "\n") << "]}";
        }

        std::cout << "\n";
    }
    else if (options.album)
    {
        for (const auto& [key, album] : albums)
        {
            if (options.jsonl)
                std::cout << ResultJson::ofAlbum (album).dump() << "\n";
            else
                std::cout << "Album " << album.getName() << " (" << album.getNumFiles() << (album.getNumFiles() == 1 ? " file, " : " files, ")
                          << juce::String (album.getSeconds(), 1) << " s): integrated " << level (album.getIntegratedLufs(), "LUFS")
                          << ", range " << juce::String (album.getLoudnessRangeLu(), 1) << " LU, max true peak "
                          << level (album.getMaxTruePeakDbtp(), "dBTP") << "\n";
        }
    }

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
