/*
 * Drives the stereo-image pane. refresh copies the analyser's points and atomic figures into
 * `points` and `readings`, takes a Shown snapshot before and after, and repaints only the areas
 * whose snapshot differs. paint draws only from those copies. resized lays out the correlation
 * strip on the right, the band and balance rows along the bottom and the scope in what is left,
 * and refits the paint scale. The cached background layer holds the current view's grid, title and
 * scale, and is invalidated whenever the scale or the view changes.
 */
#include "VectorScopeComponent.h"
#include "paint/NumberText.h"
#include "paint/PaneScale.h"
#include "stereo/ChipColours.h"
#include "stereo/DomePainter.h"
#include "stereo/StereoColours.h"
#include "stereo/StereoMetersPainter.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Keeps a NaN or infinite reading from reaching the smoothing and the snapshot comparisons.
    // For example, a NaN correlation becomes 0.
    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }
}

VectorScopeComponent::VectorScopeComponent (StereoImageAnalyzer& source)
    : analyzer (source)
{
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setTooltip (juce::String (juce::CharPointer_UTF8 (tooltipText)));
}

juce::Rectangle<int> VectorScopeComponent::scopeAndScaleArea() const noexcept
{
    // Grown by 10 design px so the M/S scale's labels, drawn outside the scope, fall inside both
    // the repaint and the cached area. It is clipped to the pane so the layer never reaches past
    // the bounds.
    return scopeArea.expanded (PaneScale::px (scale, 10)).getIntersection (getLocalBounds());   // the scale's labels sit outside the scope
}

VectorScopeComponent::Shown VectorScopeComponent::shownReadings() const
{
    // Quarter pixels for the bars drawn at fractional positions, the texts as written,
    // the chips' colours.
    const auto quarterPixels = [] (float px) { return (int) std::lround (4.0f * px); };
    const float halfStrip = StereoMetersPainter::correlationBarHalfHeight (correlationStrip, scale);
    const auto trackWidth = StereoMetersPainter::balanceTrackWidth (balanceRow, scale);
    const auto& r = readings;

    Shown shown;
    // The correlation is clamped to -1 ... 1 and scaled by the strip's half height. For example,
    // 0.5 with a half height of 40 px gives 20 px, or 80 quarter pixels.
    shown.strip = { quarterPixels (juce::jlimit (-1.0f, 1.0f, r.smoothedCorrelation) * halfStrip), fixedText (r.smoothedCorrelation, 2) };
    // A balance of -1 ... 1 maps to 0 ... trackWidth. A centred balance of 0 lands at half the
    // track.
    shown.balance = { quarterPixels ((r.balance + 1.0f) * 0.5f * trackWidth), fixedText (r.balance, 2) };
    // A readout is empty when the width is 0.1 or less, or the correlation is within 0.1 of zero.
    // Fluctuations near zero then neither show nor cause repaints.
    shown.readouts = { r.width > 0.1f ? fixedText (r.width, 1) : juce::String(),
                       std::abs (r.correlation) > 0.1f ? fixedText (r.correlation, 2) : juce::String() };
    // Chip 0 is the bass chip; the band chips follow from index 1.
    shown.chips[0] = ChipColours::bassChipColour (r.bassCorrelation).getARGB();

    // XOR-ing 1 into a gated band's colour flips its lowest bit. A chip that crosses the gate with
    // an unchanged colour therefore still compares as different, and its dimmed name is repainted.
    for (int band = 0; band < ChipColours::numBands; ++band)
        shown.chips[(size_t) band + 1] = ChipColours::bandChipColour (r.bandLevelsDb[(size_t) band], r.bandCorrelations[(size_t) band]).getARGB()
                                         ^ (r.bandLevelsDb[(size_t) band] <= ChipColours::bandGateDb ? 1u : 0u);   // the silent chips' dimmed names

    return shown;
}

void VectorScopeComponent::refresh()
{
    // The snapshot is taken before any new value is read, so the comparison at the end sees what
    // is on screen now.
    const auto before = shownReadings();
    analyzer.copyPoints (points);

    auto& r = readings;
    r.correlation = finiteOr (analyzer.correlation.load(), 0.0f);
    r.balance = finiteOr (analyzer.balance.load(), 0.0f);
    r.width = finiteOr (analyzer.width.load(), 0.0f);
    // One-pole smoothing with weight 0.1. Starting from 0 with a steady reading of 1, the smoothed
    // value goes 0.1, 0.19, 0.271, and so on.
    r.smoothedCorrelation += (r.correlation - r.smoothedCorrelation) * correlationSmoothing;

    for (int band = 0; band < ChipColours::numBands; ++band)
    {
        r.bandCorrelations[(size_t) band] = finiteOr (analyzer.bandCorrelation[(size_t) band].load(), 0.0f);
        // A non-finite band level counts as -100 dB.
        r.bandLevelsDb[(size_t) band] = finiteOr (analyzer.bandLevelDb[(size_t) band].load(), -100.0f);
    }

    // Derived after the loop, so it uses the sanitised band values from this refresh.
    r.bassCorrelation = ChipColours::bassCorrelationOf (r.bandCorrelations, r.bandLevelsDb);

    // The points change (and fade) only as audio is processed: a stopped transport or a
    // closed input leaves the picture as it is.
    const auto samePoint = [] (const VectorPoint& a, const VectorPoint& b)
    {
        return a.left == b.left && a.right == b.right && a.magnitude == b.magnitude && a.intensity == b.intensity;
    };

    // std::equal with four iterators also returns false when the lengths differ, so a change in
    // the number of points counts as movement.
    const bool pointsMoved = ! std::equal (points.begin(), points.end(), shownPoints.begin(), shownPoints.end(), samePoint);
    // Kept so the next refresh compares against what this repaint shows.
    shownPoints = points;
    const auto after = shownReadings();

    // Only the parts where something visible changed: the scope (its dots and readouts),
    // the correlation strip, the balance row, the band row.
    const std::pair<bool, juce::Rectangle<int>> parts[] = {
        { pointsMoved || after.readouts != before.readouts, scopeAndScaleArea() },
        { after.strip != before.strip, correlationStrip },
        { after.balance != before.balance, balanceRow },
        { after.chips != before.chips, bandRow },
    };

    // Each changed part gets its own repaint rectangle, and unchanged parts are left alone.
    for (const auto& [changed, area] : parts)
        if (changed)
            repaint (area);
}

void VectorScopeComponent::setViewMode (ScopeView newMode)
{
    // The cached background is invalidated because each view draws its own grid, title and scale.
    viewMode = newMode;
    background.invalidate();
    repaint();
}

void VectorScopeComponent::mouseDown (const juce::MouseEvent& event)
{
    // Presses outside the scope, such as on the strip or the rows, change nothing.
    if (! scopeArea.contains (event.getPosition()))
        return;

    // M/S becomes the dome; every other value, the dome included, becomes M/S.
    viewMode = viewMode == ScopeView::midSide ? ScopeView::dome : ScopeView::midSide;
    background.invalidate();

    // The callback runs after the new mode is stored, so a getViewMode call from it returns the
    // new view.
    if (onViewChanged)
        onViewChanged();

    repaint();
}

void VectorScopeComponent::setUiScale (float newUiScale)
{
    uiScale = newUiScale;
    // resized refits the paint scale with the new UI scale and lays the parts out again.
    resized();
}

void VectorScopeComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // refit returns true when the fitted scale changed; only then is the cached backdrop out of
    // date.
    if (PaneScale::refit (scale, uiScale, w, h, designWidth, designHeight))
    {
        background.invalidate();
        repaint();
    }

    const auto px = [this] (int k) { return PaneScale::px (scale, k); };
    // The strip's width is capped at the pane's width. At scale 1 it is 60 px; on a 40 px pane it
    // is 40 px and leaves no width for the left side.
    const int stripWidth = std::min (w, px (60));
    correlationStrip = { w - stripWidth, 0, stripWidth, h };
    const int leftWidth = w - stripWidth;

    const int bandHeight = std::min (h, px (16));
    bandRow = { 0, h - bandHeight, leftWidth, bandHeight };

    // Heights go first to the band row and then to the balance row, each clipped to what remains,
    // and the scope gets the rest. At the 288 x 176 design size this gives 16 and 26 px, leaving
    // 134 px; minus two 10 px margins, the scope is 208 x 114.
    int remaining = h - bandHeight;
    const int balanceHeight = std::min (remaining, px (26));
    remaining -= balanceHeight;
    balanceRow = { 0, remaining, leftWidth, balanceHeight };

    const int margin = px (10);
    // The max with 0 keeps margins larger than the space from producing negative sizes.
    scopeArea = { margin, margin, std::max (leftWidth - 2 * margin, 0), std::max (remaining - 2 * margin, 0) };
}

void VectorScopeComponent::paintBackdrop (juce::Graphics& g) const
{
    g.fillAll (juce::Colour (StereoColours::backgroundArgb));

    // The grid is drawn only when the scope has at least one pixel each way.
    if (scopeArea.getWidth() >= 1 && scopeArea.getHeight() >= 1)
    {
        if (viewMode == ScopeView::dome)
            DomePainter::paintGrid (g, scopeArea, scale);
        else
            LissajousPainter::paintGrid (g, scopeArea, scale);
    }

    if (scopeArea.isEmpty())
        return;

    g.setColour (juce::Colour (StereoColours::titleArgb));
    // 10 design px, grown with the paint scale.
    g.setFont (10.0f * scale);
    g.drawText (viewMode == ScopeView::dome ? "VECTORSCOPE  [POLAR]" : "VECTORSCOPE  [M/S]",
                juce::Rectangle<int> (scopeArea.getX() + PaneScale::px (scale, 4), scopeArea.getY() + PaneScale::px (scale, 2),
                                      scopeArea.getWidth(), PaneScale::px (scale, 12)),
                juce::Justification::centredLeft, true);

    // Only the M/S view has a scale. That scale is why scopeAndScaleArea adds a margin.
    if (viewMode != ScopeView::dome)
        LissajousPainter::paintScale (g, scopeArea, scale);
}

void VectorScopeComponent::paint (juce::Graphics& g)
{
    const bool scopeShown = scopeArea.getWidth() >= 1 && scopeArea.getHeight() >= 1;

    // The flat background is cheaper filled than copied; the scope's circles, lines and
    // labels are cached over the scope area and its margin only.
    const auto scopeAndScale = scopeAndScaleArea();

    {
        // Fills the pane outside the cached area. The save state brings back the clip that
        // excludeClipRegion narrows.
        juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (scopeAndScale);
        g.fillAll (juce::Colour (StereoColours::backgroundArgb));
    }

    const auto paintLayer = [this, scopeAndScale] (juce::Graphics& layer)
    {
        // paintBackdrop draws in pane coordinates, so the origin is shifted to put scopeAndScale's
        // top-left at the layer's corner.
        layer.setOrigin (-scopeAndScale.getPosition());
        paintBackdrop (layer);
    };

    if (scopeShown)
    {
        // At the display's own resolution the dots land on a copy of the cached
        // background, which then goes onto the pane in one copy; otherwise they are
        // composited over it.
        const auto& backdrop = background.update (g, scopeAndScale, paintLayer);

        // The condition tests for a physical pixel scale of 1 and for CachedLayer not drawing
        // directly. When both hold, the dots layer begins on the cached backdrop over the scope
        // area only. Otherwise the backdrop goes onto the pane first and the dots layer covers the
        // whole pane.
        if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f && ! CachedLayer::isDrawingDirectly())
        {
            dots.layer.begin (scopeAndScale, backdrop);
        }
        else
        {
            background.draw (g, scopeAndScale, paintLayer);
            dots.layer.begin (getLocalBounds());
        }

        if (viewMode == ScopeView::dome)
            DomePainter::paint (g, scopeArea, points, dots, scale);
        else
            lissajous.paint (g, scopeArea, points, dots);
    }
    else
    {
        background.draw (g, scopeAndScale, paintLayer);
    }

    // A part narrower or shorter than one pixel is skipped.
    const auto drawable = [] (juce::Rectangle<int> r) { return r.getWidth() >= 1 && r.getHeight() >= 1; };

    if (drawable (correlationStrip))
        StereoMetersPainter::paintCorrelationStrip (g, correlationStrip, readings, texts, scale);

    if (drawable (balanceRow))
        StereoMetersPainter::paintBalanceRow (g, balanceRow, readings, texts, scale);

    if (drawable (bandRow))
        StereoMetersPainter::paintBandRow (g, bandRow, readings, texts, scale);

    // The readouts belong to the M/S view only, as does the scale.
    if (! scopeArea.isEmpty() && viewMode != ScopeView::dome)
        StereoMetersPainter::paintReadouts (g, scopeArea, readings, texts, scale);
}
