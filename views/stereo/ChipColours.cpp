#include "ChipColours.h"
#include "StereoColours.h"

float ChipColours::bassCorrelationOf (const std::array<float, numBands>& correlations,
                                      const std::array<float, numBands>& levelsDb) noexcept
{
    float result = 1.0f;

    if (levelsDb[0] > bandGateDb)
        result = std::min (correlations[0], 1.0f);

    if (levelsDb[1] > bandGateDb)
        result = std::min (result, correlations[1]);

    return result;
}

juce::Colour ChipColours::bassChipColour (float bass) noexcept
{
    if (bass < 0.3f)
        return juce::Colour (StereoColours::negativeArgb);

    if (bass < 0.6f)
        return juce::Colour (StereoColours::amberArgb);

    if (bass < 1.0f)
        return juce::Colour (StereoColours::positiveArgb).withAlpha ((juce::uint8) 0xB2);

    return juce::Colour (StereoColours::troughArgb);
}

juce::Colour ChipColours::bandChipColour (float levelDb, float bandCorrelation) noexcept
{
    if (levelDb <= bandGateDb)
        return juce::Colour (StereoColours::troughArgb);

    if (bandCorrelation < 0.0f)
        return juce::Colour (StereoColours::negativeArgb);

    if (bandCorrelation < 0.5f)
        return juce::Colour (StereoColours::amberArgb);

    return juce::Colour (StereoColours::positiveArgb).withAlpha (0.5f * bandCorrelation + 0.4f);
}
