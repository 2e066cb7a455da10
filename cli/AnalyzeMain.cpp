// prismet-analyze: measures audio files with the same processor the plug-in runs.

#include "AlbumLoudness.h"
#include "CodecPreview.h"
#include "CommandLine.h"
#include "CsvSeries.h"
#include "DeliveryCheck.h"
#include "InputFiles.h"
#include "OfflineAnalyzer.h"
#include "OrderedWorkers.h"
#include "ProgressLine.h"
#include "ReportContext.h"
#include "ReportTargets.h"
#include "ResultJson.h"
#include "TextOutput.h"
#include "../analysis/AudioFileDecoder.h"
#include "../session/MixReport.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{
    juce::File resolve (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** What measuring one input gave: written out in input order by the main thread. */
    struct Outcome
    {
        std::optional<OfflineAnalyzer::Result> result;
        juce::String error;         ///< the file could not be measured
        juce::StringArray problems; ///< further stderr lines (damage, a report not written)
        std::string csvRows;
    };

    Outcome measure (const InputFiles::Input& input, size_t index, const CommandLine& options,
                     const ReportTargets& reports, ProgressLine& progress)
    {
        Outcome outcome;
        OfflineAnalyzer analyzer;
        analyzer.dualMono = options.dualMono;
        analyzer.audioStream = options.audioStream;
        analyzer.keepHistories = options.album;
        analyzer.levelRulesGiveWay = options.delivery.targetLufs.has_value();
        analyzer.onProgress = [&progress] (double seconds) { progress.addAudio (seconds); };

        // The time series is only collected when a CSV file is wanted.
        const auto file = resolve (input.path);
        CsvSeries series (file.getFullPathName());
        std::function<void (const OfflineAnalyzer::Row&)> writeRow;

        if (options.csvPath.isNotEmpty())
            writeRow = [&series] (const OfflineAnalyzer::Row& row) { series.add (row); };

        std::unique_ptr<SessionRecorder> recorder;

        if (options.reportPath.isNotEmpty())
            recorder = std::make_unique<SessionRecorder>();

        outcome.result = analyzer.analyse (file, options.blockSize, outcome.error, writeRow, recorder.get());
        outcome.csvRows = series.take();

        if (! outcome.result)
            return outcome;

        if (outcome.result->warning.isNotEmpty())
            outcome.problems.add (outcome.result->warning + "; the figures cover the audio before it");

        // Each codec encodes and decodes the file again, streamed, after the main measurement.
        const std::vector<float> codecWeights = options.dualMono && outcome.result->channels == 1 ? std::vector<float> { 2.0f }
                                                                                                   : std::vector<float>();

        for (const auto& codec : options.codecs)
        {
            auto measured = CodecPreview::measureFile (file, options.audioStream, codec, codecWeights);

            if (! measured.measured())
                outcome.problems.add ("codec preview " + codec.label() + ": " + measured.error);

            outcome.result->codecs.push_back (std::move (measured));
        }

        if (recorder != nullptr)
        {
            const auto reportFile = reports.fileFor (index);
            const bool written = ! recorder->frames.empty() && reports.prepareFolderOf (index)
                && MixReport::writeAtomically (reportFile, MixReport::buildDocument (recorder->frames, recorder->msPerFrame,
                                                                                     juce::Time::getCurrentTime(),
                                                                                     ReportContext::of (*outcome.result, options)));

            if (! written)
                outcome.problems.add (recorder->frames.empty() ? juce::String ("no report: shorter than 100 ms")
                                                               : "cannot write the report " + reportFile.getFullPathName());
        }

        return outcome;
    }

    /** Writes every album at the end of the run, in the chosen format. */
    void writeAlbums (const std::map<int, AlbumLoudness>& albums, const CommandLine& options)
    {
        if (options.json)
        {
            std::cout << ",\n\"albums\": [\n";
            bool first = true;

            for (const auto& [key, album] : albums)
            {
                std::cout << (first ? "  " : ",\n  ") << ResultJson::ofAlbum (album).dump();
                first = false;
            }

            std::cout << (first ? "" : "\n") << "]}";
            return;
        }

        for (const auto& [key, album] : albums)
            std::cout << (options.jsonl ? juce::String (ResultJson::ofAlbum (album).dump()) + "\n" : TextOutput::ofAlbum (album));
    }
}

int main (int argc, char** argv)
{
    AudioFileDecoder::silenceLibraryLog();
    CommandLine options;
    juce::String usageError;

    switch (CommandLine::parse (argc, argv, options, usageError))
    {
        case CommandLine::Outcome::help:         std::cout << CommandLine::usage; return 0;
        case CommandLine::Outcome::version:      std::cout << "prismet-analyze " JucePlugin_VersionString "\n"; return 0;
        case CommandLine::Outcome::listPresets:  std::cout << DeliveryCheck::describePresets(); return 0;
        case CommandLine::Outcome::usageError:
            if (usageError.isEmpty())
                std::cerr << CommandLine::usage;
            else
                std::cerr << "prismet-analyze: " << usageError << "\nTry 'prismet-analyze --help' for more.\n";
            return 2;
        case CommandLine::Outcome::run:          break;
    }

    // An encoder the installed FFmpeg lacks is named once; the other codecs still run.
    int missingEncoders = 0;

    for (auto codec = options.codecs.begin(); codec != options.codecs.end();)
    {
        if (CodecPreview::isEncoderAvailable (codec->codec))
        {
            ++codec;
            continue;
        }

        std::cerr << "prismet-analyze: --codec " << codec->codec << ": the installed FFmpeg has no "
                  << CodecPreview::encoderNameOf (codec->codec) << " encoder; the other codecs still run\n";
        ++missingEncoders;
        codec = options.codecs.erase (codec);
    }

    juce::StringArray folderProblems;
    const auto base = juce::File::getCurrentWorkingDirectory();
    const auto inputs = InputFiles::expand (options.inputs, base, folderProblems);
    int failures = missingEncoders;

    for (const auto& problem : folderProblems)
    {
        std::cerr << "prismet-analyze: " << problem << "\n";
        ++failures;
    }

    ReportTargets reports;

    if (options.reportPath.isNotEmpty() && ! reports.plan (options.reportPath, inputs, base, usageError))
    {
        std::cerr << "prismet-analyze: " << usageError << "\nTry 'prismet-analyze --help' for more.\n";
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

        *csv << CsvSeries::header;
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

    ProgressLine progress (! options.quiet && isatty (STDERR_FILENO) != 0, inputs.size());
    const size_t jobs = (size_t) std::max (1, std::min (options.jobs, (int) std::max<size_t> (1, inputs.size())));
    OrderedWorkers<Outcome> workers (inputs.size(), jobs, [&] (size_t index)
    {
        return measure (inputs[index], index, options, reports, progress);
    });

    int undelivered = 0;
    bool firstJson = true;

    if (options.json)
        std::cout << (options.album ? "{\"files\": [\n" : "[\n");

    const auto writeJson = [&] (const nlohmann::ordered_json& record)
    {
        if (options.json)
            std::cout << (firstJson ? "  " : ",\n  ") << record.dump();
        else
            std::cout << record.dump() << "\n";

        firstJson = false;
    };

    for (size_t index = 0; index < inputs.size(); ++index)
    {
        const auto outcome = workers.take (index, [&progress] { progress.refresh(); });
        const auto& input = inputs[index];
        progress.clear();

        if (! outcome.result)
        {
            // An explicit file that cannot be decoded is an error; so is one found in a folder.
            std::cerr << "prismet-analyze: " << input.path << ": " << outcome.error << "\n";
            ++failures;

            if (options.json || options.jsonl)
                writeJson (ResultJson::ofError (resolve (input.path).getFullPathName(), outcome.error));

            std::cout << std::flush;
            progress.fileDone();
            continue;
        }

        const auto& result = *outcome.result;

        for (const auto& problem : outcome.problems)
        {
            std::cerr << "prismet-analyze: " << input.path << ": " << problem << "\n";
            ++failures;
        }

        if (csv != nullptr)
            csv->write (outcome.csvRows.data(), outcome.csvRows.size());

        if (options.delivery.isRequested()
            && ! options.delivery.judge (result.integratedLufs, result.maxTruePeakDbtp, result.maxShortTermLufs).pass)
            ++undelivered;

        if (options.album)
            albumOf (input).add (result);

        if (options.json || options.jsonl)
            writeJson (ResultJson::ofFile (result, options));
        else
            std::cout << TextOutput::ofFile (result, options);

        std::cout << std::flush;
        progress.fileDone();
    }

    progress.clear();

    if (options.json)
        std::cout << (firstJson ? "" : "\n") << "]";

    if (options.album)
        writeAlbums (albums, options);

    if (options.json)
        std::cout << "\n";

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
