/*
 * Shows loudness readings from a LoudnessAnalyzer as four bars (momentary, short-term, integrated
 * and true peak with a held maximum), a dB scale, a readout row and the gain a chosen streaming
 * platform would apply. Each refresh call pulls values from the analyzer and lets the true-peak
 * display fall. It repaints only when the rounded pixel heights, the over flags or the texts
 * change. Every position comes from the component size and scale: rowLayout splits the height into
 * rows, barHeightWithin reserves label and value rows under each bar, and barAreas places the bars
 * right of the label column. backdrop and litBars hold the size-dependent drawing and are
 * invalidated when the scale changes; paint draws texts and the per-bar fills over them.
 */
#include "LoudnessMeterComponent.h"
#include "paint/NumberText.h"
#include "paint/PaneScale.h"

#include <array>

namespace
{
    constexpr juce::uint32 titleArgb = 0xB2D3D3D3;
    constexpr juce::uint32 scaleTextArgb = 0x99D3D3D3;

    /** A value read from the analyser; anything non-finite counts as no value. */
    float sanitise (float value) noexcept
    {
        // Without this, a NaN would pass straight into scaleFraction, the comparisons and the
        // texts.
        return std::isfinite (value) ? value : LoudnessAnalyzer::noValue;
    }
}

LoudnessMeterComponent::LoudnessMeterComponent (LoudnessAnalyzer& source)
    : analyzer (source)
{
    setOpaque (true);
    setTooltip (tooltipText);
}

void LoudnessMeterComponent::refresh()
{
    // A snapshot of what is currently drawn, compared after the update.
    const auto before = shownReadings();
    momentary = sanitise (analyzer.momentaryLufs.load());
    shortTerm = sanitise (analyzer.shortTermLufs.load());
    truePeak = sanitise (analyzer.truePeakDb.load());
    maxTruePeak = sanitise (analyzer.maxTruePeakDb.load());
    integrated = sanitise (analyzer.getIntegratedLufs());
    const float range = analyzer.getLoudnessRange();
    // A non-finite range shows as zero rather than as no value.
    loudnessRange = std::isfinite (range) ? range : 0.0f;

    // The display jumps up at once and falls by truePeakFallDbPerTick per refresh, never below the
    // current reading. For example, at -3 with a reading of -10 it falls by one step, stopping at
    // -10.
    truePeakDisplay = truePeak > truePeakDisplay ? truePeak
                                                 : std::max (truePeakDisplay - truePeakFallDbPerTick, truePeak);

    // Readings that move by less than a pixel or a digit (silence, a test tone, a
    // stopped transport) need no repaint.
    if (shownReadings() != before)
        repaint();
}

int LoudnessMeterComponent::px (int k) const noexcept
{
    return PaneScale::px (scale, k);
}

juce::Font LoudnessMeterComponent::fontOf (float height, int style) const
{
    return juce::Font (height * scale, style);
}

void LoudnessMeterComponent::setUiScale (float newUiScale)
{
    uiScale = newUiScale;
    updateScale();
}

void LoudnessMeterComponent::updateScale()
{
    // When refit reports no change, the cached layers stay valid and nothing is repainted.
    if (! PaneScale::refit (scale, uiScale, getWidth(), getHeight(), designWidth, designHeight))
        return;

    backdrop.invalidate();
    litBars.invalidate();
    repaint();
}

LoudnessMeterComponent::RowLayout LoudnessMeterComponent::rowLayout() const noexcept
{
    // Each min clamps, so a short pane gives empty rows rather than negative ones. If px(k) gives
    // k and the height is 100: content is 92, the title row 14, the bottom row 16 and the bar area
    // 62.
    const int contentHeight = std::max (getHeight() - 2 * px (4), 0);
    const int titleHeight = std::min (contentHeight, px (14));
    const int remaining = contentHeight - titleHeight;
    const int bottomRowHeight = std::min (remaining, px (16));
    return { titleHeight, bottomRowHeight, remaining - bottomRowHeight };
}

int LoudnessMeterComponent::barHeightWithin (int barAreaHeight) const noexcept
{
    // With a bar area of 62 and px(k) = k, the value row is 12, the label row 12 and the bar 38.
    const int valueRowHeight = std::min (barAreaHeight, px (12));
    const int labelRowHeight = std::min (barAreaHeight - valueRowHeight, px (12));
    return barAreaHeight - valueRowHeight - labelRowHeight;
}

LoudnessMeterComponent::Shown LoudnessMeterComponent::shownReadings() const
{
    const auto barHeight = (float) barHeightWithin (rowLayout().barAreaHeight);
    // Truncating to whole pixels keeps refresh from repainting for sub-pixel movement.
    const auto pixelsOf = [barHeight] (float levelDb) { return (int) (scaleFraction (levelDb) * barHeight); };

    Shown shown;
    shown.pixels = { pixelsOf (momentary), pixelsOf (shortTerm), pixelsOf (integrated), pixelsOf (truePeakDisplay),
                     maxTruePeak > scaleFloorDb ? pixelsOf (maxTruePeak) : -1 };
    shown.over = { momentary > target, shortTerm > target, integrated > target, truePeakDisplay > truePeakWarningDb };
    // The normalisation text is included so that a change in the platform's gain also repaints.
    shown.texts = { formatLevel (momentary), formatLevel (shortTerm), formatLevel (integrated), formatLevel (maxTruePeak),
                    fixedText (loudnessRange, 1), normalisationText() };
    return shown;
}

void LoudnessMeterComponent::mouseDown (const juce::MouseEvent&)
{
    // A set onReset replaces the analyzer's own reset; the repaint happens in either case.
    if (onReset)
        onReset();
    else
        analyzer.resetIntegration();

    repaint();
}

void LoudnessMeterComponent::resized()
{
    updateScale();
}

void LoudnessMeterComponent::setTargetLufs (float newTargetLufs)
{
    // A non-finite target is ignored and the previous one kept.
    if (std::isfinite (newTargetLufs))
        target = newTargetLufs;
}

const StreamingNormalisation::Platform& LoudnessMeterComponent::getShownPlatform() const noexcept
{
    const auto& platforms = StreamingNormalisation::getPlatforms();

    // A platform matches when its reference lies within 0.05 LU of the target; otherwise the first
    // is shown, so the list must not be empty.
    for (const auto& platform : platforms)
        if (std::abs (platform.referenceLufs - target) < 0.05f)
            return platform;

    return platforms.front();
}

juce::String LoudnessMeterComponent::normalisationText() const
{
    const auto& platform = getShownPlatform();

    // With no integrated reading there is nothing to normalise, so only the name and "--" are
    // shown.
    if (integrated <= infinityThresholdDb)
        return juce::String (platform.name) + " --";

    const auto outcome = StreamingNormalisation::apply (platform, integrated, maxTruePeak);
    // Gains within 0.05 dB of zero become exactly 0, so the "+" test does not print "+0.0".
    const float gain = std::abs (outcome.gainDb) < 0.05f ? 0.0f : outcome.gainDb;
    return juce::String (platform.name) + " " + (gain > 0.0f ? "+" : "") + fixedText (gain, 1) + " dB";
}

juce::String LoudnessMeterComponent::formatLevel (float levelDb)
{
    return levelDb <= infinityThresholdDb ? juce::String ("-inf") : fixedText (levelDb, 1);
}

float LoudnessMeterComponent::scaleFraction (float levelDb) noexcept
{
    // Maps the floor to 0 and 0 dB to 1, so a level halfway between gives 0.5. Levels above 0 dB
    // clamp to 1; levels below the floor, and NaN (which fails the > test), give 0. scaleFloorDb
    // must be negative.
    const float fraction = (levelDb - scaleFloorDb) / -scaleFloorDb;
    return fraction > 0.0f ? std::min (fraction, 1.0f) : 0.0f;
}

void LoudnessMeterComponent::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int margin = px (4);

    // The background, the bars' troughs and outlines and the scale's ticks change only with the size.
    backdrop.draw (g, getLocalBounds(), [this] (juce::Graphics& layer) { paintBackdrop (layer); });

    const int contentWidth = std::max (width - 2 * margin, 0);

    const auto rows = rowLayout();
    const int titleWidth = std::min (contentWidth, px (140));
    texts.draw (g, titleText, juce::Rectangle<int> (margin, margin, titleWidth, rows.titleHeight), fontOf (10.0f),
                juce::Colour (titleArgb), juce::Justification::centredLeft);

    // What the chosen service's player would do to the programme, at the right of the title row.
    if (contentWidth - titleWidth >= px (normalisationMinWidth))
        texts.draw (g, normalisationText(), juce::Rectangle<int> (margin + titleWidth, margin, contentWidth - titleWidth, rows.titleHeight),
                    fontOf (9.0f), juce::Colour (targetArgb), juce::Justification::centredRight);

    const int top = rows.titleHeight + margin;
    const int bottomRowHeight = rows.bottomRowHeight;
    const int barAreaHeight = rows.barAreaHeight;
    // Labels use the same rows as the backdrop's ticks, so they stay aligned with them.
    const auto scaleY = [this, &rows] (float levelDb) { return scaleRow (rows, levelDb); };

    const int labelWidth = std::min (contentWidth, px (26));
    const int labelHeight = px (10);
    const auto labelBox = [&] (int y) { return juce::Rectangle<int> (margin, y - labelHeight / 2, labelWidth - px (5), labelHeight); };
    static const juce::String scaleLabels[] = { "0", "-10", "-20", "-30", "-40", "-50", "-60" };

    // Levels step by 10 from 0 dB down to the floor. Index -level / 10 must stay within the seven
    // labels, so the floor may not go below -60.
    for (int level = 0; level >= (int) scaleFloorDb; level -= 10)
    {
        const int y = scaleY ((float) level);

        // The target's label takes the place of a scale label it would run into.
        if (std::abs (y - scaleY (target)) < px (8))
            continue;

        texts.draw (g, scaleLabels[(size_t) (-level / 10)], labelBox (y), fontOf (8.0f),
                    juce::Colour (scaleTextArgb), juce::Justification::centredRight);
    }

    {
        const int y = scaleY (target);
        g.setColour (juce::Colour (targetArgb));
        // The target's tick is 5 px wide where the backdrop's scale ticks are 3, ending at the
        // same right edge.
        g.fillRect (labelWidth + margin - px (5), y, px (5), px (1));
        // The target label shows only the whole-dB part.
        texts.draw (g, juce::String ((int) target), labelBox (y), fontOf (8.0f),
                    juce::Colour (targetArgb), juce::Justification::centredRight);
    }

    // value sets the bar's height, peak draws a marker and shown is the text. For true peak, the
    // bar follows the falling display while the text shows the held maximum.
    struct Bar { float value, peak; const char* label; float shown; bool isTruePeak; };
    const std::array<Bar, 4> bars { {
        { momentary, LoudnessAnalyzer::noValue, "M", momentary, false },
        { shortTerm, LoudnessAnalyzer::noValue, "S", shortTerm, false },
        { integrated, LoudnessAnalyzer::noValue, "I", integrated, false },
        { truePeakDisplay, maxTruePeak, "TP", maxTruePeak, true },
    } };

    const auto areas = barAreas();

    for (size_t i = 0; i < bars.size(); ++i)
    {
        const auto& area = areas[i];

        // A bar with no width left has vanished (its outline would still show).
        if (area.getWidth() >= 1)
            drawMeterBar (g, area, bars[i].value, bars[i].peak, bars[i].label, formatLevel (bars[i].shown), bars[i].isTruePeak);
    }

    const int y = top + barAreaHeight;
    const int intWidth = std::min (contentWidth, px (22));
    texts.draw (g, "INT", juce::Rectangle<int> (margin, y, intWidth, bottomRowHeight), fontOf (9.0f), juce::Colour (titleArgb),
                juce::Justification::centredLeft);

    // The readout's font follows the row, so a row squeezed by a short pane keeps it whole.
    const int valueX = intWidth + margin;
    const int valueWidth = std::min (contentWidth - intWidth, px (80));
    // A short pane shrinks the font to the row's height instead of clipping the glyphs.
    const float valueFontHeight = std::min (13.0f * scale, (float) bottomRowHeight);
    texts.draw (g, formatLevel (integrated) + " LUFS", juce::Rectangle<int> (valueX, y, valueWidth, bottomRowHeight),
                juce::Font (valueFontHeight, juce::Font::bold), integrated > target ? juce::Colour (overArgb) : juce::Colours::white,
                juce::Justification::centredLeft);

    // The line's text ends well within 200 px; its box need be no wider. A narrow meter
    // shows it without units rather than cut short.
    const auto range = fixedText (loudnessRange, 1), peak = formatLevel (maxTruePeak);
    // valueWidth never exceeds contentWidth - intWidth, so this width is never negative.
    const int lineWidth = std::min (contentWidth - intWidth - valueWidth, px (200));
    auto line = "LRA " + range + " LU" + "   TP " + peak + " dBTP";

    if (fontOf (10.0f).getStringWidthFloat (line) > (float) lineWidth)
        line = "LRA " + range + "  TP " + peak;

    texts.draw (g, line, juce::Rectangle<int> (valueX + valueWidth, y, lineWidth, bottomRowHeight), fontOf (10.0f),
                juce::Colour (textArgb), juce::Justification::centredLeft);
}

int LoudnessMeterComponent::scaleRow (const RowLayout& rows, float levelDb) const noexcept
{
    // The scale spans the bars' own height, above their label and value rows.
    const int scaleHeight = barHeightWithin (rows.barAreaHeight);
    // This matches drawMeterBar's barBottom - fillHeight, because the bar areas start at
    // titleHeight + margin and margin is px(4).
    return rows.titleHeight + px (4) + scaleHeight - (int) (scaleFraction (levelDb) * (float) scaleHeight);
}

std::array<juce::Rectangle<int>, 4> LoudnessMeterComponent::barAreas() const noexcept
{
    const int margin = px (4), gap = px (4);
    const int contentWidth = std::max (getWidth() - 2 * margin, 0);
    const int contentRight = margin + contentWidth;
    const auto rows = rowLayout();
    const int labelWidth = std::min (contentWidth, px (26));
    // Bars are at least px(8) wide even when they do not fit. The clipping below then narrows
    // later bars against the content's right edge, or collapses them to zero width.
    const int nominalBarWidth = std::max ((contentWidth - labelWidth - 3 * gap) / 4, px (8));
    std::array<juce::Rectangle<int>, 4> areas;
    int x = labelWidth + margin;

    for (auto& area : areas)
    {
        const int barWidth = std::min (std::max (contentRight - x, 0), nominalBarWidth);
        area = { x, rows.titleHeight + margin, barWidth, rows.barAreaHeight };
        x += barWidth;
        // Gaps are clipped the same way, so x never passes contentRight.
        x += std::min (std::max (contentRight - x, 0), gap);
    }

    return areas;
}

void LoudnessMeterComponent::paintBackdrop (juce::Graphics& g) const
{
    g.fillAll (juce::Colour (backgroundArgb));

    const auto rows = rowLayout();
    const int margin = px (4);
    const int labelWidth = std::min (std::max (getWidth() - 2 * margin, 0), px (26));

    g.setColour (juce::Colour (scaleArgb));

    for (int level = 0; level >= (int) scaleFloorDb; level -= 10)
        g.fillRect (labelWidth + margin - px (3), scaleRow (rows, (float) level), px (3), px (1));

    for (const auto& area : barAreas())
    {
        if (area.getWidth() < 1)
            continue;

        // Only the bar itself gets a trough; the label and value rows below it stay plain
        // background.
        const auto barRect = area.withHeight (barHeightWithin (area.getHeight())).toFloat();
        g.setColour (juce::Colour (troughArgb));
        g.fillRoundedRectangle (barRect, 2.0f * scale);
        g.setColour (juce::Colour (outlineArgb));
        g.drawRoundedRectangle (barRect, 2.0f * scale, (float) px (1));
    }
}

void LoudnessMeterComponent::paintLitBars (juce::Graphics& g) const
{
    const auto areas = barAreas();

    // The loudness bars (not the true peak's) filled to the top, as drawMeterBar fills their lit parts.
    for (size_t i = 0; i + 1 < areas.size(); ++i)
    {
        const auto& area = areas[i];
        const int barBottom = area.getY() + barHeightWithin (area.getHeight());
        // The gradient spans the whole bar, so a given height always has the same colour whatever
        // the level.
        g.setGradientFill (juce::ColourGradient (juce::Colour (fillBottomArgb), (float) area.getX(), (float) barBottom,
                                                 juce::Colour (fillTopArgb), (float) area.getX(), (float) area.getY(), false));
        // reduced(px(1)) matches inside in drawMeterBar, keeping the fill within the backdrop's
        // outline.
        g.fillRect (area.withBottom (barBottom).reduced (px (1)));
    }
}

void LoudnessMeterComponent::drawMeterBar (juce::Graphics& g, juce::Rectangle<int> area, float value, float peak,
                                           const juce::String& label, const juce::String& valueText, bool isTruePeak) const
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    const int valueRowHeight = std::min (h, px (12));
    const int labelRowHeight = std::min (h - valueRowHeight, px (12));
    const int barHeight = barHeightWithin (h);
    const int barBottom = y + barHeight;
    // Inside the outline the backdrop drew, which stays on top of what is drawn here.
    const auto inside = juce::Rectangle<int> (x, y, w, barHeight).reduced (px (1));
    const auto fillRect = [&g, inside] (int left, int top, int width, int height)
    {
        // Every fill is clipped to inside, so peak and target marks cannot spill over the outline
        // or into the label rows.
        const auto r = juce::Rectangle<int> (left, top, width, height).getIntersection (inside);

        if (! r.isEmpty())
            g.fillRect (r);
    };

    if (scaleFraction (value) > 0.0f)
    {
        const int fillHeight = (int) (scaleFraction (value) * (float) barHeight);
        const int fillTop = barBottom - fillHeight;

        if (isTruePeak)
        {
            g.setColour (juce::Colour (truePeakArgb));
            fillRect (x, fillTop, w, fillHeight);

            if (value > truePeakWarningDb)
            {
                const int warningLine = barBottom - (int) ((float) barHeight * 59.0f / 60.0f);
                g.setColour (juce::Colour (overArgb));
                fillRect (x, fillTop, w, std::max (warningLine - fillTop, 0));
            }
        }
        else
        {
            // The lit part of the bar, copied from the whole bar's gradient drawn once per size.
            const auto lit = juce::Rectangle<int> (x, fillTop, w, fillHeight).getIntersection (inside);

            if (! lit.isEmpty())
            {
                // The clip is restored afterwards, so later marks and texts are not confined to
                // the lit part.
                const juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (lit);
                // The whole-bar gradient is drawn under a clip of just the lit rectangle.
                litBars.draw (g, getLocalBounds(), [this] (juce::Graphics& layer) { paintLitBars (layer); });
            }
        }
    }

    if (! isTruePeak)
    {
        g.setColour (juce::Colour (targetArgb).withAlpha ((juce::uint8) 0xCC));
        // The target line is drawn only on loudness bars, since true peak has its own threshold.
        fillRect (x, barBottom - (int) (scaleFraction (target) * (float) barHeight), w, px (1));
    }

    if (peak > scaleFloorDb)
    {
        g.setColour (juce::Colour (peakMarkerArgb));
        // The marker is 2 px tall, spanning from 1 px above the peak's row to 1 px below it.
        fillRect (x, barBottom - (int) (scaleFraction (peak) * (float) barHeight) - px (1), w, px (2));
    }

    texts.draw (g, label, juce::Rectangle<int> (x, barBottom, w, labelRowHeight), fontOf (10.0f), juce::Colour (textArgb),
                juce::Justification::centred);

    // Loudness values turn the over colour above the target, the true peak above
    // truePeakWarningDb.
    const float threshold = isTruePeak ? truePeakWarningDb : target;
    texts.draw (g, valueText, juce::Rectangle<int> (x, y + h - valueRowHeight, w, valueRowHeight), fontOf (9.0f),
                value > threshold ? juce::Colour (overArgb) : juce::Colours::white, juce::Justification::centred);
}
