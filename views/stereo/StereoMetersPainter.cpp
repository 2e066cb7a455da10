#include "StereoMetersPainter.h"
#include "StereoColours.h"
#include "../paint/NumberText.h"

float StereoMetersPainter::correlationBarHalfHeight (juce::Rectangle<int> strip) noexcept
{
    return 0.5f * (float) (strip.getHeight() - 20);
}

float StereoMetersPainter::balanceTrackWidth (juce::Rectangle<int> row) noexcept
{
    return (float) std::max (row.getWidth() - 40, 0);
}

void StereoMetersPainter::paintCorrelationStrip (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings,
                                                 TextStamps& texts)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    const auto barX = (float) (x + w / 2 - 10);
    const float halfHeight = correlationBarHalfHeight (area);
    const float barHeight = 2.0f * halfHeight;
    const float centreY = (float) (y + 10) + halfHeight;

    g.setColour (juce::Colour (StereoColours::troughArgb));
    g.fillRoundedRectangle (barX, (float) (y + 10), 20.0f, std::max (barHeight, 0.0f), 3.0f);

    const float c = juce::jlimit (-1.0f, 1.0f, readings.smoothedCorrelation);

    if (c > 0.0f)
    {
        g.setColour (juce::Colour (StereoColours::positiveArgb));
        g.fillRect (barX, centreY - c * halfHeight, 20.0f, c * halfHeight);
    }
    else if (c < 0.0f)
    {
        g.setColour (juce::Colour (StereoColours::negativeArgb));
        g.fillRect (barX, centreY, 20.0f, -c * halfHeight);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.fillRect ((int) barX, (int) centreY, 20, 1);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.fillRect ((int) barX, y + 10, 20, 1);
    g.fillRect ((int) barX, (int) ((float) (y + 10) + barHeight), 20, 1);

    const int titleHeight = std::min (h, 12);
    texts.draw (g, "CORR", juce::Rectangle<int> (x, y, w, titleHeight), juce::Font (9.0f), juce::Colours::lightgrey,
                juce::Justification::centred);

    const int valueHeight = std::min (h - titleHeight, 10);
    texts.draw (g, fixedText (readings.smoothedCorrelation, 2), juce::Rectangle<int> (x, y + h - valueHeight, w, valueHeight), juce::Font (8.0f),
                juce::Colours::lightgrey, juce::Justification::centred);
}

void StereoMetersPainter::paintBalanceRow (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings, TextStamps& texts)
{
    const auto x = (float) area.getX();
    const int h = area.getHeight();
    const auto trackWidth = balanceTrackWidth (area);
    const int trackTop = area.getY() + h / 2 - 5;

    g.setColour (juce::Colour (StereoColours::troughArgb));
    g.fillRoundedRectangle (x + 20.0f, (float) trackTop, trackWidth, 10.0f, 3.0f);

    const float position = x + 20.0f + (readings.balance + 1.0f) * 0.5f * trackWidth;
    g.setColour (juce::Colour (StereoColours::indicatorArgb));
    g.fillRect ((int) (position - 2.0f), trackTop - 2, 4, 14);

    g.setColour (juce::Colours::white);
    g.fillRect ((int) (x + 20.0f + trackWidth * 0.5f), trackTop, 1, 10);

    const juce::Font font (8.0f);
    const juce::Colour grey (juce::Colours::lightgrey);
    texts.draw (g, "L", juce::Rectangle<int> ((int) (x + 20.0f - 15.0f), trackTop - 2, 12, 14), font, grey, juce::Justification::centred);
    texts.draw (g, "R", juce::Rectangle<int> ((int) (x + 20.0f + trackWidth + 3.0f), trackTop - 2, 12, 14), font, grey,
                juce::Justification::centred);

    const int valueHeight = std::min (h, 8);
    texts.draw (g, fixedText (readings.balance, 2), juce::Rectangle<int> (area.getX(), area.getBottom() - valueHeight, area.getWidth(), valueHeight),
                font, grey, juce::Justification::centred);
}

void StereoMetersPainter::paintBandRow (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings, TextStamps& texts)
{
    constexpr int numBands = ChipColours::numBands;
    const auto inner = juce::Rectangle<int> (area.getX() + 2, area.getY() + 1,
                                             std::max (area.getWidth() - 4, 0), std::max (area.getHeight() - 2, 0));
    const int right = inner.getRight();
    int x = inner.getX();

    const int bassWidth = std::min (inner.getWidth(), 34);
    const auto bassChip = juce::Rectangle<int> (x, inner.getY(), bassWidth, inner.getHeight());
    const int bandsLeft = x + bassWidth + std::min (right - x - bassWidth, 3);
    const int nominalWidth = std::max ((right - bandsLeft - 10) / numBands, 10);

    // Readable at 1x (at 7 px the names' letters ran together: "SUB" read "SJB"), and
    // no larger than lets the widest name fit its chip.
    const float fitsChip = 7.0f * (float) (nominalWidth - 3) / juce::Font (7.0f).getStringWidthFloat ("HMD");
    const float chipFontHeight = juce::jlimit (6.0f, 11.0f, std::min ((float) area.getHeight() * 0.62f, fitsChip));

    g.setColour (ChipColours::bassChipColour (readings.bassCorrelation));
    g.fillRoundedRectangle (bassChip.toFloat().withTrimmedLeft (1.0f).withTrimmedTop (1.0f)
                                               .withTrimmedRight (1.0f).withTrimmedBottom (1.0f), 2.0f);
    texts.draw (g, "MB", bassChip, juce::Font (chipFontHeight), juce::Colours::white.withAlpha ((juce::uint8) 0xD9), juce::Justification::centred);

    x = bandsLeft;

    for (int band = 0; band < numBands; ++band)
    {
        const int chipWidth = std::min (right - x, nominalWidth);
        const auto chip = juce::Rectangle<int> (x, inner.getY(), chipWidth, inner.getHeight());
        const float level = readings.bandLevelsDb[(size_t) band];
        const bool silent = level <= ChipColours::bandGateDb;

        g.setColour (ChipColours::bandChipColour (level, readings.bandCorrelations[(size_t) band]));
        g.fillRoundedRectangle (chip.toFloat().reduced (0.5f), 2.0f);
        texts.draw (g, StereoImageAnalyzer::getBandName (band), chip, juce::Font (chipFontHeight),
                    juce::Colours::white.withAlpha ((juce::uint8) (silent ? 0x59 : 0xD9)), juce::Justification::centred);

        x += chipWidth;
        x += std::min (right - x, 2);
    }
}

void StereoMetersPainter::paintReadouts (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings, TextStamps& texts)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    const auto colour = juce::Colour (StereoColours::readoutArgb).withAlpha ((juce::uint8) 0xB2);
    const juce::Font font (8.0f);
    // Each readout in a box at its end of the row, wide enough for its longest text.
    const auto readoutArea = juce::Rectangle<int> (x, y + h - 15, w, 12);
    const int readoutWidth = std::min (w, 72);

    if (readings.width > 0.1f)
        texts.draw (g, "Width: " + fixedText (readings.width, 1), readoutArea.withWidth (readoutWidth), font, colour,
                    juce::Justification::centredLeft);

    if (std::abs (readings.correlation) > 0.1f)
        texts.draw (g, "Corr: " + fixedText (readings.correlation, 2), readoutArea.withTrimmedLeft (w - readoutWidth), font, colour,
                    juce::Justification::centredRight);
}
