#include "SpectrumViewState.h"
#include "../../plugin/StateValues.h"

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
    tree.setProperty ("lens", (int) lens, nullptr);
    tree.setProperty ("mask", showMask, nullptr);
    tree.setProperty ("showRef", showReference, nullptr);
    tree.setProperty ("delta", showDelta, nullptr);
    tree.setProperty ("showPeakHold", showPeakHold, nullptr);
    tree.setProperty ("smoothLive", (int) liveSmoothing, nullptr);
    tree.setProperty ("smoothRef", (int) comparisonSmoothing, nullptr);
}

void SpectrumViewState::readFrom (const juce::ValueTree& tree, bool anyReference)
{
    lens = (TranslationLens::Mode) StateValues::toInt (tree.getProperty ("lens"), 0);
    showMask = (bool) tree.getProperty ("mask", false);
    showPeakHold = (bool) tree.getProperty ("showPeakHold", true);
    showReference = anyReference && (bool) tree.getProperty ("showRef", false);
    showDelta = anyReference && (bool) tree.getProperty ("delta", false);
    liveSmoothing = (OctaveSmoothing::Width) StateValues::toInt (tree.getProperty ("smoothLive"), (int) OctaveSmoothing::Width::off);
    comparisonSmoothing = (OctaveSmoothing::Width) StateValues::toInt (tree.getProperty ("smoothRef"), (int) OctaveSmoothing::Width::sixth);
}
