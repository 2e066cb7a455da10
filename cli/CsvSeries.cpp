#include "CsvSeries.h"

#include <cstdio>

CsvSeries::CsvSeries (const juce::String& filePath) : fileField (field (filePath)) {}

std::string CsvSeries::field (const juce::String& text)
{
    if (! text.containsAnyOf (",\"\r\n"))
        return text.toStdString();

    return ("\"" + text.replace ("\"", "\"\"") + "\"").toStdString();
}

void CsvSeries::add (const OfflineAnalyzer::Row& row)
{
    char numbers[192];
    const int length = std::snprintf (numbers, sizeof (numbers), ",%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", row.seconds,
                                      (double) row.momentaryLufs, (double) row.shortTermLufs, (double) row.integratedLufs,
                                      (double) row.loudnessRangeLu, (double) row.truePeakDbtp);
    rows += fileField;
    rows.append (numbers, (size_t) std::max (0, std::min (length, (int) sizeof (numbers) - 1)));
}
