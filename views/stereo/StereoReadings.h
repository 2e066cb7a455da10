#pragma once

#include "ChipColours.h"

#include <array>

/** The stereo-image pane's copies of the analyser's figures, as it shows them. */
struct StereoReadings
{
    /** The latest correlation, balance (-1 left ... 1 right) and width; 0 for a
        non-finite reading. */
    float correlation = 0.0f, balance = 0.0f, width = 0.0f;
    /** The correlation bar's value, smoothed from refresh to refresh. */
    float smoothedCorrelation = 0.0f;
    std::array<float, ChipColours::numBands> bandCorrelations {};
    std::array<float, ChipColours::numBands> bandLevelsDb {};
    /** ChipColours::bassCorrelationOf the bands. */
    float bassCorrelation = 1.0f;
};
