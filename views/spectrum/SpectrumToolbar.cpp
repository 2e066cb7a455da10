/*
 * Builds the spectrum pane's buttons from one setup table and wires their clicks to the toolbar's
 * callbacks, any of which may be empty. Lays them out in two header rows or, on a pane too narrow
 * for that, in a compact row whose MORE menu holds the rest. It mirrors what the pane tells it:
 * the slots, the REF and DELTA flags, the lens, the smoothing, loading and the undo offer.
 * Visibility comes from one place, showVisibility, reading the compact flag, the slot names and
 * the undo offer, so layOut, showUndo and showSlots each end by calling it.
 */
#include "SpectrumToolbar.h"
#include "SpectrumHeaderLayout.h"
#include "SpectrumPlot.h"

#include <cmath>
#include <set>

namespace
{
    // Text, tooltip, whether a click toggles the button, and its initial visibility and enabled
    // state.
    struct ButtonSetup
    {
        const char* text;
        const char* tooltip;
        bool toggles;
        bool visible;
        bool enabled;
    };

    constexpr const char* slotTooltip =
        "Select this reference slot. With 2+ references loaded, a min-max tolerance corridor is drawn around them";

    // In the order of SpectrumToolbar::ButtonId.
    const ButtonSetup buttonSetups[] = {
        { "SNAP", "Capture the current average spectrum as the reference curve", false, true, true },
        { "LOAD", "Load a reference audio file (WAV/AIFF/FLAC/MP3) and use its average spectrum as the reference curve",
          false, true, true },
        { "REF", "Show / hide the reference curve overlay (green)", true, true, false },
        { "DELTA", "Tone match view: LIVE minus REF difference in dB. Flat at 0 = the live signal matches the reference tone",
          true, true, false },
        { "A", slotTooltip, false, false, true },
        { "B", slotTooltip, false, false, true },
        { "C", slotTooltip, false, false, true },
        { "D", slotTooltip, false, false, true },
        { "CLR", "Clear all reference slots and the corridor (UNDO brings them back for a few seconds)", false, false, true },
        { "MASK", "Masking Radar (beta): highlights frequency regions that are perceptually buried by louder neighbours "
                  "(intra-mix masking). Red = masked content; the callout names the dominant masker", true, true, true },
        { "LENS: OFF", "Translation Lens: re-weights the DISPLAYED analysis through an approximate playback-system "
                       "response (phone / earbuds / car / club PA). Shaded areas won't be reproduced by that system. "
                       "The audio itself is untouched", false, true, true },
        { "SM OFF", "Smoothing: averages the drawn curves' power over 1/12, 1/6 or 1/3 octave around each frequency, "
                    "so that comparisons read as tonal balance rather than detail. The live curve and the "
                    "comparisons (references, DELTA) have a setting each", false, true, true },
        { "UNDO", "Bring back the references CLR has just cleared", false, false, true },
        { "MORE", "More spectrum tools: load a reference, the reference slots, CLR, MASK, the lens and smoothing", false, false, true },
    };

    // An empty callback is skipped, so a click is harmless before the pane connects it.
    void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }

    template <typename Value>
    void call (const std::function<void (Value)>& callback, Value value)
    {
        if (callback)
            callback (value);
    }
}

SpectrumToolbar::SpectrumToolbar (juce::Component& pane)
{
    // Index i is both the table row and the ButtonId, so the table must follow the enum's order
    // and cover every button.
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& setup = buttonSetups[i];
        auto button = std::make_unique<juce::TextButton> (setup.text);
        button->setTooltip (setup.tooltip);
        button->setClickingTogglesState (setup.toggles);
        button->setEnabled (setup.enabled);
        button->setBufferedToImage (true);
        // Added hidden, then shown only as its setup says.
        pane.addChildComponent (*button);
        button->setVisible (setup.visible);
        buttons[i] = std::move (button);
    }

    getButton (snapButton).onClick = [this] { call (onSnap); };
    getButton (loadButton).onClick = [this] { call (onLoad); };
    getButton (lensButton).onClick = [this] { call (onLens); };
    getButton (clearButton).onClick = [this] { call (onClear); };
    getButton (undoButton).onClick = [this] { call (onUndo); };
    getButton (smoothButton).onClick = [this]
    {
        // The menu is built fresh on each click from the current settings; the chosen id arrives
        // later in smoothingChosen.
        smoothingMenu (menuLive, menuComparison)
            .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (getButton (smoothButton)),
                            [this] (int id) { smoothingChosen (id); });
    };
    // A toggling button has already flipped its state when onClick runs, so this passes the new
    // state.
    getButton (maskButton).onClick = [this] { call (onMask, getButton (maskButton).getToggleState()); };
    getButton (refButton).onClick = [this] { call (onReference, getButton (refButton).getToggleState()); };
    getButton (deltaButton).onClick = [this] { call (onDelta, getButton (deltaButton).getToggleState()); };

    // The slot buttons have consecutive ids from slotAButton, so slot n is slotAButton + n.
    for (int slot = 0; slot < ReferenceSlots::maxSlots; ++slot)
        getButton ((ButtonId) (slotAButton + slot)).onClick = [this, slot] { call (onSlot, slot); };

    getButton (moreButton).onClick = [this]
    {
        // MORE's menu is built from a snapshot of what the toolbar currently shows.
        SpectrumToolsMenu::build (toolsShown())
            .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (getButton (moreButton)), [this] (int id) { toolChosen (id); });
    };
}

void SpectrumToolbar::layOut (int paneWidth, int paneHeight, float scale)
{
    using Slot = SpectrumHeaderLayout::ButtonSlot;
    const auto rowsAt = [] (float widthFactor)
    {
        // Widths are design pixels times the factor, rounded: 40 at 0.9 becomes 36.
        const auto w = [widthFactor] (int k) { return (int) std::lround ((float) k * widthFactor); };
        return std::vector<std::vector<Slot>> {
            { { deltaButton, w (40), 4 }, { refButton, w (32), 4 }, { loadButton, w (38), 4 }, { snapButton, w (38), 0 } },
            { { clearButton, w (28), 4 }, { slotDButton, w (18), 3 }, { slotCButton, w (18), 3 }, { slotBButton, w (18), 3 },
              { slotAButton, w (18), 3 }, { lensButton, w (58), 3 }, { maskButton, w (40), 3 }, { smoothButton, w (36), 0 } } };
    };
    // Rows after the first start at the plot's left edge.
    const int laterRowsLeft = SpectrumPlot::areaFor (paneWidth, paneHeight, scale).getX();

    // The two rows, their buttons narrowed by up to a tenth where the pane is a little
    // narrower than designed; the slots and CLR keep their places while hidden, so
    // that the tools beside them stay where the user knows them when references come
    // and go.
    std::vector<SpectrumHeaderLayout::PlacedButton> placed;

    // Full widths first; if the buttons still take more than two rows at 0.9 the layout is
    // compact.
    for (const float widthFactor : { 1.0f, 0.9f })
    {
        placed = SpectrumHeaderLayout::layButtons (paneWidth, paneHeight, rowsAt (widthFactor), laterRowsLeft, scale);
        std::set<int> rowTops;

        for (const auto& button : placed)
            rowTops.insert (button.bounds.getY());

        // Each distinct top is one row, so more than two tops means the buttons wrapped.
        compact = rowTops.size() > 2;

        if (! compact)
            break;
    }

    // The last attempt's bounds are set even when compact, so buttons hidden there keep places for
    // later.
    for (const auto& [id, bounds] : placed)
        buttons[(size_t) id]->setBounds (bounds);

    if (compact)
    {
        // The compact row's widths are not narrowed by the factor.
        const std::vector<std::vector<Slot>> row { { { moreButton, 38, 3 }, { deltaButton, 40, 3 }, { refButton, 32, 3 }, { snapButton, 38, 0 } } };

        for (const auto& [id, bounds] : SpectrumHeaderLayout::layButtons (paneWidth, paneHeight, row, laterRowsLeft, scale))
            buttons[(size_t) id]->setBounds (bounds);

        // UNDO in SNAP's place while it is offered.
        getButton (undoButton).setBounds (getButton (snapButton).getBounds());
    }
    else
    {
        // UNDO follows a clear, when no slot is left to show beside CLR.
        const auto clear = getButton (clearButton).getBounds();
        const auto slotD = getButton (slotDButton).getBounds();
        // When slot D sits on CLR's row, UNDO spans from D's left to CLR's right edge, over the
        // hidden slots; otherwise it takes CLR's place alone.
        getButton (undoButton).setBounds (slotD.getY() == clear.getY() ? clear.withLeft (slotD.getX()) : clear);
    }

    // layOut may have changed compact, so visibility is worked out again.
    showVisibility();
}

void SpectrumToolbar::showVisibility()
{
    const int slotCount = (int) slotNames.size();

    for (int id = 0; id < numButtons; ++id)
    {
        // By default a button shows only in the full layout, so LOAD, MASK, the lens and smoothing
        // are reached through MORE when compact. REF and DELTA always show. SNAP gives way to UNDO
        // only when compact, and MORE shows only then.
        bool visible = ! compact;

        if (id >= slotAButton && id <= slotDButton)
            visible = ! compact && id - slotAButton < slotCount;
        else if (id == clearButton)
            visible = ! compact && slotCount > 0;
        else if (id == refButton || id == deltaButton)
            visible = true;
        else if (id == snapButton)
            visible = ! (compact && undoOffered);
        else if (id == undoButton)
            visible = undoOffered;
        else if (id == moreButton)
            visible = compact;

        getButton ((ButtonId) id).setVisible (visible);
    }
}

SpectrumToolsMenu::Shown SpectrumToolbar::toolsShown() const
{
    SpectrumToolsMenu::Shown shown;
    // Loading is read from LOAD being disabled, which showLoading sets.
    shown.loading = ! getButton (loadButton).isEnabled();
    shown.slotNames = slotNames;
    shown.activeSlot = activeSlot;
    shown.mask = getButton (maskButton).getToggleState();
    shown.lens = lensShown;
    shown.liveSmoothing = menuLive;
    shown.comparisonSmoothing = menuComparison;
    return shown;
}

void SpectrumToolbar::toolChosen (int menuItemId)
{
    using Kind = SpectrumToolsMenu::Choice::Kind;
    const auto choice = SpectrumToolsMenu::choiceFor (menuItemId);

    switch (choice.kind)
    {
        case Kind::load:       call (onLoad); break;
        case Kind::clear:      call (onClear); break;
        case Kind::slot:       call (onSlot, choice.slot); break;
        case Kind::lens:       call (onLensChosen, choice.lens); break;
        case Kind::smoothing:  smoothingChosen (choice.smoothingItemId); break;
        case Kind::toggleMask:
            // From the menu the state is flipped without a notification, then reported, as a click
            // on MASK would.
            showMask (! getButton (maskButton).getToggleState());
            call (onMask, getButton (maskButton).getToggleState());
            break;
        case Kind::none:       break;
    }
}

juce::PopupMenu SpectrumToolbar::smoothingMenu (OctaveSmoothing::Width live, OctaveSmoothing::Width comparison)
{
    juce::PopupMenu menu;

    for (const bool forComparison : { false, true })
    {
        menu.addSectionHeader (forComparison ? "References and DELTA" : "Live curve");

        for (const auto width : OctaveSmoothing::allWidths)
        {
            const juce::String name = width == OctaveSmoothing::Width::off ? juce::String ("Off")
                                                                          : OctaveSmoothing::name (width) + juce::String (" octave");
            // In each section the current setting of that section is ticked.
            menu.addItem (smoothingMenuId (forComparison, width), name, true, width == (forComparison ? comparison : live));
        }
    }

    return menu;
}

int SpectrumToolbar::smoothingMenuId (bool comparison, OctaveSmoothing::Width width) noexcept
{
    // Live items from 101, comparison items from 201, each plus the width's value plus 1, so no
    // item gets PopupMenu's reserved id 0; width value 2 in the comparison section gives 203.
    return (comparison ? 200 : 100) + (int) width + 1;
}

void SpectrumToolbar::smoothingChosen (int menuItemId)
{
    // The reverse of smoothingMenuId; a dismissed menu's 0 matches no item.
    for (const bool comparison : { false, true })
        for (const auto width : OctaveSmoothing::allWidths)
            if (menuItemId == smoothingMenuId (comparison, width) && onSmoothing)
                onSmoothing (comparison, width);
}

void SpectrumToolbar::showSmoothing (OctaveSmoothing::Width shown, OctaveSmoothing::Width live, OctaveSmoothing::Width comparison)
{
    // Kept for the next menu, while the button shows `shown`.
    menuLive = live;
    menuComparison = comparison;
    auto& button = getButton (smoothButton);
    const auto text = "SM " + juce::String (OctaveSmoothing::name (shown));

    // The text is set only when it differs, sparing the buffered button a needless repaint.
    if (button.getButtonText() != text)
        button.setButtonText (text);
}

void SpectrumToolbar::showUndo (bool offered)
{
    undoOffered = offered;
    showVisibility();
}

void SpectrumToolbar::showReferenceFlags (bool anyReference, bool showReference, bool showDelta)
{
    // REF and DELTA are disabled without references; the toggle states are set without
    // notification, so no callback fires.
    getButton (refButton).setEnabled (anyReference);
    getButton (deltaButton).setEnabled (anyReference);
    getButton (refButton).setToggleState (showReference, juce::dontSendNotification);
    getButton (deltaButton).setToggleState (showDelta, juce::dontSendNotification);
}

void SpectrumToolbar::showSlots (const ReferenceSlots& references)
{
    const int count = (int) references.slots.size();
    const char* const letters[] = { "A", "B", "C", "D" };
    slotNames.clear();
    // Names are rebuilt each time; buttons beyond the count keep their old tooltip, and
    // showVisibility hides them.
    activeSlot = references.activeRef;

    for (int i = 0; i < ReferenceSlots::maxSlots; ++i)
    {
        auto& button = getButton ((ButtonId) (slotAButton + i));
        button.setToggleState (references.activeRef == i, juce::dontSendNotification);

        if (i < count)
        {
            slotNames.push_back (references.slots[(size_t) i].name);
            button.setTooltip ("Reference " + juce::String (letters[i]) + ": " + references.slots[(size_t) i].name);
        }
    }

    showVisibility();
}

void SpectrumToolbar::showLens (TranslationLens::Mode lens)
{
    lensShown = lens;
    auto& button = getButton (lensButton);
    const auto text = "LENS: " + TranslationLens::name (lens);

    if (button.getButtonText() != text)
        button.setButtonText (text);
}

void SpectrumToolbar::showMask (bool shown)
{
    getButton (maskButton).setToggleState (shown, juce::dontSendNotification);
}

void SpectrumToolbar::showLoading (bool loading)
{
    auto& load = getButton (loadButton);
    load.setButtonText (loading ? "..." : "LOAD");
    // Disabled while loading, so a second LOAD cannot start before the first ends.
    load.setEnabled (! loading);
}

std::vector<juce::Rectangle<float>> SpectrumToolbar::visibleBounds() const
{
    std::vector<juce::Rectangle<float>> bounds;

    // Hidden buttons and ones not yet given bounds are left out.
    for (const auto& button : buttons)
        if (button->isVisible() && ! button->getBounds().isEmpty())
            bounds.push_back (button->getBounds().toFloat());

    return bounds;
}
