#pragma once

#include "ReferenceClearUndo.h"
#include "ReferenceLoader.h"
#include "ReferenceSlots.h"
#include "SpectrumNotice.h"
#include "SpectrumToolbar.h"
#include "SpectrumViewState.h"

#include <functional>
#include <vector>

/**
    The spectrum pane's reference curves: the slots and the active one, SNAP, LOAD
    (read on a background thread), the slot buttons, CLR with its UNDO offer and the
    notice naming a slot a fifth reference replaced. Shows them on the pane's toolbar
    and sets the view state's REF and DELTA flags as the references come and go.
    [message thread]
*/
class SpectrumReferences
{
public:
    /** `pane` parents LOAD's file chooser; the toolbar, notice and view state are the
        pane's and must outlive this. */
    SpectrumReferences (juce::Component& pane, SpectrumToolbar& toolbar, SpectrumNotice& notice, SpectrumViewState& viewState);

    /** The slots, the active one or the REF / DELTA flags changed (not called by `restore`). */
    std::function<void()> onChanged;
    /** A file chosen with LOAD gave no reference: a title and the decoder's one-line reason. */
    std::function<void (const juce::String& title, const juce::String& message)> onLoadFailed;

    const ReferenceSlots& getSlots() const noexcept { return slots; }
    /** Copies of the active reference's data and name; empty without one. */
    const std::vector<float>& getActiveCurve() const noexcept { return activeCurve; }
    const juce::String& getActiveName() const noexcept { return activeName; }

    /** Appends a reference (a fifth replaces the oldest, with a notice naming it), makes
        it active and shows it; ends any offer to undo a CLR. */
    void add (std::vector<float> grid, const juce::String& name);
    /** SNAP: the analyser's long-term average as "SNAP hh:mm"; nothing before its first frame. */
    void capture (SpectrumAnalyzer& analyser);
    /** LOAD clicked: the file chooser. */
    void chooseFile() { loader.chooseFile(); }
    /** Reads `file` on a background thread (LOAD shows "..." meanwhile); false, with
        nothing changed, for an empty path, a folder or a missing file. */
    bool load (const juce::File& file);
    void select (int slot);
    /** CLR: every slot at once, with UNDO offered for a few seconds. */
    void clear();
    /** UNDO: the cleared slots and flags back, while the offer lasts. */
    void undoClear();
    /** Takes UNDO away once its time is up. */
    void expireUndo();

    /** After the slots were read from a saved state: shows them, without `onChanged`. */
    void showRestored();
    ReferenceSlots& slotsToRestore() noexcept { return slots; }

private:
    void changed();
    void showActive();

    SpectrumToolbar& toolbar;
    SpectrumNotice& notice;
    SpectrumViewState& viewState;
    ReferenceLoader loader;
    ReferenceSlots slots;
    ReferenceClearUndo clearUndo;
    std::vector<float> activeCurve;
    juce::String activeName;
};
