#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The progress line prismet-analyze keeps on a terminal's stderr: files done of
    all, hours of audio measured (counting the files still being measured), time
    elapsed and an estimate of the time left, rewritten in place.

    Workers add the audio they measure as they go (`addAudio`); the writing thread
    calls `refresh` at least once a second and `clear` before it writes anything
    else to the terminal, so the line never runs into the output.

    [any thread] `addAudio`; [the writing thread] everything else.
*/
class ProgressLine
{
public:
    ProgressLine (bool enabled, size_t totalFiles);

    /** Audio measured by a worker, seconds. [any thread] */
    void addAudio (double seconds) noexcept;

    /** One more file done (measured or not). */
    void fileDone();

    /** Redraws the line, at most once per `minimumIntervalMs` unless `force`. */
    void refresh (bool force = false);

    /** Takes the line off the terminal, to be redrawn by the next `refresh`. */
    void clear();

    bool isEnabled() const noexcept { return on; }

    static constexpr double minimumIntervalMs = 250.0;

private:
    bool on;
    size_t total, done = 0;
    std::atomic<juce::int64> audioMicroseconds { 0 };
    double startMs = juce::Time::getMillisecondCounterHiRes();
    double lastDrawnMs = -1.0e9;
    bool shown = false;
};
