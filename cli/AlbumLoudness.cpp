#include "AlbumLoudness.h"

#include <algorithm>

void AlbumLoudness::add (const OfflineAnalyzer::Result& file)
{
    momentaryBlocks.add (file.momentaryBlocks);
    shortTermValues.add (file.shortTermValues);
    maxTruePeakDbtp = std::max (maxTruePeakDbtp, file.maxTruePeakDbtp);
    seconds += file.seconds;
    ++numFiles;
}

float AlbumLoudness::getIntegratedLufs() const
{
    return LoudnessHistogram::integratedLufs (momentaryBlocks);
}

float AlbumLoudness::getLoudnessRangeLu() const
{
    return LoudnessHistogram::loudnessRange (shortTermValues);
}
