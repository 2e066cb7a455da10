#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The process-wide list of live plug-in instances, each with a display name and
    four functions returning its headline figures. Held through
    juce::SharedResourcePointer: created with the first processor, destroyed with
    the last one.

    Every operation takes `lock` for its whole duration. The registered functions
    reach into their own instance's analysers and state and use that instance's
    synchronisation, so a reader calls them on a snapshot, outside `lock`.
    The audio thread never touches the registry.
*/
class InstanceRegistry
{
public:
    /** One live instance. */
    struct Entry
    {
        /** The instance's id: 1, 2, 3, ... in creation order, never reused in a process. */
        int id = 0;
        /** "Instance <id>", or the host's track name once reported. */
        juce::String name;
        /** Integrated loudness in LUFS, -100 when there is none. */
        std::function<float()> getIntegrated;
        /** Held maximum true peak in dBTP, -100 after a reset. */
        std::function<float()> getTruePeak;
        /** Broadband correlation, -1 ... +1. */
        std::function<float()> getCorrelation;
        /** Loudness target in LUFS from the instance's persistent state. */
        std::function<float()> getTarget;
    };

    /** Appends an entry at the end. [message thread] */
    void add (Entry entry);

    /** Removes every entry with this id, keeping the order of the rest; an unknown id
        changes nothing. [message thread] */
    void remove (int id);

    /** Replaces the name of the first entry with this id; an unknown id changes nothing.
        [any thread] */
    void rename (int id, const juce::String& newName);

    /** The number of live entries. [any thread] */
    int count() const;

    /** Copies every entry, in registration order. Call the copied functions only
        after this returns. [message thread] */
    juce::Array<Entry> snapshot() const;

    juce::CriticalSection lock;
    juce::Array<Entry> entries;
};
