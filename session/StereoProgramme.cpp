/*
 * Holds the stereo figures of loud health steps in a fixed ring of `windowSteps` slots: `next` is
 * the slot to write and `count` the steps held. `add` filters steps through `isLoudProgramme` and
 * `hasBass`. `push` keeps the running sums current by adding the new step and subtracting the one
 * it overwrites, and `fill` turns the sums into means. `append` replays another window, oldest
 * first, through the same `push`.
 */
#include "StereoProgramme.h"

#include <algorithm>

void StereoProgramme::reset() noexcept
{
    next = 0;
    count = 0;
    correlationSum = balanceSum = bassCorrelationSum = 0.0;
    numBass = numMono = 0;
}

bool StereoProgramme::isLoudProgramme (const HealthMetrics& metrics) noexcept
{
    // The test is negated so that a NaN momentary loudness counts as not loud. E.g. with an
    // integrated loudness of -14, a momentary -30 counts and -36 does not.
    if (! (metrics.momentaryLufs > absoluteGateLufs))
        return false;

    // Before the first gating block there is no integrated loudness to be quiet against.
    return metrics.integratedLufs <= absoluteGateLufs || metrics.momentaryLufs >= metrics.integratedLufs - relativeGateLu;
}

bool StereoProgramme::hasBass (const HealthMetrics& metrics) noexcept
{
    constexpr float lufsAboveChannelLevelDb = 2.3f;
    // E.g. at a momentary -14 LUFS, the bass must reach -36.3 dB.
    return metrics.bassLevelDb > HealthMetrics::bassBandFloorDb
        && metrics.bassLevelDb >= metrics.momentaryLufs - lufsAboveChannelLevelDb - bassBelowProgrammeDb;
}

void StereoProgramme::account (const Step& step, int sign) noexcept
{
    correlationSum += sign * (double) step.correlation;
    balanceSum += sign * (double) step.balance;
    numMono += step.mono ? sign : 0;

    if (step.hasBass)
    {
        bassCorrelationSum += sign * (double) step.bassCorrelation;
        numBass += sign;
    }
}

void StereoProgramme::add (const HealthMetrics& metrics) noexcept
{
    if (! isLoudProgramme (metrics))
        return;

    Step step;
    step.correlation = metrics.correlation;
    step.balance = metrics.balance;
    step.bassCorrelation = metrics.lowEndCorrelation;
    step.mono = metrics.correlation > monoAbove;
    step.hasBass = hasBass (metrics);
    push (step);
}

void StereoProgramme::append (const StereoProgramme& later) noexcept
{
    // Below a full window `next` equals `count`, so this is 0; in a full window the oldest step is
    // the slot `next` would overwrite.
    const int oldest = (later.next - later.count + windowSteps) % windowSteps;

    for (int i = 0; i < later.count; ++i)
        push (later.steps[(size_t) ((oldest + i) % windowSteps)]);
}

void StereoProgramme::push (const Step& step) noexcept
{
    if (count == windowSteps)
        account (steps[(size_t) next], -1);

    steps[(size_t) next] = step;
    account (step, +1);

    next = (next + 1) % windowSteps;
    count = std::min (count + 1, windowSteps);

    // `next` returns to 0 only when the window is full, so the loop rebuilds the sums from every
    // slot.
    if (next == 0)
    {
        correlationSum = balanceSum = bassCorrelationSum = 0.0;
        numBass = numMono = 0;

        for (int i = 0; i < count; ++i)
            account (steps[(size_t) i], +1);
    }
}

void StereoProgramme::fill (HealthMetrics& metrics) const noexcept
{
    metrics.stereoSeconds = (float) count * stepSeconds;
    metrics.bassSeconds = (float) numBass * stepSeconds;
    metrics.programmeCorrelation = count > 0 ? (float) (correlationSum / count) : 1.0f;
    metrics.programmeBassCorrelation = numBass > 0 ? (float) (bassCorrelationSum / numBass) : 1.0f;
    metrics.programmeBalance = count > 0 ? (float) (balanceSum / count) : 0.0f;
    metrics.monoShare = count > 0 ? (float) numMono / (float) count : 0.0f;
}
