#pragma once

#include "TranslationLens.h"
#include "../../analysis/OctaveSmoothing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    The spectrum pane's tools as one menu, for a pane too small for its two rows of
    buttons: LOAD, the reference slots with their names, CLR, MASK, the lens and the
    smoothing, each ticked as it stands. Building the menu and reading back what was
    picked; the toolbar shows it and acts on the choice. [message thread]
*/
struct SpectrumToolsMenu
{
    /** What the tools show now. */
    struct Shown
    {
        bool loading = false;
        /** The references' names, slot A first, and the active one (-1 for none). */
        std::vector<juce::String> slotNames;
        int activeSlot = -1;
        bool mask = false;
        TranslationLens::Mode lens = TranslationLens::Mode::off;
        OctaveSmoothing::Width liveSmoothing = OctaveSmoothing::Width::off, comparisonSmoothing = OctaveSmoothing::Width::sixth;
    };

    /** What a menu item asks for. */
    struct Choice
    {
        enum class Kind { none, load, clear, toggleMask, slot, lens, smoothing };

        Kind kind = Kind::none;
        int slot = 0;
        TranslationLens::Mode lens = TranslationLens::Mode::off;
        /** For `smoothing`: the smoothing chip's menu item id (SpectrumToolbar::smoothingMenuId). */
        int smoothingItemId = 0;
    };

    static juce::PopupMenu build (const Shown& shown);

    /** The choice behind a menu item id `build` gave; `none` for 0 (dismissed) or an id
        it never gives. */
    static Choice choiceFor (int menuItemId) noexcept;

    /** A slot's item id; slot 0 is A. */
    static int slotItemId (int slot) noexcept { return 10 + slot; }
    /** A lens mode's item id. */
    static int lensItemId (TranslationLens::Mode lens) noexcept { return 20 + (int) lens; }
    static constexpr int loadItemId = 1, clearItemId = 2, maskItemId = 3;
};
