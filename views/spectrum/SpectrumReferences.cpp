/*
 * Keeps the reference slots and reflects them on the toolbar and the view state. Snapshots and
 * finished loads go through `add`, slot choices through `select`, and every change ends in
 * `changed`, which refreshes the copied active curve and name and the toolbar before calling
 * `onChanged`. CLR first stores the slots and both flags in a timed undo offer. Adding a reference
 * or restoring a saved state withdraws that offer.
 */
#include "SpectrumReferences.h"

namespace
{
    // The millisecond counter runs from system start rather than by the wall clock, so the undo
    // offer and the notice keep their timing if the clock is changed.
    juce::int64 steadyNowMs() { return (juce::int64) juce::Time::getMillisecondCounter(); }
}

SpectrumReferences::SpectrumReferences (juce::Component& pane, SpectrumToolbar& toolbarToShowOn, SpectrumNotice& noticeToShow,
                                        SpectrumViewState& paneViewState)
    : toolbar (toolbarToShowOn), notice (noticeToShow), viewState (paneViewState), loader (pane)
{
    loader.onChosen = [this] (const juce::File& file) { load (file); };
    // Arrives once a background read ends: LOAD is re-enabled first, whether or not it succeeded.
    // An empty grid means failure, with a fallback reason when the decoder gave none.
    loader.onLoaded = [this] (std::vector<float> grid, const juce::String& name, const juce::String& error)
    {
        toolbar.showLoading (false);

        if (! grid.empty())
            add (std::move (grid), name);
        else if (onLoadFailed != nullptr)
            onLoadFailed ("Cannot load the reference " + name, error.isNotEmpty() ? error : juce::String ("the file gave no audio to analyse"));
    };
}

void SpectrumReferences::add (std::vector<float> grid, const juce::String& name)
{
    clearUndo.withdraw();
    toolbar.showUndo (false);

    // Checked before slots.add so that the notice can still name the oldest slot, the one about to
    // be replaced.
    if (slots.slots.size() >= (size_t) ReferenceSlots::maxSlots)
        notice.show ("REPLACED " + slots.slots.front().name, steadyNowMs());

    slots.add (std::move (grid), name);
    // A new reference always turns REF on.
    viewState.showReference = true;
    changed();
}

void SpectrumReferences::capture (SpectrumAnalyzer& analyser)
{
    auto grid = ReferenceLoader::snapshotOf (analyser);

    if (! grid.empty())
        add (std::move (grid), ReferenceLoader::snapshotNameAt (juce::Time::getCurrentTime(), slots.names()));
}

bool SpectrumReferences::load (const juce::File& file)
{
    if (! loader.load (file))
        return false;

    toolbar.showLoading (true);
    return true;
}

void SpectrumReferences::select (int slot)
{
    if (slots.select (slot))
        changed();
}

void SpectrumReferences::clear()
{
    // At once, with UNDO offered for a few seconds instead of a question first.
    clearUndo.offer ({ slots, viewState.showReference, viewState.showDelta }, steadyNowMs());
    slots.clear();
    viewState.showReference = viewState.showDelta = false;
    // UNDO shows only if the offer is live at this moment.
    toolbar.showUndo (clearUndo.isOffered (steadyNowMs()));
    changed();
}

void SpectrumReferences::undoClear()
{
    auto cleared = clearUndo.take (steadyNowMs());
    // UNDO is hidden either way; take gives nothing once the offer has expired.
    toolbar.showUndo (false);

    if (! cleared.has_value())
        return;

    slots = std::move (cleared->references);
    viewState.showReference = cleared->showReference;
    viewState.showDelta = cleared->showDelta;
    changed();
}

void SpectrumReferences::expireUndo()
{
    // Acts only while UNDO is visible, so it can be called often, as from a timer, at little cost.
    if (toolbar.getButton (SpectrumToolbar::undoButton).isVisible() && ! clearUndo.isOffered (steadyNowMs()))
        toolbar.showUndo (false);
}

void SpectrumReferences::showRestored()
{
    clearUndo.withdraw();
    toolbar.showUndo (false);
    showActive();
}

void SpectrumReferences::changed()
{
    showActive();

    if (onChanged)
        onChanged();
}

void SpectrumReferences::showActive()
{
    const auto* active = slots.getActive();
    // Copies, so the getters' references stay valid when the slots change later.
    activeCurve = active != nullptr ? active->data : std::vector<float>();
    activeName = active != nullptr ? active->name : juce::String();
    toolbar.showReferenceFlags (! slots.slots.empty(), viewState.showReference, viewState.showDelta);
    toolbar.showSlots (slots);
}
