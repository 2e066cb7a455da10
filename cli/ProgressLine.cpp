#include "ProgressLine.h"

#include <algorithm>
#include <iostream>

namespace
{
    /** "1:02:03" or "2:03". */
    juce::String clockText (double seconds)
    {
        const auto total = (juce::int64) std::max (0.0, seconds);
        const auto h = total / 3600, m = (total / 60) % 60, s = total % 60;
        return (h > 0 ? juce::String (h) + ":" + juce::String (m).paddedLeft ('0', 2) : juce::String (m)) + ":"
             + juce::String (s).paddedLeft ('0', 2);
    }
}

ProgressLine::ProgressLine (bool enabled, size_t totalFiles) : on (enabled), total (totalFiles) {}

void ProgressLine::addAudio (double seconds) noexcept
{
    audioMicroseconds.fetch_add ((juce::int64) (seconds * 1.0e6), std::memory_order_relaxed);
}

void ProgressLine::fileDone()
{
    ++done;
    refresh (true);
}

void ProgressLine::refresh (bool force)
{
    if (! on)
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();

    if (! force && now - lastDrawnMs < minimumIntervalMs)
        return;

    lastDrawnMs = now;
    const double elapsed = (now - startMs) / 1000.0;
    const double hours = (double) audioMicroseconds.load (std::memory_order_relaxed) / 3.6e9;
    std::cerr << "\r\033[K" << done << " of " << total << " files, " << juce::String (hours, 2) << " h of audio, "
              << clockText (elapsed) << " elapsed";

    if (done > 0)
        std::cerr << ", about " << clockText (elapsed * (double) (total - done) / (double) done) << " left";

    std::cerr << std::flush;
    shown = true;
}

void ProgressLine::clear()
{
    if (on && shown)
    {
        std::cerr << "\r\033[K" << std::flush;
        shown = false;
        lastDrawnMs = -1.0e9;
    }
}
