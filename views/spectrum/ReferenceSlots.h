#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <vector>

/**
    The spectrum pane's stored reference curves: up to four display grids with
    their names, the active one, the min-max corridor over all of them, and their
    form in the state tree (the "refs" child). Plain arithmetic with no component;
    the pane draws from it. [message thread]
*/
class ReferenceSlots
{
public:
    struct Slot
    {
        /** "SNAP 12:04" (its time) for a captured curve, the upper-cased file name for a file. */
        juce::String name;
        /** A display grid, dB per point. */
        std::vector<float> data;
    };

    /** Slots kept by `add`; a fifth reference pushes the oldest out. */
    static constexpr int maxSlots = 4;
    /** The size of every curve this system makes (the display grid). */
    static constexpr int gridSize = 480;

    /** Appends a reference and makes it active; with four or more slots the oldest
        is removed first. Recomputes the corridor. */
    void add (std::vector<float> grid, const juce::String& name);

    /** Makes slot `index` active; false (nothing changed) outside the slots. */
    bool select (int index);

    /** Removes every slot; no active slot, no corridor. */
    void clear();

    /** The active slot, or nullptr. */
    const Slot* getActive() const noexcept;

    /** Recomputes the corridor: empty with fewer than two slots; else, over every slot
        of slot 0's size (others are skipped), the lowest and highest value per point. */
    void updateCorridor();

    /** The slots' names, oldest first. */
    juce::StringArray names() const;

    /** The "refs" child of the "Spectrum" state: one "ref" per slot, oldest first,
        with "name", "n" and "data" (the floats as little-endian IEEE-754 bytes in the
        framework's base-64 form). */
    juce::ValueTree toTree() const;

    /** Replaces the slots with those of a "refs" tree (each child, whatever its type).
        A slot gets max(n, 0) values, zero unless "data" holds 4 x n bytes, which then
        fill it. "n" is trusted only as far as "data" backs it: an "n" beyond both the
        decoded floats and one display grid gives the decoded floats alone. The active
        slot and the corridor are left to the caller. */
    void restoreFromTree (const juce::ValueTree& refs);

    /** The tone-match view's scale: differences beyond ±24 dB sit on its edges. */
    static constexpr float toneMatchRangeDb = 24.0f;

    /** Where the tone-match view draws a difference (live minus reference, dB): `mid`
        minus the difference clamped to ±24 dB times `pixelsPerDb` (positive up). */
    static float toneMatchY (float differenceDb, float mid, float pixelsPerDb) noexcept
    {
        return mid - std::clamp (differenceDb, -toneMatchRangeDb, toneMatchRangeDb) * pixelsPerDb;
    }

    /** `values` as "data" text. */
    static juce::String encode (const std::vector<float>& values);

    /** The bytes of a "data" text; nothing (false) when it is not the framework's
        base-64 form or declares more bytes than its characters can hold. */
    static bool decode (const juce::String& text, juce::MemoryBlock& bytes);

    std::vector<Slot> slots;
    int activeRef = -1;
    std::vector<float> corridorMin, corridorMax;
};
