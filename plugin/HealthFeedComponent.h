#pragma once

#include "../session/HealthMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    The pop-up the health readout opens: the logged findings, newest first, each
    with its severity dot, its text and its age at the moment of opening. A text too
    long for one line wraps onto up to three, so that its advice can be read. A
    snapshot: it neither refreshes nor scrolls, and rows that do not fit are left
    out. The editor sizes it (`heightFor`) and shows it in a call-out box.
    [message thread]
*/
class HealthFeedComponent : public juce::Component
{
public:
    static constexpr int preferredWidth = 340;

    static constexpr const char* titleText = "MIX HEALTH FEED";
    static constexpr const char* allClearText = "All clear \xe2\x80\x94 no issues detected.";

    /** `newestFirst`: a copy of the log in reverse order; `openedAtMs`: the millisecond
        counter at opening, against which the ages are measured. */
    HealthFeedComponent (std::vector<HealthMonitor::Finding> newestFirst, juce::int64 openedAtMs);

    void paint (juce::Graphics& g) override;

    /** What the panel lists, newest first. */
    const std::vector<HealthMonitor::Finding>& getFindings() const noexcept { return findings; }

    /** The panel's height for `numFindings` findings: 70 for fewer than two, else
        26 per finding up to 226, plus 34. */
    static int heightFor (int numFindings) noexcept;

    /** The panel's height for these findings, their wrapped rows included: as
        heightFor (count) when every text fits one line; each further line adds 13. */
    static int heightFor (const std::vector<HealthMonitor::Finding>& findings);

    /** How many lines (1 ... 3) a finding's text takes in its column. */
    static int linesFor (const juce::String& text);

    static constexpr int maxLines = 3, lineHeight = 13;

    /** The age column's text for a finding stamped `timeMs`, seen at `openedAtMs`:
        "now" under one second (also for a stamp after the reference), "Ns ago" up to
        59 s, else whole minutes "Nm ago". */
    static juce::String ageText (juce::int64 openedAtMs, juce::int64 timeMs);

private:
    std::vector<HealthMonitor::Finding> findings;
    juce::int64 openedAtMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HealthFeedComponent)
};
