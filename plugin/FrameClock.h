#pragma once

#include <cstdint>

/**
    Shares a display's frames among refreshes of different periods. A refresh of
    period p runs on every n-th frame, n being the whole number of frame periods
    nearest to p (at least 1): on a 60 Hz display a 16 ms refresh runs on every frame,
    a 33 ms one on every second and a 66 ms one on every fourth, so each new picture
    meets a frame of its own and refreshes of related periods fall on the same frame.
    The frame period is estimated from the frames' times, so the periods hold on
    displays of 60, 120 or 144 Hz and on a timer standing in for a display.
    [message thread]
*/
class FrameClock
{
public:
    /** Frames further apart than this (ms) are a pause (a window hidden, a modal
        loop) and leave the estimate of the frame period as it is. */
    static constexpr double maxFramePeriodMs = 100.0;
    /** The period assumed until frames have been timed, ms (a 60 Hz display). */
    static constexpr double initialFramePeriodMs = 1000.0 / 60.0;

    /** Counts a frame shown at `nowMs` (a monotonic millisecond clock). A time that
        goes backwards or repeats counts the frame without timing it. */
    void advance (double nowMs) noexcept;

    /** Whether a refresh of `periodMs` runs on the frame counted last; one of zero or
        less runs on every frame. False before the first frame. */
    bool isDue (double periodMs) const noexcept;

    /** The estimated frame period, ms. */
    double getFramePeriodMs() const noexcept   { return framePeriodMs; }

    /** Frames counted so far. */
    std::int64_t getFrameCount() const noexcept { return frameCount; }

private:
    double framePeriodMs = initialFramePeriodMs;
    double lastFrameMs = 0.0;
    std::int64_t frameCount = 0;
};
