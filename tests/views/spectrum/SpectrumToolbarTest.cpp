#include "views/spectrum/SpectrumToolbar.h"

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

    // A narrow pane wraps buttons onto further rows instead of squeezing them, the rows
    // below the first clear of the level labels left of x 28; a row the pane has no
    // height for is cut.
    toolbar.layOut (100, 75);
    EXPECT_EQ (toolbar.getButton (B::deltaButton).getBounds(), juce::Rectangle<int> (56, 2, 40, 15));
    EXPECT_EQ (toolbar.getButton (B::refButton).getBounds(), juce::Rectangle<int> (20, 2, 32, 15));
    EXPECT_EQ (toolbar.getButton (B::loadButton).getBounds(), juce::Rectangle<int> (58, 19, 38, 13));
    EXPECT_EQ (toolbar.getButton (B::snapButton).getBounds(), juce::Rectangle<int> (58, 34, 38, 13));
    EXPECT_EQ (toolbar.getButton (B::clearButton).getBounds(), juce::Rectangle<int> (68, 49, 28, 13));
    EXPECT_EQ (toolbar.getButton (B::slotBButton).getBounds(), juce::Rectangle<int> (57, 64, 18, 9));
    EXPECT_EQ (toolbar.getButton (B::slotAButton).getBounds(), juce::Rectangle<int> (36, 64, 18, 9));
    EXPECT_EQ (toolbar.getButton (B::lensButton).getBounds(), juce::Rectangle<int> (38, 79, 58, 0));
    EXPECT_EQ (toolbar.getButton (B::maskButton).getBounds(), juce::Rectangle<int> (56, 94, 40, 0));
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
