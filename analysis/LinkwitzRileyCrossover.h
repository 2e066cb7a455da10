#pragma once

#include <cmath>

/**
    One crossover of the band split: a fourth-order Linkwitz-Riley low-pass and
    high-pass at the same cut-off, for two channels, computed as the four lanes
    [low left, low right, high left, high right] of one vector.

    Each lane is two cascaded second-order state-variable sections in
    topology-preserving (trapezoidal) form, with g = tan(pi fc / fs), R2 = sqrt(2)
    and h = 1 / (1 + R2 g + g^2); low-pass and high-pass differ only in which
    first-stage output feeds the second stage. Every lane performs the framework's
    juce::dsp::LinkwitzRileyFilter arithmetic operation for operation, so the
    outputs are the same to the bit (the tests check it), at a quarter of the
    cost of ten scalar filters called per sample and channel.

    [audio thread] `process` only; `setup` and `reset` while audio is stopped.
*/
class LinkwitzRileyCrossover
{
public:
    typedef float Lanes __attribute__ ((vector_size (16)));

    void setup (double sampleRate, float cutoffHz) noexcept
    {
        const float g = (float) std::tan (3.141592653589793 * (double) cutoffHz / sampleRate);
        const float r2 = (float) std::sqrt (2.0);
        const float h = (float) (1.0 / (1.0 + r2 * g + g * g));
        gain = Lanes { g, g, g, g };
        damping = Lanes { r2 + g, r2 + g, r2 + g, r2 + g };
        norm = Lanes { h, h, h, h };
    }

    void reset() noexcept
    {
        s1 = s2 = s3 = s4 = Lanes {};
    }

    /** Filters one frame; returns [low left, low right, high left, high right]. */
    inline Lanes process (float left, float right) noexcept
    {
        return process (Lanes { left, right, left, right });
    }

    /** Filters one frame given as [left, right, left, right]. */
    inline Lanes process (Lanes x) noexcept
    {
        const Lanes yH = (x - damping * s1 - s2) * norm;
        const Lanes yB = gain * yH + s1;
        s1 = gain * yH + yB;
        const Lanes yL = gain * yB + s2;
        s2 = gain * yB + yL;

        const Lanes in2 = select (yL, yH);
        const Lanes yH2 = (in2 - damping * s3 - s4) * norm;
        const Lanes yB2 = gain * yH2 + s3;
        s3 = gain * yH2 + yB2;
        const Lanes yL2 = gain * yB2 + s4;
        s4 = gain * yB2 + yL2;

        return select (yL2, yH2);
    }

    /** [a, b, c, d] -> [c, d, c, d]: the high-pass outputs as the next crossover's input. */
    static inline Lanes highAsInput (Lanes y) noexcept
    {
       #if defined (__clang__)
        return __builtin_shufflevector (y, y, 2, 3, 2, 3);
       #else
        return __builtin_shuffle (y, Mask { 2, 3, 2, 3 });
       #endif
    }

private:
    typedef int Mask __attribute__ ((vector_size (16)));

    /** The low-pass lanes from `low`, the high-pass lanes from `high`, bit for bit:
        one shuffle instruction. */
    static inline Lanes select (Lanes low, Lanes high) noexcept
    {
       #if defined (__clang__)
        return __builtin_shufflevector (low, high, 0, 1, 6, 7);
       #else
        return __builtin_shuffle (low, high, Mask { 0, 1, 6, 7 });
       #endif
    }

    Lanes gain {}, damping {}, norm { 1.0f, 1.0f, 1.0f, 1.0f };
    Lanes s1 {}, s2 {}, s3 {}, s4 {};
};

