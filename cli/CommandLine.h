#pragma once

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
    bool allFindings = false;
    bool quiet = false;
    juce::String csvPath;
    juce::String reportPath;
    int blockSize = OfflineAnalyzer::defaultBlockSize;
    /** Files measured at once; the number of cores unless given. */
    int jobs = 1;
    /** Files and folders, in the order given. */
    juce::StringArray inputs;
    DeliveryCheck delivery;

    static const char* const usage;

    /** Fills `options` from the arguments. */
    static Outcome parse (int argc, const char* const* argv, CommandLine& options);
};
