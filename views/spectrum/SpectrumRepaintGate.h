#pragma once

#include <optional>
#include <utility>
#include <vector>

/**
    Whether a refreshed spectrum shows anything new: a frame that moves no curve by a
    quarter of a pixel and no balance readout by a digit since the last repaint (a
    steady tone, a held note) is skipped. [message thread]
*/
class SpectrumRepaintGate
{
public:
    /** True when the smoothed or peak-hold bins moved by `visibleDb` or more, or the
        readings (TILT dB per octave, SHARP) changed in their shown digit, since the last
        call that returned true; it then remembers these as shown. */
    bool shouldRepaint (const std::vector<float>& magnitudesDb, const std::vector<float>& peakHoldDb, std::optional<float> tiltDbPerOct,
                        float sharpness, float visibleDb);

    /** Whether any bin differs by `thresholdDb` or more, or the counts differ; equal
        values (infinities included) never count, a NaN against anything else does. */
    static bool binsMoved (const std::vector<float>& before, const std::vector<float>& after, float thresholdDb) noexcept;

private:
    std::vector<float> shownMagnitudesDb, shownPeakHoldDb;
    std::pair<int, int> shownReadings;
    bool shownTilt = false;
};
