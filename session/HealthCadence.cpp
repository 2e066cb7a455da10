#include "HealthCadence.h"

bool HealthCadence::isDue (Clock clock, std::int64_t nowMs, double framePeriodMs) const noexcept
{
    const auto sinceStepMs = nowMs - lastStepMs;

    if (! anyStep || sinceStepMs < 0)
        return true;

    if (clock == Clock::editorFrame)
        return (double) sinceStepMs >= (double) stepMs - 0.5 * framePeriodMs;

    return ! editorDriving || sinceStepMs >= editorTimeoutMs;
}

void HealthCadence::stepped (std::int64_t nowMs) noexcept
{
    lastStepMs = nowMs;
    anyStep = true;
}
