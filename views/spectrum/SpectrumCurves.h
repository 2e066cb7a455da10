#pragma once

#include "../../analysis/OctaveSmoothing.h"

#include <vector>

/**
    The curves the spectrum pane draws, on the display grid and smoothed as its view
    state asks (OctaveSmoothing): the live curve and its peak hold from the analyser's
    bins, and the active reference with the corridor from the stored grids.

    The live curves are made again on every `updateLive` (a frame); the reference and
    the corridor only when they or their width changed. Storage is kept, so once it
    has grown nothing here allocates. [message thread]
*/
class SpectrumCurves
{
public:
    /** The live curve and the peak hold (empty when `peakHoldBins` is) from analyser
        bins at `sampleRate`, smoothed to `width`; empty for no bins or no rate. For a
        comparison with the references (`forComparison`) they take the references' way:
        resampled by power, then smoothed as a grid, so that the same spectrum on both
        sides differs by nothing. */
    void updateLive (const std::vector<float>& bins, const std::vector<float>& peakHoldBins, double sampleRate,
                     OctaveSmoothing::Width width, bool forComparison);

    /** The reference and the corridor's edges (each a display grid, or empty), smoothed
        to `width`. */
    void updateReferences (const std::vector<float>& reference, const std::vector<float>& corridorMin,
                           const std::vector<float>& corridorMax, OctaveSmoothing::Width width);

    const std::vector<float>& getLive() const noexcept       { return live; }
    const std::vector<float>& getPeakHold() const noexcept   { return peakHold; }
    const std::vector<float>& getReference() const noexcept  { return reference; }
    const std::vector<float>& getCorridorMin() const noexcept { return corridorMin; }
    const std::vector<float>& getCorridorMax() const noexcept { return corridorMax; }

private:
    OctaveSmoothing binSmoothing, gridSmoothing;
    std::vector<float> live, peakHold, reference, corridorMin, corridorMax;
    std::vector<float> resampled;

    // What the reference curves were last smoothed from.
    std::vector<float> sourceReference, sourceMin, sourceMax;
    OctaveSmoothing::Width referenceWidth = OctaveSmoothing::Width::off;
    bool referencesMade = false;
};
