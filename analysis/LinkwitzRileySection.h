#pragma once

#include <cmath>

/**
    One fourth-order Linkwitz-Riley low-pass or high-pass for two channels: two
    cascaded second-order state-variable sections in topology-preserving
    (trapezoidal) form, with g = tan(pi fc / fs), R2 = sqrt(2) and
    h = 1 / (1 + R2 g + g^2).

    The arithmetic is the framework's juce::dsp::LinkwitzRileyFilter, operation for
    operation, so the outputs are the same to the bit; it is inline here because the
    stereo analyser runs ten of these per frame and an out-of-line call per sample
    and channel dominated its cost.

    [audio thread] `process` only; `setup` and `reset` while audio is stopped.
*/
template <bool isLowpass>
class LinkwitzRileySection
{
public:
    void setup (double sampleRate, float cutoffHz) noexcept
    {
        g = (float) std::tan (3.141592653589793 * (double) cutoffHz / sampleRate);
        r2 = (float) std::sqrt (2.0);
        h = (float) (1.0 / (1.0 + r2 * g + g * g));
    }

    void reset() noexcept
    {
        for (auto& s : state)
            s[0] = s[1] = s[2] = s[3] = 0.0f;
    }

    /** Filters one sample of channel 0 or 1. */
    inline float process (int channel, float input) noexcept
    {
        float* s = state[channel];

        const float yH = (input - (r2 + g) * s[0] - s[1]) * h;
        const float yB = g * yH + s[0];
        s[0] = g * yH + yB;
        const float yL = g * yB + s[1];
        s[1] = g * yB + yL;

        const float yH2 = ((isLowpass ? yL : yH) - (r2 + g) * s[2] - s[3]) * h;
        const float yB2 = g * yH2 + s[2];
        s[2] = g * yH2 + yB2;
        const float yL2 = g * yB2 + s[3];
        s[3] = g * yB2 + yL2;

        return isLowpass ? yL2 : yH2;
    }

private:
    float g = 0.0f, r2 = 1.4142135f, h = 1.0f;
    float state[2][4] {};
};
