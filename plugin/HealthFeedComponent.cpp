/*
 * Builds the health-feed pop-up: a painted title above a viewport that holds the HealthFeedList,
 * which draws the active and logged findings. When a clock is given, a one-second timer pushes its
 * time into the list so the ages advance. The static heightFor overloads give the panel height the
 * editor should use, from the number of findings and their wrapped lines.
 */
#include "HealthFeedComponent.h"

#include "KorvelLookAndFeel.h"

namespace
{
    // The list's text column: 340 − 24 = 316 px.
    constexpr int listWidth = HealthFeedComponent::preferredWidth - 2 * HealthFeedComponent::margin;
    constexpr int scrollBarPx = 6;

    /** The panel around a list this high: at most 226 of it shown, 34 for the title and margins, 70 at least. */
    int panelHeightFor (juce::int64 listHeight) noexcept
    {
        // The list part is capped at 226, and 34 is added. Zero or one finding gives 70 (34 or 60
        // raised), five give 130 + 34 = 164, and ten give 260, capped to 226 + 34 = 260.
        return (int) std::max<juce::int64> (70, std::min<juce::int64> (listHeight, HealthFeedComponent::maxListHeight) + 34);
    }
}

HealthFeedComponent::HealthFeedComponent (std::vector<HealthMonitor::Finding> newestFirst, juce::int64 openedAtMs,
                                          std::vector<HealthMonitor::Finding> activeNow, std::function<juce::int64()> clockToUse)
    : list (std::move (activeNow), std::move (newestFirst)),
      clock (std::move (clockToUse))
{
    // The ages first count from the opening time, before any tick.
    list.setNowMs (openedAtMs);
    // False: the list is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarPx);
    viewport.setOpaque (false);
    addAndMakeVisible (viewport);

    // Without a clock there is no timer, and the ages stay as they were at opening.
    if (clock)
        startTimer (ageRefreshMs);
}

HealthFeedComponent::~HealthFeedComponent()
{
    // Stops the timer before the members it touches are destroyed.
    stopTimer();
}

void HealthFeedComponent::timerCallback()
{
    if (clock)
        list.setNowMs (clock());
}

int HealthFeedComponent::heightFor (int numFindings) noexcept
{
    return panelHeightFor (26 * (juce::int64) numFindings);
}

int HealthFeedComponent::linesFor (const juce::String& text)
{
    return HealthFeedList::linesFor (text, listWidth);
}

int HealthFeedComponent::heightFor (const std::vector<HealthMonitor::Finding>& findings, const std::vector<HealthMonitor::Finding>& activeNow)
{
    juce::int64 extraLines = 0;

    for (const auto* group : { &findings, &activeNow })
        for (const auto& finding : *group)
            extraLines += linesFor (finding.text) - 1;

    // Three findings, one of which wraps to three lines: 78 + 13·2 = 104, plus 34 gives 138.
    return panelHeightFor (26 * (juce::int64) (findings.size() + activeNow.size()) + lineHeight * extraLines);
}

juce::String HealthFeedComponent::ageText (juce::int64 nowMs, juce::int64 timeMs)
{
    // Integer division truncates: 59.9 s shows "59s ago" and 119 s shows "1m ago". A stamp after
    // nowMs gives a negative count, which shows as "now".
    const juce::int64 seconds = (nowMs - timeMs) / 1000;

    if (seconds < 1)
        return "now";

    if (seconds <= 59)
        return juce::String (seconds) + "s ago";

    return juce::String (seconds / 60) + "m ago";
}

void HealthFeedComponent::resized()
{
    const int width = std::max (getWidth() - 2 * margin, 0);
    // The title shrinks when the panel is too short for the margins plus 20 px.
    const int title = std::min (std::max (getHeight() - 2 * margin, 0), (int) titleHeight);
    const int visibleHeight = std::max (getHeight() - 2 * margin - title, 0);
    viewport.setBounds (margin, margin + title, width, visibleHeight);

    // The rows keep clear of the scroll bar when there is one.
    const bool scrolls = list.heightFor (width) > visibleHeight;
    const int rowsWidth = std::max (scrolls ? width - scrollBarPx - 2 : width, 0);
    // At least 1 px high, so the viewed component never has a zero height.
    list.setSize (rowsWidth, std::max (list.heightFor (rowsWidth), 1));
}

void HealthFeedComponent::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();

    g.fillAll (juce::Colour (KorvelLookAndFeel::paneBackgroundArgb));

    const int title = std::min (std::max (height - 2 * margin, 0), (int) titleHeight);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (titleText, margin, margin, std::max (width - 2 * margin, 0), title, juce::Justification::centredLeft, true);

    // The all-clear line appears only when both lists are empty; otherwise the list draws the
    // rows.
    if (list.getActive().empty() && list.getLogged().empty())
    {
        g.setColour (KorvelLookAndFeel::severityColour (Severity::none));
        g.setFont (juce::Font (12.0f));
        // The text is held as UTF-8 bytes, so it is read through CharPointer_UTF8.
        g.drawText (juce::String (juce::CharPointer_UTF8 (allClearText)), margin, margin + title, std::max (width - 2 * margin, 0),
                    std::min (std::max (height - 2 * margin - title, 0), 24), juce::Justification::centredLeft, false);
    }
}
