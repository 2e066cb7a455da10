#pragma once

#include <cstdint>
#include <cstring>

/**
    Natural logarithm of a positive, finite, normal float, written without calls
    or branches so that loops over arrays of it vectorise. The mantissa is
    reduced to [sqrt(0.5), sqrt(2)) and ln(1 + x) taken from a minimax polynomial
    (the single-precision coefficients of the Cephes library's logf); the result
    is within about 2 ulp of the correctly rounded value. Zero, negative,
    subnormal, infinite and NaN arguments give meaningless results: callers clamp
    first. [any thread]
*/
inline float fastLog (float value) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));

    // value = m x 2^e with m in [0.5, 1).
    auto exponent = (float) ((bits >> 23) - 126);
    bits = (bits & 0x007FFFFF) | 0x3F000000;
    float m;
    std::memcpy (&m, &bits, sizeof (m));

    // Both sides are computed before the selection, so that it stays a select.
    const bool low = m < 0.707106781186547524f;
    const float lowerExponent = exponent - 1.0f;
    const float doubled = m + m - 1.0f;
    const float single = m - 1.0f;
    exponent = low ? lowerExponent : exponent;
    const float x = low ? doubled : single;
    const float z = x * x;

    float y = 7.0376836292e-2f;
    y = y * x - 1.1514610310e-1f;
    y = y * x + 1.1676998740e-1f;
    y = y * x - 1.2420140846e-1f;
    y = y * x + 1.4249322787e-1f;
    y = y * x - 1.6668057665e-1f;
    y = y * x + 2.0000714765e-1f;
    y = y * x - 2.4999993993e-1f;
    y = y * x + 3.3333331174e-1f;
    y = y * x * z;

    // ln 2 split in two parts, so that exponent x ln 2 adds without losing bits.
    y += -2.12194440e-4f * exponent;
    y += -0.5f * z;
    return x + y + 0.693359375f * exponent;
}
