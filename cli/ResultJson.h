#pragma once

#include "AlbumLoudness.h"
#include "CommandLine.h"
#include "DeliveryCheck.h"
#include "OfflineAnalyzer.h"

#include <nlohmann/json.hpp>

/**
    The JSON of prismet-analyze's results, built with nlohmann::json so that
    escaping and nesting are the library's. Keys keep their order. Figures are
    rounded to three decimals; -100 means no value for levels, null for the
    stereo figures of a mono file and for a maximum's time when there is none.
*/
namespace ResultJson
{
    /** One file's object: its figures, layout, the times of its maxima, the findings
        (`findings` and `findingsSummary` unless `--findings none`), and the delivery
        verdict when one is asked for. */
    nlohmann::ordered_json ofFile (const OfflineAnalyzer::Result& result, const CommandLine& options);

    /** The record of a file that could not be measured: {"file": ..., "error": ...},
        the file's absolute path and the reason stderr gives. */
    nlohmann::ordered_json ofError (const juce::String& file, const juce::String& error);

    /** One album's object: its name, files, seconds, integrated loudness, range and
        maximum true peak, each service's album gain (`platforms`) and the ReplayGain
        album values (`replayGain`). */
    nlohmann::ordered_json ofAlbum (const AlbumLoudness& album);

    /** What each streaming service with a published reference level does to a programme:
        `name`, `key`, `referenceLufs`, `gainDb` (negative = turned down; null without an
        integrated loudness), `turnsUp`, `turnUpCeilingDbtp`, `limiterDbfs`, `heldByCeiling`,
        `limiterEngages`, `peakAfterDbtp`. */
    nlohmann::ordered_json ofPlatforms (float integratedLufs, float maxTruePeakDbtp);

    /** ReplayGain 2.0 values: `referenceLufs` (-18), `<kind>GainDb` (two decimals, null
        without an integrated loudness), `<kind>Peak` (linear, 1 = full scale, the true
        peak) and `<kind>PeakDbtp`; `kind` is "track" or "album". */
    nlohmann::ordered_json ofReplayGain (float integratedLufs, float maxTruePeakDbtp, const char* kind);

    /** `value` rounded to `decimals` places, as a JSON number. */
    nlohmann::ordered_json number (double value, int decimals = 3);
}
