#pragma once

#include "../../analysis/OctaveSmoothing.h"

#include <vector>

/**
    The curves the spectrum pane draws, on the display grid and smoothed as its view
    state asks (OctaveSmoothing): the live curve and its peak hold from the analyser's
    bins, the active reference with the corridor from the stored grids, and a recorded
    spectrum (a replayed moment of the live curve) from its grid.

    Each is made again only when what it is made from, or how, changed: a pane calls
    `updateLive` several times a paint (the curve, the tags, the cursors) and that costs
    a comparison of the bins. Storage is kept, so once it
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

    /** A recorded display grid (empty: nothing recorded there), smoothed to `width` as
        the live curve is. */
    void updateRecorded (const std::vector<float>& grid, OctaveSmoothing::Width width);

    const std::vector<float>& getLive() const noexcept       { return live; }
    const std::vector<float>& getRecorded() const noexcept   { return recorded; }
    const std::vector<float>& getPeakHold() const noexcept   { return peakHold; }
    const std::vector<float>& getReference() const noexcept  { return reference; }
    const std::vector<float>& getCorridorMin() const noexcept { return corridorMin; }
    const std::vector<float>& getCorridorMax() const noexcept { return corridorMax; }

private:
    OctaveSmoothing binSmoothing, gridSmoothing, recordedSmoothing;
    std::vector<float> live, peakHold, reference, corridorMin, corridorMax, recorded;
    std::vector<float> resampled;

    // What the live curves were last made from.
    std::vector<float> sourceBins, sourcePeakHold;
    double liveRate = 0.0;
    OctaveSmoothing::Width liveWidth = OctaveSmoothing::Width::off;
    bool liveForComparison = false, liveMade = false;

    // What the reference curves were last smoothed from.
    std::vector<float> sourceReference, sourceMin, sourceMax;
    OctaveSmoothing::Width referenceWidth = OctaveSmoothing::Width::off;
    bool referencesMade = false;

    // What the recorded curve was last smoothed from.
    std::vector<float> sourceRecorded;
    OctaveSmoothing::Width recordedWidth = OctaveSmoothing::Width::off;
    bool recordedMade = false;
};
