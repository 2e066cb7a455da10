#include "SpectrumToolsMenu.h"
#include "ReferenceSlots.h"
#include "SpectrumToolbar.h"

juce::PopupMenu SpectrumToolsMenu::build (const Shown& shown)
{
    juce::PopupMenu menu;
    menu.addItem (loadItemId, shown.loading ? "Loading a reference..." : "Load reference file...", ! shown.loading);

    if (! shown.slotNames.empty())
    {
        menu.addSectionHeader ("References");
        const char* const letters[] = { "A", "B", "C", "D" };

        for (int slot = 0; slot < (int) shown.slotNames.size() && slot < ReferenceSlots::maxSlots; ++slot)
            menu.addItem (slotItemId (slot), juce::String (letters[slot]) + ": " + shown.slotNames[(size_t) slot], true, slot == shown.activeSlot);

        menu.addItem (clearItemId, "Clear all references");
    }

    menu.addSeparator();
    menu.addItem (maskItemId, "Masking radar", true, shown.mask);

    juce::PopupMenu lenses;

    for (int code = 0; code < TranslationLens::numModes; ++code)
    {
        const auto mode = (TranslationLens::Mode) code;
        lenses.addItem (lensItemId (mode), TranslationLens::name (mode), true, mode == shown.lens);
    }

    menu.addSubMenu ("Lens: " + TranslationLens::name (shown.lens), lenses);
    menu.addSubMenu ("Smoothing", SpectrumToolbar::smoothingMenu (shown.liveSmoothing, shown.comparisonSmoothing));
    return menu;
}

SpectrumToolsMenu::Choice SpectrumToolsMenu::choiceFor (int menuItemId) noexcept
{
    using Kind = Choice::Kind;
    Choice choice;

    if (menuItemId == loadItemId)
        choice.kind = Kind::load;
    else if (menuItemId == clearItemId)
        choice.kind = Kind::clear;
    else if (menuItemId == maskItemId)
        choice.kind = Kind::toggleMask;
    else if (menuItemId >= slotItemId (0) && menuItemId < slotItemId (ReferenceSlots::maxSlots))
        choice = { Kind::slot, menuItemId - slotItemId (0) };
    else if (menuItemId >= lensItemId (TranslationLens::Mode::off) && menuItemId < lensItemId (TranslationLens::Mode::off) + TranslationLens::numModes)
        choice = { Kind::lens, 0, (TranslationLens::Mode) (menuItemId - lensItemId (TranslationLens::Mode::off)) };
    else
        for (const bool comparison : { false, true })
            for (const auto width : OctaveSmoothing::allWidths)
                if (menuItemId == SpectrumToolbar::smoothingMenuId (comparison, width))
                    choice = { Kind::smoothing, 0, TranslationLens::Mode::off, menuItemId };

    return choice;
}
