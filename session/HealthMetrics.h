#pragma once

#include <algorithm>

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
    /** Programme the integrated loudness rests on since the last loudness reset:
        seconds of gating blocks above the absolute gate. */
    float gatedSeconds = 0.0f;
    /** Programme the loudness range rests on since the last loudness reset: seconds
        of short-term values above the absolute gate. */
    float rangeSeconds = 0.0f;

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
};
