#pragma once

#include <array>
#include <optional>
#include <vector>

/**
    What the spectrum pane measures on the analyser's bins, apart from drawing
    them: the 24 critical-band powers (the masking radar's input and SHARP's
    basis), the spectral balance TILT, the brightness trend SHARP, and the choice
    of peaks for tags.

    Bins are the analyser's smoothed magnitudes in dB, DC upwards, from a
    4096-point transform covering 0 ... sampleRate / 2.

    [any thread] Stateless; each call allocates only its result.
*/
namespace SpectrumMeasurements
{
    /** One critical band of a spectrum. */
    struct MaskBand
    {
        float lo = 0.0f;      ///< lower edge, Hz
        float hi = 0.0f;      ///< upper edge, Hz
        float centre = 0.0f;  ///< geometric centre, Hz
        double power = 0.0;   ///< summed linear power of the band's bins
        float level = -100.0f; ///< dB; -100 when the power is at most 1e-12
        double bark = 0.0;    ///< critical-band rate of the centre
    };

    /** Zwicker critical-band edges in Hz, the first band starting at 20 Hz. */
    constexpr std::array<float, 25> barkEdgesHz { 20, 100, 200, 300, 400, 510, 630, 770, 920, 1080, 1270, 1480, 1720,
                                                  2000, 2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500 };

    /** The 24 critical bands: each band's power sums the bins from ceil(lo / spacing)
        to floor(hi / spacing) (at least the first; never DC). Empty for no bins or a
        rate of 0 or less. */
    std::vector<MaskBand> criticalBands (const std::vector<float>& bins, double sampleRate);

    /** TILT needs energy (points at or above -70 dB) in at least this many of the
        display grid's 30 third-octave bands: a lone tone's skirts are no balance. */
    constexpr int minTiltBands = 12;

    /** TILT: the least-squares slope, dB per octave, of the untilted spectrum on the
        display grid over points at or above -70 dB. A spectrum that reads flat on the
        4.5 dB/oct tilted display measures -4.5. None (the pane shows a dash) when those
        points fall in fewer than `minTiltBands` third-octave bands: a lone sine, a
        narrow band, silence or no data have no slope worth a figure. */
    std::optional<float> tiltDbPerOct (const std::vector<float>& bins, double sampleRate);

    /** SHARP: 0.11 x the power-weighted mean of z x g(z) over the critical bands at or
        above -70 dB (z in Bark, g = 1 up to 15 Bark, 0.066 e^(0.171 z) above): a
        brightness trend on linear power, not a calibrated sharpness. 0 without power. */
    float sharpness (const std::vector<float>& bins, double sampleRate);

    /** Peaks for tags among displayed levels (dB per point, with each point's x in
        pixels): points at or above `floorDb` that no point within `neighbourhood`
        either side exceeds, loudest first (ties in point order), each at least
        `spacingPx` from every louder one kept; at most `maxPeaks`. With a
        `prominenceSpan`, a peak must also stand at least `minProminenceDb` above the
        median of the points within that many either side, so that the ripples of a
        noise floor or a dense mix get no tag. Returns their indices. */
    std::vector<int> pickPeaks (const std::vector<float>& levelsDb, const std::vector<float>& xs,
                                float floorDb, int neighbourhood, float spacingPx, int maxPeaks,
                                int prominenceSpan = 0, float minProminenceDb = 0.0f);
}
