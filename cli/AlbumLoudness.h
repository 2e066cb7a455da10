#pragma once

#include "OfflineAnalyzer.h"

/**
    The loudness of several files as one programme (an album): the integrated
    loudness over the pooled gating blocks of every file, with the BS.1770 gates
    applied to the whole album; the loudness range over the pooled short-term
    values (EBU Tech 3342); the highest true peak. Blocks that would straddle two
    files in a concatenation are the only difference from measuring one.

    [any thread] One per album.
*/
class AlbumLoudness
{
public:
    explicit AlbumLoudness (juce::String albumName) : name (std::move (albumName)) {}

    /** Pools a file's figures; its result must have kept its histories. */
    void add (const OfflineAnalyzer::Result& file);

    const juce::String& getName() const noexcept { return name; }
    int getNumFiles() const noexcept { return numFiles; }
    double getSeconds() const noexcept { return seconds; }

    /** LUFS; -100 without any gating block above the gates. */
    float getIntegratedLufs() const;
    /** LU; 0 with fewer than two short-term values. */
    float getLoudnessRangeLu() const;
    /** dBTP; -100 without audio. */
    float getMaxTruePeakDbtp() const noexcept { return maxTruePeakDbtp; }

private:
    juce::String name;
    LoudnessHistogram::Snapshot momentaryBlocks, shortTermValues;
    int numFiles = 0;
    double seconds = 0.0;
    float maxTruePeakDbtp = -100.0f;
};
