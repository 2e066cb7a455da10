#pragma once

#include "../session/HealthMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/**
    The bottom strip's mix-health readout: the top active finding's text (or "Mix
    health: OK") in its severity's colour, and what the strip's own drawing (the dot
    and the instances badge) last showed, so that the strip repaints only when that
    changes. Clicks go through the label to the window, which opens the feed.
    [message thread]
*/
class HealthReadout
{
public:
    /** Sets the label up and adds it to `parent`. */
    void attach (juce::Component& parent);

    /** Places the label in `area` with a font `fontHeight` px tall. */
    void setBounds (juce::Rectangle<int> area, float fontHeight);

    /** Shows `monitor`'s readout in the colour of its highest active severity. */
    void show (const HealthMonitor& monitor);

    /** Whether the dot's `severity` or the `instances` count differ from what they were
        at the last call (or this is the first); remembers them. */
    bool stripChanged (Severity severity, int instances) noexcept;

    const juce::Label& getLabel() const noexcept { return label; }

private:
    juce::Label label;
    std::pair<Severity, int> shownStrip { Severity::none, -1 };
};
