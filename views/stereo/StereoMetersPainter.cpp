#include "StereoMetersPainter.h"
#include "StereoColours.h"
#include "../paint/NumberText.h"
#include "../paint/PaneScale.h"

float StereoMetersPainter::correlationBarHalfHeight (juce::Rectangle<int> strip, float scale) noexcept
{
    return 0.5f * (float) (strip.getHeight() - 2 * PaneScale::px (scale, 10));
}

float StereoMetersPainter::balanceTrackWidth (juce::Rectangle<int> row, float scale) noexcept
{
    return (float) std::max (row.getWidth() - 2 * PaneScale::px (scale, 20), 0);
}

void StereoMetersPainter::paintCorrelationStrip (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings,
                                                 TextStamps& texts, float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    const int barWidth = px (20);
    const int barTop = y + px (10);
    const auto barX = (float) (x + w / 2 - barWidth / 2);
    const float halfHeight = correlationBarHalfHeight (area, scale);
    const float barHeight = 2.0f * halfHeight;
    const float centreY = (float) barTop + halfHeight;

    g.setColour (juce::Colour (StereoColours::troughArgb));
    g.fillRoundedRectangle (barX, (float) barTop, (float) barWidth, std::max (barHeight, 0.0f), 3.0f * scale);

    const float c = juce::jlimit (-1.0f, 1.0f, readings.smoothedCorrelation);

    if (c > 0.0f)
    {
        g.setColour (juce::Colour (StereoColours::positiveArgb));
        g.fillRect (barX, centreY - c * halfHeight, (float) barWidth, c * halfHeight);
    }
    else if (c < 0.0f)
    {
        g.setColour (juce::Colour (StereoColours::negativeArgb));
        g.fillRect (barX, centreY, (float) barWidth, -c * halfHeight);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.fillRect ((int) barX, (int) centreY, barWidth, px (1));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.fillRect ((int) barX, barTop, barWidth, px (1));
    g.fillRect ((int) barX, (int) ((float) barTop + barHeight), barWidth, px (1));

    const int titleHeight = std::min (h, px (12));
    texts.draw (g, "CORR", juce::Rectangle<int> (x, y, w, titleHeight), juce::Font (9.0f * scale), juce::Colours::lightgrey,
                juce::Justification::centred);

    const int valueHeight = std::min (h - titleHeight, px (10));
    // The bar's figure is the averaged correlation; the readout beside the scope is the latest one.
    texts.draw (g, "avg " + fixedText (readings.smoothedCorrelation, 2), juce::Rectangle<int> (x, y + h - valueHeight, w, valueHeight),
                juce::Font (8.0f * scale), juce::Colours::lightgrey, juce::Justification::centred);
}

void StereoMetersPainter::paintBalanceRow (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings, TextStamps& texts,
                                           float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    const auto x = (float) area.getX();
    const int h = area.getHeight();
    const auto trackWidth = balanceTrackWidth (area, scale);
    const auto trackLeft = x + (float) px (20);
    const int trackHeight = px (10);
    const int trackTop = area.getY() + h / 2 - trackHeight / 2;

    g.setColour (juce::Colour (StereoColours::troughArgb));
    g.fillRoundedRectangle (trackLeft, (float) trackTop, trackWidth, (float) trackHeight, 3.0f * scale);

    const float position = trackLeft + (readings.balance + 1.0f) * 0.5f * trackWidth;
    g.setColour (juce::Colour (StereoColours::indicatorArgb));
    g.fillRect ((int) (position - (float) px (2)), trackTop - px (2), px (4), trackHeight + px (4));

    g.setColour (juce::Colours::white);
    g.fillRect ((int) (trackLeft + trackWidth * 0.5f), trackTop, px (1), trackHeight);

    const juce::Font font (8.0f * scale);
    const juce::Colour grey (juce::Colours::lightgrey);
    const int labelWidth = px (12), labelHeight = trackHeight + px (4);
    texts.draw (g, "L", juce::Rectangle<int> ((int) (trackLeft - (float) px (15)), trackTop - px (2), labelWidth, labelHeight), font, grey,
                juce::Justification::centred);
    texts.draw (g, "R", juce::Rectangle<int> ((int) (trackLeft + trackWidth + (float) px (3)), trackTop - px (2), labelWidth, labelHeight), font,
                grey, juce::Justification::centred);

    const int valueHeight = std::min (h, px (8));
    texts.draw (g, fixedText (readings.balance, 2), juce::Rectangle<int> (area.getX(), area.getBottom() - valueHeight, area.getWidth(), valueHeight),
                font, grey, juce::Justification::centred);
}

void StereoMetersPainter::paintBandRow (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings, TextStamps& texts,
                                        float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    constexpr int numBands = ChipColours::numBands;
    const auto inner = juce::Rectangle<int> (area.getX() + px (2), area.getY() + px (1),
                                             std::max (area.getWidth() - px (4), 0), std::max (area.getHeight() - px (2), 0));
    const int right = inner.getRight();
    int x = inner.getX();

    const int bassWidth = std::min (inner.getWidth(), px (34));
    const auto bassChip = juce::Rectangle<int> (x, inner.getY(), bassWidth, inner.getHeight());
    const int bandsLeft = x + bassWidth + std::min (right - x - bassWidth, px (3));
    const int nominalWidth = std::max ((right - bandsLeft - 5 * px (2)) / numBands, px (10));

    // No larger than lets the widest name fit its chip; where that is under 8 px (at 7 px
    // the names' letters ran together: "SUB" read "SJB", "MB" read "NB") the chips show
    // their colours without names.
    const float fitsChip = 7.0f * (float) (nominalWidth - px (3)) / juce::Font (7.0f).getStringWidthFloat ("HMD");
    const float chipFontHeight = std::min ({ 11.0f * scale, (float) area.getHeight() * 0.62f, fitsChip });
    const bool named = chipFontHeight >= minChipFontPx;
    const float corner = 2.0f * scale;

    g.setColour (ChipColours::bassChipColour (readings.bassCorrelation));
    g.fillRoundedRectangle (bassChip.toFloat().reduced ((float) px (1)), corner);
    if (named)
        texts.draw (g, "MB", bassChip, juce::Font (chipFontHeight), juce::Colours::white.withAlpha ((juce::uint8) 0xD9), juce::Justification::centred);

    x = bandsLeft;

    for (int band = 0; band < numBands; ++band)
    {
        const int chipWidth = std::min (right - x, nominalWidth);
        const auto chip = juce::Rectangle<int> (x, inner.getY(), chipWidth, inner.getHeight());
        const float level = readings.bandLevelsDb[(size_t) band];
        const bool silent = level <= ChipColours::bandGateDb;

        g.setColour (ChipColours::bandChipColour (level, readings.bandCorrelations[(size_t) band]));
        g.fillRoundedRectangle (chip.toFloat().reduced (0.5f * scale), corner);
        if (named)
            texts.draw (g, StereoImageAnalyzer::getBandName (band), chip, juce::Font (chipFontHeight),
                        juce::Colours::white.withAlpha ((juce::uint8) (silent ? 0x59 : 0xD9)), juce::Justification::centred);

        x += chipWidth;
        x += std::min (right - x, px (2));
    }
}

void StereoMetersPainter::paintReadouts (juce::Graphics& g, juce::Rectangle<int> area, const StereoReadings& readings, TextStamps& texts,
                                         float scale)
{
    const auto px = [scale] (int k) { return PaneScale::px (scale, k); };
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    const auto colour = juce::Colour (StereoColours::readoutArgb).withAlpha ((juce::uint8) 0xB2);
    const juce::Font font (8.0f * scale);
    // Each readout in a box at its end of the row, wide enough for its longest text.
    const auto readoutArea = juce::Rectangle<int> (x, y + h - px (15), w, px (12));
    const int readoutWidth = std::min (w, px (72));

    if (readings.width > 0.1f)
        texts.draw (g, "Width: " + fixedText (readings.width, 1), readoutArea.withWidth (readoutWidth), font, colour,
                    juce::Justification::centredLeft);

    if (std::abs (readings.correlation) > 0.1f)
        texts.draw (g, "Corr now: " + fixedText (readings.correlation, 2), readoutArea.withTrimmedLeft (w - readoutWidth), font, colour,
                    juce::Justification::centredRight);
}
