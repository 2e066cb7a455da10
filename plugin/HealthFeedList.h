#pragma once

#include "../session/HealthMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    The rows of the health feed, as tall as all of them: the findings active now
    first, marked "ACTIVE", then the log, newest first. Each row has its severity
    dot, its text (wrapped onto up to three lines) and, in the log, its age. The feed
    shows it in a viewport, so every kept finding can be scrolled to. [message thread]
*/
class HealthFeedList : public juce::Component
{
public:
    static constexpr int maxLines = 3, lineHeight = 13, rowHeight = 24, dotColumn = 16, ageColumn = 52;
    static constexpr const char* activeTag = "ACTIVE";

    HealthFeedList (std::vector<HealthMonitor::Finding> activeNow, std::vector<HealthMonitor::Finding> newestFirst);

    /** The age column's reference time, on the millisecond counter. */
    void setNowMs (juce::int64 nowMs);
    juce::int64 getNowMs() const noexcept { return nowMs; }

    /** The rows' total height at `width`, px. */
    int heightFor (int width) const;

    /** How many lines (1 ... maxLines) `text` takes in the text column of a list `width` wide. */
    static int linesFor (const juce::String& text, int width);

    const std::vector<HealthMonitor::Finding>& getActive() const noexcept { return active; }
    const std::vector<HealthMonitor::Finding>& getLogged() const noexcept { return logged; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void paintRow (juce::Graphics& g, const HealthMonitor::Finding& finding, int y, int height, const juce::String& right) const;

    std::vector<HealthMonitor::Finding> active, logged;
    /** Each row's lines at the current width, active rows first: laying text out is
        kept out of the repaints the moving ages cause. */
    std::vector<int> rowLines;
    juce::int64 nowMs = 0;
};
