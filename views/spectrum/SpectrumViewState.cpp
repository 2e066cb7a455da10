#include "SpectrumViewState.h"
#include "../../session/StateKeys.h"
#include "../../session/StateValues.h"

juce::String SpectrumViewState::speedName (Averaging averaging)
{
    switch (averaging)
    {
        case Averaging::fast:   return "FAST";
        case Averaging::medium: return "MED";
        case Averaging::slow:   return "SLOW";
        default:                return {};
    }
}

void SpectrumViewState::writeTo (juce::ValueTree& tree) const
{
    tree.setProperty (StateKeys::lens, (int) lens, nullptr);
    tree.setProperty (StateKeys::mask, showMask, nullptr);
    tree.setProperty (StateKeys::showReference, showReference, nullptr);
    tree.setProperty (StateKeys::delta, showDelta, nullptr);
    tree.setProperty (StateKeys::showPeakHold, showPeakHold, nullptr);
    tree.setProperty (StateKeys::smoothLive, (int) liveSmoothing, nullptr);
    tree.setProperty (StateKeys::smoothReferences, (int) comparisonSmoothing, nullptr);
}

void SpectrumViewState::readFrom (const juce::ValueTree& tree, bool anyReference)
{
    lens = (TranslationLens::Mode) StateValues::toInt (tree.getProperty (StateKeys::lens), 0);
    showMask = (bool) tree.getProperty (StateKeys::mask, false);
    showPeakHold = (bool) tree.getProperty (StateKeys::showPeakHold, true);
    showReference = anyReference && (bool) tree.getProperty (StateKeys::showReference, false);
    showDelta = anyReference && (bool) tree.getProperty (StateKeys::delta, false);
    liveSmoothing = (OctaveSmoothing::Width) StateValues::toInt (tree.getProperty (StateKeys::smoothLive), (int) OctaveSmoothing::Width::off);
    comparisonSmoothing = (OctaveSmoothing::Width) StateValues::toInt (tree.getProperty (StateKeys::smoothReferences), (int) OctaveSmoothing::Width::sixth);
}
