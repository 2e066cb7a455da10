#pragma once

#include "CodecChoice.h"
#include "DeliveryCheck.h"
#include "OfflineAnalyzer.h"

#include <juce_core/juce_core.h>

/**
    prismet-analyze's options, parsed with CLI11. Numbers are read strictly (no
    "1e3", "inf" or trailing junk) and checked against their ranges; anything
    else is wrong usage.
*/
struct CommandLine
{
    enum class Outcome { run, help, version, listPresets, usageError };

    bool json = false;
    bool jsonl = false;
    bool dualMono = false;
    bool album = false;
    /** What the findings output holds: nothing, one summary line per rule, or every
        switch-on of a rule. */
    enum class Findings { none, summary, all };
    Findings findings = Findings::summary;
    bool quiet = false;
    juce::String csvPath;
    juce::String reportPath;
    int blockSize = OfflineAnalyzer::defaultBlockSize;
    /** `--stream N`: the audio stream measured in each file, counting from 1; 0 for the
        decoder's best. */
    int audioStream = 0;
    /** The highest `--stream`. */
    static constexpr int maxAudioStream = 64;
    /** Files measured at once; the number of cores unless given. */
    int jobs = 1;
    /** Files and folders, in the order given. */
    juce::StringArray inputs;
    DeliveryCheck delivery;
    /** `--codec LIST`: the lossy codecs each file is previewed through, in order. */
    std::vector<CodecChoice> codecs;

    static const char* const usage;
    /** The most files measured at once. */
    static constexpr int maxJobs = 256;

    /** Fills `options` from the arguments. On wrong usage `error` names the option,
        the value given and what is allowed, in one line (empty when no argument was
        given at all: the caller then prints `usage`). */
    static Outcome parse (int argc, const char* const* argv, CommandLine& options, juce::String& error);
};
