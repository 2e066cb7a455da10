#pragma once

#include "AlbumLoudness.h"
#include "CommandLine.h"
#include "OfflineAnalyzer.h"

/**
    prismet-analyze's text output: one block of lines per file, one line per album.
    Levels read "-inf" at -99 or below; times are media seconds with three decimals.
*/
namespace TextOutput
{
    /** The lines of one measured file, each ending in a newline. */
    juce::String ofFile (const OfflineAnalyzer::Result& result, const CommandLine& options);

    /** The "Album ..." line of a pooled album, ending in a newline. */
    juce::String ofAlbum (const AlbumLoudness& album);

    /** One line per streaming service with a published reference level:
        "  Spotify (-14 LUFS): turned down 4.2 dB, true peak then -5.1 dBTP". */
    juce::String platformsText (float integratedLufs, float maxTruePeakDbtp);

    /** "track gain -3.82 dB, track peak 0.988553 (-0.1 dBTP)"; `kind` is "track" or "album". */
    juce::String replayGainText (float integratedLufs, float maxTruePeakDbtp, const char* kind);

    /** "-14.0 LUFS", or "-inf LUFS" at -99 and below. */
    juce::String level (float value, const char* unit);

    /** "info", "warning" or "critical". */
    const char* severityName (Severity severity);
}
