#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <thread>

const char* const CommandLine::usage =
    "usage: prismet-analyze [--json | --jsonl] [--csv FILE] [--block N] [--stream N] [--report PATH] [-j N]\n"
    "                       [--target LUFS[:TOL]] [--max-true-peak DBTP] [--preset NAME]\n"
    "                       [--dual-mono] [--album] [--findings none|summary|all] [--quiet]\n"
    "                       [--codec LIST|streaming]\n"
    "                       FILE|FOLDER...\n"
    "       prismet-analyze --help | --version | --preset list\n"
    "\n"
    "Measures each audio file (WAV, AIFF, FLAC, Ogg Vorbis, Opus, MP3, M4A, WavPack, AC-3,\n"
    "E-AC-3, and the audio of MOV/MP4 and MXF files) as Prismet does live:\n"
    "integrated loudness, loudness range, maximum momentary and short-term loudness\n"
    "(ITU-R BS.1770, EBU Tech 3341/3342) and when they happen, maximum true peak, and\n"
    "the Mix Health findings. Every channel counts, weighted as BS.1770 says for its\n"
    "loudspeaker (surrounds +1.5 dB, LFE left out); a folder means every audio file under it.\n"
    "Each file also gets the gain each streaming service with a published reference\n"
    "level applies to it (Spotify -14, -11, -19 LUFS) and its ReplayGain 2.0 values.\n"
    "\n"
    "  --json                print one JSON array with an object per file\n"
    "  --jsonl               print one JSON object per file, one per line, as each is done\n"
    "  --csv FILE            write the 100 ms time series of every file to FILE\n"
    "  --stream N            measure the N-th audio stream of each file (from 1; default:\n"
    "                        the one the decoder ranks best)\n"
    "  --block N             process in blocks of N samples (1 to 1048576, default 512)\n"
    "  --report PATH         write the HTML mix report of each file: to PATH for one file,\n"
    "                        into the existing folder PATH as NAME.html for several\n"
    "  -j, --jobs N          measure N files at once (1 to 256, default: the number of cores);\n"
    "                        the output is the same in the same order\n"
    "  --target LUFS[:TOL]   check the integrated loudness against LUFS, within TOL LU\n"
    "                        (default 1)\n"
    "  --max-true-peak DBTP  check that the maximum true peak is at most DBTP\n"
    "  --preset NAME         the figures of a factory preset (streaming -14, broadcast -23,\n"
    "                        podcast -16, club -9 LUFS, within 1 LU, true peak at most -1 dBTP)\n"
    "                        or of a published spec (ebu-r128, ebu-r128-s1, atsc-a85, spotify,\n"
    "                        apple-podcasts); --preset list prints them all with their figures;\n"
    "                        --target and --max-true-peak override a preset's values\n"
    "  --dual-mono           measure a mono file as the same signal on two loudspeakers\n"
    "                        (+3.01 dB), as a mono programme played on a stereo system\n"
    "  --album               also measure each folder given (and the files given as files)\n"
    "                        as one programme: integrated loudness, range, max true peak\n"
    "  --findings WHICH      the Mix Health findings: none, summary (default: one line per\n"
    "                        rule that fired; loudness and range judged on the whole file,\n"
    "                        the loudness left to the delivery check when one is asked)\n"
    "                        or all (every switch-on of a rule as it happened)\n"
    "  --codec LIST          also encode each file with FFmpeg's encoders, decode it and measure\n"
    "                        the decode: true peak, integrated loudness, clipped samples;\n"
    "                        LIST is NAME[:KBPS],... of aac, mp3 and opus (aac:256,mp3:320),\n"
    "                        or streaming for aac:256,mp3:320,opus:160\n"
    "  --quiet               no progress line on a terminal\n"
    "  --help                print this help and exit\n"
    "  --version             print the program's version and exit\n"
    "\n"
    "Exit status: 0 all files measured (and delivered, when checked), 1 a file could\n"
    "not be measured or is damaged (what was decoded is still measured), 2 wrong usage,\n"
    "3 a file failed the delivery check.\n";

namespace
{
    /** A whole number of at most eight digits within [lowest, highest]. */
    bool parseCount (const std::string& text, int lowest, int highest, int& value)
    {
        const juce::String digits (text);

        if (digits.isEmpty() || digits.length() > 8 || ! digits.containsOnly ("0123456789"))
            return false;

        value = digits.getIntValue();
        return value >= lowest && value <= highest;
    }

    juce::String utf8 (const std::string& text)
    {
        return juce::String (juce::CharPointer_UTF8 (text.c_str()));
    }

    /** "--block 0: ..." with the value as typed (quoted when it is empty). */
    juce::String wrong (const char* option, const std::string& value, const juce::String& allowed)
    {
        return juce::String (option) + " " + (value.empty() ? juce::String ("''") : utf8 (value)) + ": " + allowed;
    }

    /** CLI11's message, in the words of the rest of this program. */
    juce::String describeParseError (const CLI::ParseError& e)
    {
        const juce::String what (e.what());

        if (dynamic_cast<const CLI::ExtrasError*> (&e) != nullptr)
            return "unknown option or argument: " + what.fromFirstOccurrenceOf (":", false, false).trim()
                 + " (--help lists the options)";

        if (what.contains ("required") && what.contains ("missing"))
            return what.upToFirstOccurrenceOf (":", false, false).trim() + ": the option needs a value";

        return what;
    }
}

CommandLine::Outcome CommandLine::parse (int argc, const char* const* argv, CommandLine& options, juce::String& error)
{
    CLI::App app ("prismet-analyze");
    app.set_help_flag();
    app.allow_extras (false);

    bool help = false, version = false;
    std::string csv, report, block, jobsText, target, ceiling, preset, findings, stream, codecs;
    std::vector<std::string> inputs;

    app.add_flag ("--json", options.json);
    app.add_flag ("--jsonl", options.jsonl);
    app.add_flag ("--dual-mono", options.dualMono);
    app.add_flag ("--album", options.album);
    app.add_flag ("--quiet", options.quiet);
    app.add_flag ("-h,--help", help);
    app.add_flag ("--version", version);
    auto* csvOption = app.add_option ("--csv", csv);
    auto* reportOption = app.add_option ("--report", report);
    auto* blockOption = app.add_option ("--block", block);
    auto* jobsOption = app.add_option ("-j,--jobs", jobsText);
    auto* targetOption = app.add_option ("--target", target);
    auto* ceilingOption = app.add_option ("--max-true-peak", ceiling);
    auto* presetOption = app.add_option ("--preset", preset);
    auto* findingsOption = app.add_option ("--findings", findings);
    auto* streamOption = app.add_option ("--stream", stream);
    auto* codecOption = app.add_option ("--codec", codecs);
    app.add_option ("inputs", inputs);

    if (argc <= 1)
        return Outcome::usageError;

    try
    {
        app.parse (argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        error = describeParseError (e);
        return Outcome::usageError;
    }

    if (help)
        return Outcome::help;

    if (version)
        return Outcome::version;

    if (presetOption->count() > 0 && preset == "list")
        return Outcome::listPresets;

    const auto fail = [&error] (juce::String message) { error = std::move (message); return Outcome::usageError; };

    if (options.json && options.jsonl)
        return fail ("--json and --jsonl: choose one output format");

    if (csvOption->count() > 0)
    {
        if (csv.empty())
            return fail (wrong ("--csv", csv, "the CSV file needs a name"));

        options.csvPath = utf8 (csv);
    }

    if (reportOption->count() > 0)
    {
        if (report.empty())
            return fail (wrong ("--report", report, "the report needs a file or folder name"));

        options.reportPath = utf8 (report);
    }

    if (blockOption->count() > 0 && ! parseCount (block, 1, OfflineAnalyzer::maxBlockSize, options.blockSize))
        return fail (wrong ("--block", block, "the block size must be a whole number of samples from 1 to "
                                                  + juce::String (OfflineAnalyzer::maxBlockSize)));

    options.jobs = (int) std::max (1u, std::thread::hardware_concurrency());

    if (jobsOption->count() > 0 && ! parseCount (jobsText, 1, maxJobs, options.jobs))
        return fail (wrong ("-j", jobsText, "the number of files measured at once must be a whole number from 1 to "
                                               + juce::String (maxJobs)));

    if (streamOption->count() > 0 && ! parseCount (stream, 1, maxAudioStream, options.audioStream))
        return fail (wrong ("--stream", stream, "the audio stream must be a whole number from 1 to " + juce::String (maxAudioStream)
                                                   + ", counting the file's audio streams from 1"));

    if (findingsOption->count() > 0)
    {
        if (findings == "none")         options.findings = Findings::none;
        else if (findings == "summary") options.findings = Findings::summary;
        else if (findings == "all")     options.findings = Findings::all;
        else return fail (wrong ("--findings", findings, "must be none, summary or all"));
    }

    // A preset gives the defaults; an explicit target or ceiling wins, in any order.
    if (presetOption->count() > 0 && ! options.delivery.applyPreset (juce::String (preset)))
        return fail (wrong ("--preset", preset, "no such preset; --preset list prints them all"));

    if (targetOption->count() > 0 && ! options.delivery.parseTarget (utf8 (target)))
        return fail (wrong ("--target", target, "must be LUFS or LUFS:TOL, plain decimal numbers, the target from -70 to 0 LUFS "
                                                "and the tolerance from 0 to 20 LU"));

    if (ceilingOption->count() > 0 && ! options.delivery.parseCeiling (utf8 (ceiling)))
        return fail (wrong ("--max-true-peak", ceiling, "the ceiling must be a plain decimal number from -70 to 20 dBTP"));

    if (codecOption->count() > 0 && ! CodecChoice::parseList (utf8 (codecs), options.codecs, error))
        return Outcome::usageError;

    for (const auto& input : inputs)
        options.inputs.add (utf8 (input));

    return options.inputs.isEmpty() ? fail ("no FILE or FOLDER to measure") : Outcome::run;
}
