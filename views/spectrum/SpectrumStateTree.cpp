#include "SpectrumStateTree.h"
#include "../../plugin/StateValues.h"

namespace SpectrumStateTree
{
    juce::ValueTree write (const SpectrumAnalyzer& analyser, const SpectrumViewState& viewState, const ReferenceSlots& references)
    {
        juce::ValueTree tree ("Spectrum");
        tree.setProperty ("avg", analyser.averagingMode.load(), nullptr);
        tree.setProperty ("hold", (double) analyser.peakHoldSeconds.load(), nullptr);
        viewState.writeTo (tree);
        tree.setProperty ("activeRef", references.activeRef, nullptr);
        tree.appendChild (references.toTree(), nullptr);
        return tree;
    }

    void read (const juce::ValueTree& tree, SpectrumAnalyzer& analyser, SpectrumViewState& viewState, ReferenceSlots& references)
    {
        const int averaging = StateValues::toInt (tree.getProperty ("avg"), 1);
        analyser.averagingMode.store (averaging);
        analyser.setAveragingMode (averaging);   // coefficients too, for modes 0 ... 2 only

        analyser.peakHoldSeconds.store (juce::jlimit (0.5f, 30.0f, StateValues::toFloat (tree.getProperty ("hold"), 3.0f)));

        references.restoreFromTree (tree.getChildWithName ("refs"));
        references.activeRef = StateValues::toInt (tree.getProperty ("activeRef"), -1);
        references.updateCorridor();

        viewState.readFrom (tree, ! references.slots.empty());
    }
}
