#pragma once

#include "ReferenceSlots.h"
#include "SpectrumToolsMenu.h"
#include "TranslationLens.h"
#include "../../analysis/OctaveSmoothing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/**
    The spectrum pane's buttons: SNAP, LOAD, REF, DELTA, the reference slots A ... D,
    CLR, MASK, LENS, the smoothing chip and, for a few seconds after CLR, UNDO;
    children of the pane, laid out in two right-aligned rows by
    SpectrumHeaderLayout. A pane too narrow for those two rows gets one compact row
    instead: REF, DELTA, SNAP (UNDO in its place while offered) and MORE, whose menu
    (SpectrumToolsMenu) holds the rest. A click reaches the pane only through the `on...` callbacks;
    what the buttons show (toggles, slot visibility, texts) is set by the pane through
    the `show...` functions, which never call back. [message thread]
*/
class SpectrumToolbar
{
public:
    enum ButtonId { snapButton, loadButton, refButton, deltaButton, slotAButton, slotBButton, slotCButton, slotDButton,
                    clearButton, maskButton, lensButton, smoothButton, undoButton, moreButton, numButtons };

    /** Makes the buttons and adds them to `pane` (the slots and CLR hidden, REF and
        DELTA disabled); each is buffered to an image, as the pane repaints 30 times a
        second and its buttons rarely change. */
    explicit SpectrumToolbar (juce::Component& pane);

    juce::TextButton& getButton (ButtonId id) noexcept { return *buttons[(size_t) id]; }
    const juce::TextButton& getButton (ButtonId id) const noexcept { return *buttons[(size_t) id]; }

    /** SNAP, LOAD, LENS and CLR clicked. */
    std::function<void()> onSnap, onLoad, onLens, onClear;
    /** A lens picked from the compact row's menu. */
    std::function<void (TranslationLens::Mode)> onLensChosen;
    /** MASK, REF and DELTA toggled, with their new toggle state. */
    std::function<void (bool)> onMask, onReference, onDelta;
    /** A slot button clicked: 0 for A ... 3 for D. */
    std::function<void (int)> onSlot;
    /** UNDO clicked (it is shown only while the pane offers it). */
    std::function<void()> onUndo;
    /** A smoothing picked from the smoothing chip's menu: for the comparisons
        (references and DELTA) or for the live curve, and the width. */
    std::function<void (bool comparison, OctaveSmoothing::Width width)> onSmoothing;

    /** The smoothing chip's menu: "Live curve" and "References and DELTA", each with
        its widths and the current one ticked. Its item ids are `smoothingMenuId`'s. */
    static juce::PopupMenu smoothingMenu (OctaveSmoothing::Width live, OctaveSmoothing::Width comparison);
    /** The menu item id of a width for the live curve or the comparisons. */
    static int smoothingMenuId (bool comparison, OctaveSmoothing::Width width) noexcept;
    /** Calls `onSmoothing` for a menu item id (nothing for 0, a dismissed menu). */
    void smoothingChosen (int menuItemId);

    /** The chip's text for the smoothing of the curves shown: "SM OFF", "SM 1/6", ...;
        `live` and `comparison` are remembered for the chip's menu. */
    void showSmoothing (OctaveSmoothing::Width shown, OctaveSmoothing::Width live, OctaveSmoothing::Width comparison);

    /** UNDO in CLR's place (and the hidden D slot's beside it), or hidden. */
    void showUndo (bool offered);

    /** Places the buttons for a pane of that size at the pane's `scale` (widths, rows and
        gaps grow with it), in the compact row where the two rows would not fit in two.
        The slots and CLR keep their places while hidden. */
    void layOut (int paneWidth, int paneHeight, float scale = 1.0f);

    /** The buttons are folded into the compact row. */
    bool isCompact() const noexcept { return compact; }

    /** Acts on an item of the compact row's menu (0: dismissed, nothing). */
    void toolChosen (int menuItemId);

    /** What the compact row's menu shows now. */
    SpectrumToolsMenu::Shown toolsShown() const;

    /** REF and DELTA: enabled with any reference, toggled as given. */
    void showReferenceFlags (bool anyReference, bool showReference, bool showDelta);

    /** The slot buttons: visible for existing slots, toggled for the active one, each
        with its slot's name in the tooltip; CLR visible with any slot. */
    void showSlots (const ReferenceSlots& references);

    /** "LENS: " and the lens's name; the button is left alone when its text is already that. */
    void showLens (TranslationLens::Mode lens);

    void showMask (bool shown);

    /** LOAD while a file is analysed: "..." and disabled; else "LOAD" and enabled. */
    void showLoading (bool loading);

    /** The bounds of the visible buttons that have any size, in the pane's coordinates
        and the buttons' order. */
    std::vector<juce::Rectangle<float>> visibleBounds() const;

private:
    /** Shows each button as the mode, the slots and the UNDO offer say. */
    void showVisibility();

    std::array<std::unique_ptr<juce::TextButton>, numButtons> buttons;
    bool compact = false, undoOffered = false;
    std::vector<juce::String> slotNames;
    int activeSlot = -1;
    TranslationLens::Mode lensShown = TranslationLens::Mode::off;
    OctaveSmoothing::Width menuLive = OctaveSmoothing::Width::off, menuComparison = OctaveSmoothing::Width::sixth;
};
