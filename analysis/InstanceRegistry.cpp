#include "InstanceRegistry.h"

void InstanceRegistry::add (Entry entry)
{
    const juce::ScopedLock sl (lock);
    entries.add (std::move (entry));
}

void InstanceRegistry::remove (int id)
{
    const juce::ScopedLock sl (lock);

    for (int i = entries.size(); --i >= 0;)
        if (entries.getReference (i).id == id)
            entries.remove (i);
}

void InstanceRegistry::rename (int id, const juce::String& newName)
{
    const juce::ScopedLock sl (lock);

    for (auto& entry : entries)
    {
        if (entry.id == id)
        {
            entry.name = newName;
            return;
        }
    }
}

int InstanceRegistry::count() const
{
    const juce::ScopedLock sl (lock);
    return entries.size();
}

juce::Array<InstanceRegistry::Entry> InstanceRegistry::snapshot() const
{
    const juce::ScopedLock sl (lock);
    return entries;
}
