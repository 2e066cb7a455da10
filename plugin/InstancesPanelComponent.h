#pragma once

#include "../analysis/InstanceRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The pop-up the instance badge opens when several instances share a process:
    every live instance of the registry with its integrated loudness, held true
    peak, target and correlation, a traffic-light dot, and the opening instance
    marked "  (this)" in the accent colour. Re-reads the registry every 250 ms and
    resizes when instances come or go. [message thread]
*/
class InstancesPanelComponent : public juce::Component,
                                public juce::Timer
{
public:
    struct Row
    {
        int id = 0;
        juce::String name;
        float integrated = -std::numeric_limits<float>::infinity();
        float truePeak = -std::numeric_limits<float>::infinity();
        float correlation = 0.0f;
        float target = -14.0f;
    };

    static constexpr int preferredWidth = 340;
    static constexpr int refreshMs = 250;
    static constexpr const char* titleText = "SESSION OVERVIEW";
    static constexpr const char* emptyText = "No other instances in this session.";

    /** `registryToRead` outlives the panel (the opening editor's processor holds it). */
    InstancesPanelComponent (InstanceRegistry& registryToRead, int ownInstanceId);
    ~InstancesPanelComponent() override;

    /** Rebuilds the rows: entries copied under the registry's lock, their figure
        functions called after it is released (an empty function gives the row default). */
    void refresh();

    /** Every 250 ms: refresh, resize if the row count changed, repaint. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;

    const juce::Array<Row>& getRows() const noexcept { return rows; }

    /** The panel's height for n rows: 70 for none, else min(50 n, 336) + 44. */
    static int heightFor (int numRows) noexcept;

    /** Red for a true peak above -1 dBTP or a correlation below -0.2; amber for a
        loudness more than 2 LU off its target; green otherwise. */
    static juce::Colour statusColour (const Row& row) noexcept;

private:
    InstanceRegistry* registry;
    int ownId;
    juce::Array<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstancesPanelComponent)
};
