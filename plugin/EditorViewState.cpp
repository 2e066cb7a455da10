/*
 * Converts the editor's view state to and from a ValueTree. toTree writes each value as a property
 * and appends a copy of the spectrum tree. fromTree reads each value back, falling back to a
 * default where a property is missing.
 */
#include "EditorViewState.h"

#include "../session/StateKeys.h"
#include "../session/StateValues.h"

juce::ValueTree EditorViewState::toTree() const
{
    juce::ValueTree tree (StateKeys::state);
    tree.setProperty (StateKeys::version, 1, nullptr);
    tree.setProperty (StateKeys::waveformWindow, (double) waveformWindowSeconds, nullptr);

    // A state without a size writes neither property, so reading it back leaves windowSize empty.
    if (windowSize.has_value())
    {
        tree.setProperty (StateKeys::windowWidth, windowSize->x, nullptr);
        tree.setProperty (StateKeys::windowHeight, windowSize->y, nullptr);
    }

    tree.setProperty (StateKeys::vectorView, (int) vectorView, nullptr);
    tree.setProperty (StateKeys::targetLufs, (double) targetLufs, nullptr);

    // A deep copy, so later changes to this state's spectrum tree do not reach the written tree.
    if (spectrum.isValid())
        tree.appendChild (spectrum.createCopy(), nullptr);

    return tree;
}

EditorViewState EditorViewState::fromTree (const juce::ValueTree& tree, float defaultTargetLufs,
                                           juce::Point<int> minimumSize, juce::Point<int> maximumSize,
                                           juce::Point<int> fallbackSize)
{
    EditorViewState state;

    // Both properties must be present. Each is converted with its fallback and then clamped: a
    // stored width above maximumSize.x reads as maximumSize.x.
    if (tree.hasProperty (StateKeys::windowWidth) && tree.hasProperty (StateKeys::windowHeight))
        state.windowSize = juce::Point<int> (juce::jlimit (minimumSize.x, maximumSize.x, StateValues::toInt (tree.getProperty (StateKeys::windowWidth), fallbackSize.x)),
                                             juce::jlimit (minimumSize.y, maximumSize.y, StateValues::toInt (tree.getProperty (StateKeys::windowHeight), fallbackSize.y)));

    state.waveformWindowSeconds = StateValues::toFloat (tree.getProperty (StateKeys::waveformWindow), 2.0f);
    state.vectorView = (ScopeView) StateValues::toInt (tree.getProperty (StateKeys::vectorView), 0);
    state.targetLufs = StateValues::toFloat (tree.getProperty (StateKeys::targetLufs), defaultTargetLufs);
    // Invalid when the tree has no child of that name.
    state.spectrum = tree.getChildWithName (StateKeys::spectrum);
    return state;
}
