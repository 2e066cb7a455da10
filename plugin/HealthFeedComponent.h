#pragma once

#include "HealthFeedList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    The pop-up the health readout opens: the findings active now at the top, then
    every logged finding, newest first, in a list that scrolls (HealthFeedList). The
    ages count on while it is open when it is given a clock. The editor sizes it
    (`heightFor`) and shows it in a call-out box. [message thread]
*/
class HealthFeedComponent : public juce::Component,
                            private juce::Timer
{
public:
    static constexpr int preferredWidth = 340;
    static constexpr int margin = 12, titleHeight = 20;
    /** The list's visible height at most, px: more rows scroll. */
    static constexpr int maxListHeight = 226;
    /** How often the ages move while the feed is open, ms. */
    static constexpr int ageRefreshMs = 1000;

    static constexpr const char* titleText = "MIX HEALTH FEED";
    static constexpr const char* allClearText = "All clear \xe2\x80\x94 no issues detected.";

    /** `newestFirst`: a copy of the log in reverse order; `openedAtMs`: the millisecond
        counter at opening, against which the ages are measured; `activeNow`: the
        findings active at opening, listed first; `clock`, when given, moves the ages
        on every second while the feed is open. */
    HealthFeedComponent (std::vector<HealthMonitor::Finding> newestFirst, juce::int64 openedAtMs,
                         std::vector<HealthMonitor::Finding> activeNow = {},
                         std::function<juce::int64()> clock = {});
    ~HealthFeedComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The logged findings, newest first. */
    const std::vector<HealthMonitor::Finding>& getFindings() const noexcept { return list.getLogged(); }
    const HealthFeedList& getList() const noexcept { return list; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** The panel's height for `numFindings` one-line findings: 70 for fewer than two,
        else 26 per finding up to 226, plus 34. */
    static int heightFor (int numFindings) noexcept;

    /** The panel's height for these findings (active and logged), their wrapped rows
        included: as heightFor (count) when every text fits one line; each further line
        adds 13; the list's part at most `maxListHeight`. */
    static int heightFor (const std::vector<HealthMonitor::Finding>& findings,
                          const std::vector<HealthMonitor::Finding>& activeNow = {});

    /** How many lines (1 ... 3) a finding's text takes in the panel's text column. */
    static int linesFor (const juce::String& text);

    static constexpr int maxLines = HealthFeedList::maxLines, lineHeight = HealthFeedList::lineHeight;

    /** The age column's text for a finding stamped `timeMs`, seen at `nowMs`: "now"
        under one second (also for a stamp after it), "Ns ago" up to 59 s, else whole
        minutes "Nm ago". */
    static juce::String ageText (juce::int64 nowMs, juce::int64 timeMs);

    /** Moves the ages to the clock's time now. */
    void timerCallback() override;

private:
    HealthFeedList list;
    juce::Viewport viewport;
    std::function<juce::int64()> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HealthFeedComponent)
};
