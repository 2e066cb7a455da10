/*
 * Keeps the reference curves as a bounded list of named grids, tracks which one is active, and
 * derives the min-max corridor from them. add and clear keep the active index and the corridor in
 * step, while restoreFromTree leaves both to its caller. For the state tree, encode and decode
 * turn grids into base-64 text of little-endian floats and back. decode checks the declared size
 * before the framework's decoder allocates.
 */
#include "ReferenceSlots.h"
#include "../../session/StateKeys.h"

#include "../../session/StateValues.h"

#include <cstring>

void ReferenceSlots::add (std::vector<float> grid, const juce::String& name)
{
    // With four slots held, the next add erases slot 0, so the new curve lands at index 3 and
    // becomes active.
    if ((int) slots.size() >= maxSlots)
        slots.erase (slots.begin());

    slots.push_back ({ name, std::move (grid) });
    activeRef = (int) slots.size() - 1;
    updateCorridor();
}

bool ReferenceSlots::select (int index)
{
    if (index < 0 || index >= (int) slots.size())
        return false;

    activeRef = index;
    return true;
}

void ReferenceSlots::clear()
{
    slots.clear();
    activeRef = -1;
    corridorMin.clear();
    corridorMax.clear();
}

const ReferenceSlots::Slot* ReferenceSlots::getActive() const noexcept
{
    return activeRef >= 0 && activeRef < (int) slots.size() ? &slots[(size_t) activeRef] : nullptr;
}

void ReferenceSlots::updateCorridor()
{
    corridorMin.clear();
    corridorMax.clear();

    if (slots.size() < 2)
        return;

    const size_t n = slots[0].data.size();
    // The starting values bound the result: the lower edge never rises above 0 dB and the upper
    // edge never drops below -100 dB. Slot 0 sets n, so a slot of any other length counts for
    // nothing.
    corridorMin.assign (n, 0.0f);
    corridorMax.assign (n, -100.0f);

    for (const auto& slot : slots)
    {
        if (slot.data.size() != n)
            continue;

        for (size_t i = 0; i < n; ++i)
        {
            corridorMin[i] = std::min (corridorMin[i], slot.data[i]);
            corridorMax[i] = std::max (corridorMax[i], slot.data[i]);
        }
    }
}

juce::String ReferenceSlots::encode (const std::vector<float>& values)
{
    juce::MemoryBlock bytes (values.size() * 4);

    for (size_t i = 0; i < values.size(); ++i)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &values[i], 4);
        // Bits, not values, are copied so that each float's exact pattern survives. Swapping only
        // on big-endian hosts makes the stored bytes little-endian everywhere, which is the order
        // restoreFromTree reads back.
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (static_cast<char*> (bytes.getData()) + 4 * i, &bits, 4);
    }

    return bytes.toBase64Encoding();
}

bool ReferenceSlots::decode (const juce::String& text, juce::MemoryBlock& bytes)
{
    // The framework's decoder sizes its block from the count before the dot, whatever
    // follows: check the count against the characters first.
    const int dot = text.indexOfChar ('.');

    // A count of more than ten digits is refused before any parsing.
    if (dot < 1 || ! text.substring (0, dot).containsOnly ("0123456789") || dot > 10)
        return false;

    const auto declaredBytes = text.substring (0, dot).getLargeIntValue();
    const auto characters = (juce::int64) text.length() - dot - 1;

    // Base-64 carries 6 bits per character, so 16 characters hold at most 12 bytes; "13." followed
    // by 16 characters is refused.
    if (declaredBytes > characters * 6 / 8)
        return false;

    return bytes.fromBase64Encoding (text);
}

void ReferenceSlots::restoreFromTree (const juce::ValueTree& refs)
{
    slots.clear();

    for (const auto& entry : refs)
    {
        Slot slot;
        slot.name = entry.getProperty (StateKeys::referenceName).toString();
        const int n = StateValues::toInt (entry.getProperty (StateKeys::referenceCount), 0);

        juce::MemoryBlock bytes;
        const bool decoded = decode (entry.getProperty (StateKeys::referenceData).toString(), bytes);
        const auto decodedFloats = decoded ? (int) (bytes.getSize() / 4) : 0;

        // The count is believed only as far as the data (or one display grid) backs it.
        const int count = n > std::max (decodedFloats, (int) gridSize) ? decodedFloats : std::max (n, 0);
        slot.data.assign ((size_t) count, 0.0f);

        if (count >= 1 && decodedFloats >= count)
        {
            for (int i = 0; i < count; ++i)
            {
                juce::uint32 bits;
                std::memcpy (&bits, static_cast<const char*> (bytes.getData()) + 4 * i, 4);
                bits = juce::ByteOrder::swapIfBigEndian (bits);
                std::memcpy (&slot.data[(size_t) i], &bits, 4);
            }
        }

        slots.push_back (std::move (slot));
    }
}

juce::ValueTree ReferenceSlots::toTree() const
{
    juce::ValueTree refs (StateKeys::references);

    for (const auto& slot : slots)
    {
        juce::ValueTree ref (StateKeys::reference);
        ref.setProperty (StateKeys::referenceName, slot.name, nullptr);
        ref.setProperty (StateKeys::referenceCount, (int) slot.data.size(), nullptr);
        ref.setProperty (StateKeys::referenceData, encode (slot.data), nullptr);
        refs.appendChild (ref, nullptr);
    }

    return refs;
}

juce::StringArray ReferenceSlots::names() const
{
    juce::StringArray all;

    for (const auto& slot : slots)
        all.add (slot.name);

    return all;
}
