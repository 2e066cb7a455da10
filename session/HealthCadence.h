#pragma once

#include <cstdint>

/**
    When the health monitor and the session recorder take a step. Two clocks may run
    one: an open editor's display frames and the processor's own timer. The editor
    steps on the first frame about a period after the last step; the timer steps
    while no editor does, and when the editor has missed two periods (a host may hide
    its window without closing it, and a hidden window gets no frames). Times are on
    one millisecond clock (the framework's millisecond counter). Plain arithmetic.
    [message thread]
*/
class HealthCadence
{
public:
    /** The period of the health step, ms: the recorder's frames are this far apart. */
    static constexpr int stepMs = 96;
    /** How long an editor that drives the health may go without a step before the
        processor's timer steps it instead, ms: two missed periods. */
    static constexpr int editorTimeoutMs = 2 * stepMs;

    enum class Clock
    {
        editorFrame,
        processorTimer
    };

    /** Whether `clock` steps at `nowMs`. A display frame steps when the last step is at
        least a period less half a frame (`framePeriodMs`) ago, so that on any display
        the steps fall on the frames nearest their period; the timer (which fires every
        period) steps unless an editor drives the health and stepped within
        `editorTimeoutMs`. Before the first step, and after a step stamped later than
        `nowMs` (a clock that wrapped or another clock's stamp), a step is due. */
    bool isDue (Clock clock, std::int64_t nowMs, double framePeriodMs = 0.0) const noexcept;

    /** A step ran at `nowMs`. */
    void stepped (std::int64_t nowMs) noexcept;

    /** An editor steps the health from its frames (true while it is open on a
        display); the timer then only stands in for it. */
    void setEditorDriving (bool driving) noexcept { editorDriving = driving; }

private:
    std::int64_t lastStepMs = 0;
    bool anyStep = false, editorDriving = false;
};
