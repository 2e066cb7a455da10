#pragma once

#include <algorithm>
#include <cmath>

/**
    One snapshot of the mix figures that the health rules read, taken about ten
    times a second from the analysers (NimbrelAudioProcessor::takeHealthSnapshot).

    Units: LUFS for loudness, dBTP for true peak, LU for the range; -100 stands for
    "no value". Correlation -1 ... +1, balance -1 (left) ... +1 (right).
*/
struct HealthMetrics
{
    /** Audio blocks have arrived since the last prepare (digital silence counts). */
    bool hasSignal = false;
    float integratedLufs = -100.0f;
    float shortTermLufs = -100.0f;
    float momentaryLufs = -100.0f;
    /** The held maximum since the last loudness reset. */
    float maxTruePeakDb = -100.0f;
    /** The highest true peak of the last 400 ms (the momentary window), dBTP. */
    float truePeakDb = -100.0f;
    float loudnessRange = 0.0f;
    float correlation = 0.0f;
    float balance = 0.0f;
    /** The lower correlation of the two lowest bands (below 60 Hz and 60-150 Hz)
        among those that carry signal; 1 when neither does. */
    float bassCorrelation = 1.0f;
    /** The level below 150 Hz, dB (mean square of both channels, the two lowest bands'
        power summed where above -55 dB); -100 when neither carries signal. */
    float bassLevelDb = -100.0f;
    /** Programme the integrated loudness rests on since the last loudness reset:
        seconds of gating blocks above the absolute gate. */
    float gatedSeconds = 0.0f;
    /** Programme the loudness range rests on since the last loudness reset: seconds
        of short-term values above the absolute gate. */
    float rangeSeconds = 0.0f;

    /** The correlation of everything below 150 Hz: the two lowest bands' correlations
        weighted by their power (a band at or below -55 dB has none); 1 when neither
        carries signal. */
    float lowEndCorrelation = 1.0f;

    /** The stereo image of the recent loud programme (StereoProgramme), which the
        stereo rules judge; filled in by HealthMonitor::evaluate, not by the snapshot.
        Loud programme in the window, seconds. */
    float stereoSeconds = 0.0f;
    /** Loud programme in the window that carries bass, seconds. */
    float bassSeconds = 0.0f;
    /** The window's mean correlation, -1 ... +1 (1 with no programme). */
    float programmeCorrelation = 1.0f;
    /** The mean `lowEndCorrelation` of the window's steps with bass (1 with none). */
    float programmeBassCorrelation = 1.0f;
    /** The window's mean balance, -1 (left) ... +1 (right). */
    float programmeBalance = 0.0f;
    /** Share of the window with a correlation above 0.98, 0 ... 1. */
    float monoShare = 0.0f;

    /** A band counts towards `bassCorrelation` only when its level is above this, dB. */
    static constexpr float bassBandFloorDb = -55.0f;

    /** `bassCorrelation` from the correlations and levels (dB) of the two lowest bands:
        starts at 1, lowered to each band's correlation whose level is above -55 dB. */
    static float bassCorrelationFrom (float subCorrelation, float subLevelDb,
                                      float lowCorrelation, float lowLevelDb) noexcept
    {
        float result = 1.0f;

        if (subLevelDb > bassBandFloorDb)
            result = std::min (subCorrelation, 1.0f);

        if (lowLevelDb > bassBandFloorDb)
            result = std::min (result, lowCorrelation);

        return result;
    }

    /** `lowEndCorrelation` and `bassLevelDb` from the two lowest bands' correlations
        and levels (dB): each band above -55 dB weighs in with its power. */
    static void lowEndFrom (float subCorrelation, float subLevelDb, float lowCorrelation, float lowLevelDb,
                            float& correlation, float& levelDb) noexcept
    {
        const double subPower = subLevelDb > bassBandFloorDb ? std::pow (10.0, subLevelDb / 10.0) : 0.0;
        const double lowPower = lowLevelDb > bassBandFloorDb ? std::pow (10.0, lowLevelDb / 10.0) : 0.0;
        const double power = subPower + lowPower;

        if (power <= 0.0)
        {
            correlation = 1.0f;
            levelDb = -100.0f;
            return;
        }

        correlation = std::min (1.0f, (float) ((subCorrelation * subPower + lowCorrelation * lowPower) / power));
        levelDb = (float) (10.0 * std::log10 (power));
    }
};
