#include "views/stereo/ChipColours.h"
#include "views/stereo/StereoColours.h"

#include <gtest/gtest.h>

TEST (ChipColours, FollowBassAndBandCorrelation)
{
    const juce::Colour trough (StereoColours::troughArgb);
    const juce::Colour positive (StereoColours::positiveArgb);
    const juce::Colour negative (StereoColours::negativeArgb);
    const auto green = [positive] (float alpha) { return positive.withAlpha (alpha); };
    const std::pair<float, juce::Colour> bass[] = {
        { -0.5f, negative }, { 0.29f, negative }, { 0.3f, juce::Colour (0xFFE8A33D) }, { 0.59f, juce::Colour (0xFFE8A33D) },
        { 0.6f, positive.withAlpha ((juce::uint8) 0xB2) }, { 0.99f, positive.withAlpha ((juce::uint8) 0xB2) }, { 1.0f, trough },
    };

    for (const auto& [b, colour] : bass)
        EXPECT_EQ (ChipColours::bassChipColour (b), colour) << b;

    EXPECT_EQ (ChipColours::bandChipColour (-55.0f, -1.0f), trough);
    EXPECT_EQ (ChipColours::bandChipColour (-54.9f, -0.1f), negative);
    EXPECT_EQ (ChipColours::bandChipColour (-20.0f, 0.49f), juce::Colour (0xFFE8A33D));
    EXPECT_EQ (ChipColours::bandChipColour (-20.0f, 1.0f), green (0.9f));
    EXPECT_EQ (ChipColours::bandChipColour (-20.0f, 0.5f), green (0.65f));

    using Bands = std::array<float, ChipColours::numBands>;
    EXPECT_EQ (ChipColours::bassCorrelationOf (Bands { 0.2f, 0.9f }, Bands { -60, -60 }), 1.0f);
    EXPECT_EQ (ChipColours::bassCorrelationOf (Bands { 0.2f, 0.9f }, Bands { -30, -60 }), 0.2f);
    EXPECT_EQ (ChipColours::bassCorrelationOf (Bands { 0.2f, -0.4f }, Bands { -30, -54 }), -0.4f);
    EXPECT_EQ (ChipColours::bassCorrelationOf (Bands { 1.0f, 0.7f }, Bands { -60, -30 }), 0.7f);
}
