#pragma once

#include "OfflineAnalyzer.h"

#include <string>

/**
    One file's rows of the `--csv` time series: the file's absolute path (as the
    JSON's "file" names it), the end of each 100 ms sub-block in seconds and its
    figures, three decimals each. The rows go into a std::string, whose storage
    grows geometrically, so a file of any length costs time in proportion to it.

    [any thread] One per file.
*/
class CsvSeries
{
public:
    /** The CSV's first line. */
    static constexpr const char* header = "file,seconds,momentaryLufs,shortTermLufs,integratedLufs,loudnessRangeLu,truePeakDbtp\n";

    explicit CsvSeries (const juce::String& filePath);

    void add (const OfflineAnalyzer::Row& row);

    /** The rows so far, handed over; the series is then empty. */
    std::string take() { return std::move (rows); }

    /** A CSV field: quoted, with inner quotes doubled, when it needs to be. */
    static std::string field (const juce::String& text);

private:
    std::string fileField, rows;
};
