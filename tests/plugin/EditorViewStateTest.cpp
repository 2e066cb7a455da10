#include "plugin/EditorViewState.h"
#include "session/StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    EditorViewState read (const juce::ValueTree& tree)
    {
        return EditorViewState::fromTree (tree, -14.0f, { 400, 300 }, { 1200, 900 }, { 600, 500 });
    }
}

TEST (EditorViewState, RoundTripsThroughItsTree)
{
    EditorViewState state;
    state.windowSize = juce::Point<int> (812, 640);
    state.waveformWindowSeconds = 5.0f;
    state.vectorView = ScopeView::dome;
    state.targetLufs = -23.0f;
    state.spectrum = juce::ValueTree (StateKeys::spectrum).setProperty (StateKeys::lens, 2, nullptr);

    const auto tree = state.toTree();
    EXPECT_EQ (tree.getType(), StateKeys::state);
    EXPECT_EQ ((int) tree[StateKeys::version], 1);

    const auto back = read (tree);
    EXPECT_EQ (back.windowSize, state.windowSize);
    EXPECT_EQ (back.waveformWindowSeconds, 5.0f);
    EXPECT_EQ (back.vectorView, ScopeView::dome);
    EXPECT_EQ (back.targetLufs, -23.0f);
    EXPECT_TRUE (back.spectrum.isEquivalentTo (state.spectrum));

    // The state it was made from keeps its own spectrum tree.
    EXPECT_FALSE (state.spectrum.getParent().isValid());
}

TEST (EditorViewState, AnyTreeReadsAsDefaultsOrClampedValues)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const struct { juce::var width, height, window, target; std::optional<juce::Point<int>> size; float windowSeconds, targetLufs; } cases[] = {
        { {}, {}, {}, {}, std::nullopt, 2.0f, -14.0f },                                   // an empty tree
        { 5000, 5000, 10.0, -9.0, juce::Point<int> (1200, 900), 10.0f, -9.0f },          // too large
        { -7, 20, "5", "-23", juce::Point<int> (400, 300), 5.0f, -23.0f },               // too small, numbers as text
        { 800, {}, nan, nan, std::nullopt, 2.0f, -14.0f },                                // a width alone, NaN
        { "wide", juce::var (juce::Array<juce::var> { 1 }), 1.0e300, "loud", juce::Point<int> (600, 500), 2.0f, -14.0f },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree tree (StateKeys::state);

        for (const auto& [key, value] : { std::pair (StateKeys::windowWidth, c.width), std::pair (StateKeys::windowHeight, c.height),
                                          std::pair (StateKeys::waveformWindow, c.window), std::pair (StateKeys::targetLufs, c.target) })
            if (! value.isVoid())
                tree.setProperty (key, value, nullptr);

        const auto state = read (tree);
        EXPECT_EQ (state.windowSize, c.size) << tree.toXmlString();
        EXPECT_EQ (state.waveformWindowSeconds, c.windowSeconds) << tree.toXmlString();
        EXPECT_EQ (state.targetLufs, c.targetLufs) << tree.toXmlString();
        EXPECT_FALSE (state.spectrum.isValid());
    }
}
