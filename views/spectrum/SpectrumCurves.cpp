/*
 * Rebuilds each family of smoothed curves only when its inputs differ from the copies kept of the
 * last ones, so repeated calls within a paint cost only comparisons. The live curve and its peak
 * hold take one of two smoothing paths; the references and the recorded grid are smoothed as
 * grids, each family with its own OctaveSmoothing object.
 */
#include "SpectrumCurves.h"

void SpectrumCurves::updateLive (const std::vector<float>& bins, const std::vector<float>& peakHoldBins, double sampleRate,
                                 OctaveSmoothing::Width width, bool forComparison)
{
    // liveMade forces the first call to build even when every input equals the stored defaults
    // (empty bins, rate 0, width off).
    if (liveMade && sampleRate == liveRate && width == liveWidth && forComparison == liveForComparison && bins == sourceBins
        && peakHoldBins == sourcePeakHold)
        return;

    liveMade = true;
    liveRate = sampleRate;
    liveWidth = width;
    liveForComparison = forComparison;
    sourceBins = bins;
    sourcePeakHold = peakHoldBins;

    // For comparison the bins are resampled by power into the scratch vector and then smoothed as
    // a grid, the path the references take, so an identical spectrum on both sides differs by
    // nothing.
    const auto smooth = [&] (const std::vector<float>& from, std::vector<float>& into)
    {
        if (forComparison)
        {
            binSmoothing.resampleBinsByPower (from, sampleRate, resampled);
            gridSmoothing.smoothGrid (resampled, width, into);
        }
        else
            binSmoothing.smoothBins (from, sampleRate, width, into);
    };

    smooth (bins, live);

    // Empty peak-hold bins clear the curve rather than smooth it, so getPeakHold is then empty.
    if (peakHoldBins.empty())
        peakHold.clear();
    else
        smooth (peakHoldBins, peakHold);
}

void SpectrumCurves::updateReferences (const std::vector<float>& newReference, const std::vector<float>& newMin,
                                       const std::vector<float>& newMax, OctaveSmoothing::Width width)
{
    if (referencesMade && width == referenceWidth && newReference == sourceReference && newMin == sourceMin && newMax == sourceMax)
        return;

    referencesMade = true;
    referenceWidth = width;
    sourceReference = newReference;
    sourceMin = newMin;
    sourceMax = newMax;
    gridSmoothing.smoothGrid (newReference, width, reference);
    gridSmoothing.smoothGrid (newMin, width, corridorMin);
    gridSmoothing.smoothGrid (newMax, width, corridorMax);
}

void SpectrumCurves::updateRecorded (const std::vector<float>& grid, OctaveSmoothing::Width width)
{
    if (recordedMade && width == recordedWidth && grid == sourceRecorded)
        return;

    recordedMade = true;
    recordedWidth = width;
    sourceRecorded = grid;
    // Uses its own smoother, apart from the one the live comparison and references share.
    recordedSmoothing.smoothGrid (grid, width, recorded);
}
