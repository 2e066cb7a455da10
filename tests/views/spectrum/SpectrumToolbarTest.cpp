#include "views/spectrum/SpectrumToolbar.h"
#include "views/spectrum/SpectrumToolsMenu.h"

#include <gtest/gtest.h>

TEST (SpectrumToolbar, ButtonsArePlacedFromTheRight)
{
    using B = SpectrumToolbar;
    juce::Component pane;
    SpectrumToolbar toolbar (pane);
    toolbar.layOut (288, 176);

    struct Expected { B::ButtonId id; const char* text; juce::Rectangle<int> bounds; bool visible, enabled, toggles; };
    const Expected expected[] = {
        { B::deltaButton, "DELTA", { 244, 2, 40, 15 }, true, false, true },
        { B::refButton, "REF", { 208, 2, 32, 15 }, true, false, true },
        { B::loadButton, "LOAD", { 166, 2, 38, 15 }, true, true, false },
        { B::snapButton, "SNAP", { 124, 2, 38, 15 }, true, true, false },
        { B::clearButton, "CLR", { 256, 19, 28, 13 }, false, true, false },   // hidden slots keep their places
        { B::slotDButton, "D", { 234, 19, 18, 13 }, false, true, false },
        { B::slotCButton, "C", { 213, 19, 18, 13 }, false, true, false },
        { B::slotBButton, "B", { 192, 19, 18, 13 }, false, true, false },
        { B::slotAButton, "A", { 171, 19, 18, 13 }, false, true, false },
        { B::lensButton, "LENS: OFF", { 110, 19, 58, 13 }, true, true, false },
        { B::maskButton, "MASK", { 67, 19, 40, 13 }, true, true, true },
        { B::smoothButton, "SM OFF", { 28, 19, 36, 13 }, true, true, false },   // clear of the level labels left of the plot
        { B::undoButton, "UNDO", { 234, 19, 50, 13 }, false, true, false },   // over CLR and the slot D it follows
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.text);
        auto& button = toolbar.getButton (e.id);
        EXPECT_EQ (button.getButtonText(), e.text);
        EXPECT_EQ (button.getBounds(), e.bounds);
        EXPECT_EQ (button.isVisible(), e.visible);
        EXPECT_EQ (button.isEnabled(), e.enabled);
        EXPECT_EQ (button.getClickingTogglesState(), e.toggles);
        EXPECT_FALSE (button.getTooltip().isEmpty());
        EXPECT_EQ (button.getParentComponent(), &pane);
    }

    EXPECT_FALSE (toolbar.isCompact());
    EXPECT_FALSE (toolbar.getButton (B::moreButton).isVisible());

    // At twice the scale every place, width, row and gap doubles.
    toolbar.layOut (576, 352, 2.0f);
    for (const auto& e : expected)
        EXPECT_EQ (toolbar.getButton (e.id).getBounds(), (e.bounds * 2).withX (576 - 2 * (288 - e.bounds.getX()))) << e.text;
}

TEST (SpectrumToolbar, ANarrowPaneGetsOneCompactRowWithTheRestInAMenu)
{
    using B = SpectrumToolbar;
    juce::Component pane;
    SpectrumToolbar toolbar (pane);
    ReferenceSlots references;
    references.add (std::vector<float> (480, -30.0f), "MIX");
    references.add (std::vector<float> (480, -31.0f), "MASTER");
    toolbar.showSlots (references);

    // A little narrower than designed (a 550 px window), the two rows keep their
    // buttons a tenth narrower.
    toolbar.layOut (266, 170);
    EXPECT_FALSE (toolbar.isCompact());
    EXPECT_EQ (toolbar.getButton (B::lensButton).getWidth(), 52);
    EXPECT_GE (toolbar.getButton (B::smoothButton).getX(), 28);   // clear of the level labels

    // 195 px: the pane's width in the smallest window; the two rows would need four.
    toolbar.layOut (195, 108);
    ASSERT_TRUE (toolbar.isCompact());
    EXPECT_EQ (toolbar.getButton (B::moreButton).getBounds(), juce::Rectangle<int> (153, 2, 38, 15));
    EXPECT_EQ (toolbar.getButton (B::deltaButton).getBounds(), juce::Rectangle<int> (110, 2, 40, 15));
    EXPECT_EQ (toolbar.getButton (B::refButton).getBounds(), juce::Rectangle<int> (75, 2, 32, 15));
    EXPECT_EQ (toolbar.getButton (B::snapButton).getBounds(), juce::Rectangle<int> (34, 2, 38, 15));

    std::vector<juce::String> shown;
    for (int id = 0; id < B::numButtons; ++id)
        if (toolbar.getButton ((B::ButtonId) id).isVisible())
            shown.push_back (toolbar.getButton ((B::ButtonId) id).getButtonText());
    EXPECT_EQ (shown, (std::vector<juce::String> { "SNAP", "REF", "DELTA", "MORE" }));

    // Slots arriving do not bring their buttons back into the compact row; UNDO takes SNAP's place.
    references.add (std::vector<float> (480, -32.0f), "RADIO");
    toolbar.showSlots (references);
    EXPECT_FALSE (toolbar.getButton (B::slotCButton).isVisible());
    toolbar.showUndo (true);
    EXPECT_TRUE (toolbar.getButton (B::undoButton).isVisible());
    EXPECT_FALSE (toolbar.getButton (B::snapButton).isVisible());
    EXPECT_EQ (toolbar.getButton (B::undoButton).getBounds(), toolbar.getButton (B::snapButton).getBounds());

    // The menu's choices reach the same callbacks as the buttons.
    std::vector<juce::String> calls;
    toolbar.onLoad = [&] { calls.push_back ("load"); };
    toolbar.onClear = [&] { calls.push_back ("clear"); };
    toolbar.onSlot = [&] (int slot) { calls.push_back ("slot " + juce::String (slot)); };
    toolbar.onMask = [&] (bool on) { calls.push_back ("mask " + juce::String ((int) on)); };
    toolbar.onLensChosen = [&] (TranslationLens::Mode lens) { calls.push_back ("lens " + TranslationLens::name (lens)); };
    toolbar.onSmoothing = [&] (bool comparison, OctaveSmoothing::Width width)
    {
        calls.push_back ("smooth " + juce::String ((int) comparison) + " " + OctaveSmoothing::name (width));
    };

    for (const int id : { SpectrumToolsMenu::loadItemId, SpectrumToolsMenu::slotItemId (2), SpectrumToolsMenu::clearItemId,
                          SpectrumToolsMenu::maskItemId, SpectrumToolsMenu::maskItemId, SpectrumToolsMenu::lensItemId (TranslationLens::Mode::car),
                          SpectrumToolbar::smoothingMenuId (true, OctaveSmoothing::Width::third), 0, 999 })
        toolbar.toolChosen (id);

    EXPECT_EQ (calls, (std::vector<juce::String> { "load", "slot 2", "clear", "mask 1", "mask 0", "lens CAR", "smooth 1 1/3" }));

    // A pane wide enough again gets its two rows back.
    toolbar.layOut (288, 176);
    EXPECT_FALSE (toolbar.isCompact());
    EXPECT_TRUE (toolbar.getButton (B::slotCButton).isVisible());
    EXPECT_FALSE (toolbar.getButton (B::moreButton).isVisible());
}

TEST (SpectrumToolsMenu, ShowsEachToolAsItStands)
{
    SpectrumToolsMenu::Shown shown;
    shown.slotNames = { "MIX", "MASTER" };
    shown.activeSlot = 1;
    shown.mask = true;
    shown.lens = TranslationLens::Mode::club;

    std::vector<juce::String> items;
    std::function<void (const juce::PopupMenu&, const juce::String&)> list = [&] (const juce::PopupMenu& menu, const juce::String& prefix)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            items.push_back (prefix + (item.isSectionHeader ? "[" + item.text + "]" : item.text) + (item.isTicked ? " *" : "")
                             + (item.isEnabled ? "" : " (off)"));
            if (item.subMenu != nullptr && item.text.startsWith ("Lens"))
                list (*item.subMenu, "  ");
        }
    };
    list (SpectrumToolsMenu::build (shown), "");

    const std::vector<juce::String> expected { "Load reference file...", "[References]", "A: MIX", "B: MASTER *", "Clear all references",
                                               "Masking radar *", "Lens: CLUB", "  OFF", "  PHONE", "  BUDS", "  CAR", "  CLUB *", "Smoothing" };
    EXPECT_EQ (items, expected);

    // While a file loads, LOAD is not offered again; without references there is nothing to pick or clear.
    shown.loading = true;
    shown.slotNames.clear();
    items.clear();
    list (SpectrumToolsMenu::build (shown), "");
    EXPECT_EQ (items.front(), "Loading a reference... (off)");
    EXPECT_EQ (std::count (items.begin(), items.end(), "Clear all references"), 0);
}

TEST (SpectrumToolbar, ClicksReachTheCallbacksAndShowingCallsNothingBack)
{
    juce::Component pane;
    SpectrumToolbar toolbar (pane);
    std::vector<juce::String> calls;
    toolbar.onSnap = [&] { calls.push_back ("snap"); };
    toolbar.onMask = [&] (bool shown) { calls.push_back ("mask " + juce::String ((int) shown)); };
    toolbar.onSlot = [&] (int slot) { calls.push_back ("slot " + juce::String (slot)); };

    toolbar.getButton (SpectrumToolbar::snapButton).onClick();
    toolbar.getButton (SpectrumToolbar::maskButton).setToggleState (true, juce::sendNotificationSync);
    toolbar.getButton (SpectrumToolbar::slotCButton).onClick();
    toolbar.getButton (SpectrumToolbar::loadButton).onClick();   // no callback set: nothing
    EXPECT_EQ (calls, (std::vector<juce::String> { "snap", "mask 1", "slot 2" }));

    calls.clear();
    ReferenceSlots references;
    references.add (std::vector<float> (480, -30.0f), "MIX");
    toolbar.showMask (false);
    toolbar.showReferenceFlags (true, true, false);
    toolbar.showSlots (references);
    toolbar.showLens (TranslationLens::Mode::car);
    toolbar.showLoading (true);
    EXPECT_TRUE (calls.empty());
    EXPECT_FALSE (toolbar.getButton (SpectrumToolbar::maskButton).getToggleState());
    EXPECT_TRUE (toolbar.getButton (SpectrumToolbar::refButton).getToggleState());
    EXPECT_TRUE (toolbar.getButton (SpectrumToolbar::deltaButton).isEnabled());
    EXPECT_TRUE (toolbar.getButton (SpectrumToolbar::slotAButton).isVisible());
    EXPECT_EQ (toolbar.getButton (SpectrumToolbar::slotAButton).getTooltip(), "Reference A: MIX");
    EXPECT_FALSE (toolbar.getButton (SpectrumToolbar::slotBButton).isVisible());
    EXPECT_TRUE (toolbar.getButton (SpectrumToolbar::clearButton).isVisible());
    EXPECT_EQ (toolbar.getButton (SpectrumToolbar::lensButton).getButtonText(), "LENS: CAR");
    EXPECT_EQ (toolbar.getButton (SpectrumToolbar::loadButton).getButtonText(), "...");
    EXPECT_FALSE (toolbar.getButton (SpectrumToolbar::loadButton).isEnabled());
}

TEST (SpectrumToolbar, TheSmoothingChipOffersEachWidthForTheLiveCurveAndTheComparisons)
{
    using Width = OctaveSmoothing::Width;
    juce::Component pane;
    SpectrumToolbar toolbar (pane);
    std::vector<std::pair<bool, Width>> picked;
    toolbar.onSmoothing = [&] (bool comparison, Width width) { picked.emplace_back (comparison, width); };

    // Two sections of four widths, the current ones ticked.
    const auto menu = SpectrumToolbar::smoothingMenu (Width::off, Width::sixth);
    std::vector<std::pair<juce::String, bool>> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSectionHeader)
            items.emplace_back (it.getItem().text, it.getItem().isTicked);
        else
            items.emplace_back ("[" + it.getItem().text + "]", false);

    const std::vector<std::pair<juce::String, bool>> expected {
        { "[Live curve]", false }, { "Off", true }, { "1/12 octave", false }, { "1/6 octave", false }, { "1/3 octave", false },
        { "[References and DELTA]", false }, { "Off", false }, { "1/12 octave", false }, { "1/6 octave", true }, { "1/3 octave", false } };
    EXPECT_EQ (items, expected);

    toolbar.smoothingChosen (SpectrumToolbar::smoothingMenuId (true, Width::third));
    toolbar.smoothingChosen (SpectrumToolbar::smoothingMenuId (false, Width::twelfth));
    toolbar.smoothingChosen (0);   // dismissed
    EXPECT_EQ (picked, (std::vector<std::pair<bool, Width>> { { true, Width::third }, { false, Width::twelfth } }));

    toolbar.showSmoothing (Width::sixth, Width::off, Width::sixth);
    EXPECT_EQ (toolbar.getButton (SpectrumToolbar::smoothButton).getButtonText(), "SM 1/6");
    toolbar.showUndo (true);
    EXPECT_TRUE (toolbar.getButton (SpectrumToolbar::undoButton).isVisible());
}
