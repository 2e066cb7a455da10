#include "SpectrumComponent.h"
#include "../paint/NumberText.h"

#include "MaskingRadar.h"
#include "ReferenceAnalysis.h"
#include "TranslationLens.h"
#include "../../plugin/StateValues.h"

namespace
{
    constexpr float minorGridHz[] = { 30, 40, 50, 60, 70, 80, 90, 200, 300, 400, 500, 600, 700, 800, 900,
                                      2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000 };
    constexpr float majorGridHz[] = { 100, 1000, 10000 };
    constexpr float frequencyLabelHz[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };
    constexpr const char* frequencyLabels[] = { "50", "100", "200", "500", "1k", "2k", "5k", "10k" };

    struct ButtonSetup
    {
        const char* text;
        const char* tooltip;
        bool toggles;
        bool visible;
        bool enabled;
    };

    constexpr const char* slotTooltip =
        "Select this reference slot. With 2+ references loaded, a min-max tolerance corridor is drawn around them";

    // In the order of SpectrumComponent::ButtonId.
    const ButtonSetup buttonSetups[] = {
        { "SNAP", "Capture the current average spectrum as the reference curve", false, true, true },
        { "LOAD", "Load a reference audio file (WAV/AIFF/FLAC/MP3) and use its average spectrum as the reference curve",
          false, true, true },
        { "REF", "Show / hide the reference curve overlay (green)", true, true, false },
        { "DELTA", "Tone match view: LIVE minus REF difference in dB. Flat at 0 = the live signal matches the reference tone",
          true, true, false },
        { "A", slotTooltip, false, false, true },
        { "B", slotTooltip, false, false, true },
        { "C", slotTooltip, false, false, true },
        { "D", slotTooltip, false, false, true },
        { "CLR", "Clear all reference slots and the corridor", false, false, true },
        { "MASK", "Masking Radar (beta): highlights frequency regions that are perceptually buried by louder neighbours "
                  "(intra-mix masking). Red = masked content; the callout names the dominant masker", true, true, true },
        { "LENS: OFF", "Translation Lens: re-weights the DISPLAYED analysis through an approximate playback-system "
                       "response (phone / earbuds / car / club PA). Shaded areas won't be reproduced by that system. "
                       "The audio itself is untouched", false, true, true },
    };

    float tiltAt (float tiltDbPerOct, double freqHz) noexcept
    {
        return tiltDbPerOct * (float) std::log2 (std::max (freqHz, 1.0) / (double) SpectrumComponent::tiltPivotHz);
    }
}

SpectrumComponent::SpectrumComponent (SpectrumAnalyzer& analyserToShow)
    : analyser (analyserToShow)
{
    setOpaque (true);
    setTooltip (tooltipText);

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const auto& setup = buttonSetups[i];
        auto button = std::make_unique<juce::TextButton> (setup.text);
        button->setTooltip (setup.tooltip);
        button->setClickingTogglesState (setup.toggles);
        button->setEnabled (setup.enabled);
        button->setBufferedToImage (true);   // the pane repaints 30 times a second; its buttons rarely change
        addChildComponent (*button);
        button->setVisible (setup.visible);
        buttons[i] = std::move (button);
    }

    getButton (snapButton).onClick = [this] { captureReference(); };
    getButton (lensButton).onClick = [this]
    {
        lensMode = TranslationLens::next (lensMode);
        rebuildLensCurve();
        notifyStateChanged();
    };
    getButton (loadButton).onClick = [this] { chooseReferenceFile(); };
    getButton (maskButton).onClick = [this]
    {
        maskEnabled = getButton (maskButton).getToggleState();
        notifyStateChanged();
    };
    getButton (refButton).onClick = [this]
    {
        showRef = getButton (refButton).getToggleState();
        notifyStateChanged();
    };
    getButton (deltaButton).onClick = [this]
    {
        delta = getButton (deltaButton).getToggleState();
        notifyStateChanged();
    };

    for (int slot = 0; slot < ReferenceSlots::maxSlots; ++slot)
        getButton ((ButtonId) (slotAButton + slot)).onClick = [this, slot]
        {
            if (! references.select (slot))
                return;

            showActiveReference();
            refreshSlotButtons();
            notifyStateChanged();
        };

    getButton (clearButton).onClick = [this]
    {
        references.clear();
        showActiveReference();
        showRef = delta = false;
        showReferenceFlags();
        refreshSlotButtons();
        notifyStateChanged();
    };

    startTimer (refreshMs);
}

SpectrumComponent::~SpectrumComponent()
{
    stopTimer();
}

//==============================================================================
double SpectrumComponent::gridFrequencyHz (int index) noexcept
{
    return DisplayGrid::frequencyHz (index);
}

std::vector<float> SpectrumComponent::resampleBinsToGrid (const std::vector<float>& bins, double sampleRate)
{
    return DisplayGrid::resampleBins (bins, sampleRate);
}

void SpectrumComponent::resampleBinsToGrid (const std::vector<float>& bins, double sampleRate, std::vector<float>& grid)
{
    DisplayGrid::resampleBins (bins, sampleRate, grid);
}

//==============================================================================
juce::Rectangle<int> SpectrumComponent::getPlotArea() const noexcept
{
    return { plotLeft, plotTop, std::max (getWidth() - 4, 26) - 26, std::max (getHeight() - 4, 14) - 14 };
}

float SpectrumComponent::frequencyToX (float freqHz) const noexcept
{
    return (float) plotLeft + std::log (freqHz / gridStartHz) / std::log (1000.0f) * (float) getPlotArea().getWidth();
}

float SpectrumComponent::xToFrequency (float x) const noexcept
{
    const int width = getPlotArea().getWidth();

    if (width <= 0)
        return gridStartHz;

    const float t = (x - (float) plotLeft) / (float) width;
    return t < 0.0f ? gridStartHz : gridStartHz * std::pow (1000.0f, std::min (t, 1.0f));
}

float SpectrumComponent::levelToY (float levelDb) const noexcept
{
    const auto plot = getPlotArea();
    const float y = (float) plotTop + (-levelDb / 100.0f) * (float) plot.getHeight();
    return juce::jlimit ((float) plotTop, (float) plot.getBottom(), y);
}

void SpectrumComponent::updateGridGeometry() const noexcept
{
    // Each grid point's x and tilt depend only on the plot's width and the tilt setting.
    const int plotWidth = getPlotArea().getWidth();

    if (gridGeometryWidth == plotWidth && gridGeometryTilt == tiltDbPerOct)
        return;

    for (int i = 0; i < gridSize; ++i)
    {
        const double freqHz = std::min (gridFrequencyHz (i), (double) maxDisplayHz);
        gridX[(size_t) i] = frequencyToX ((float) freqHz);
        gridTiltDb[(size_t) i] = tiltAt (tiltDbPerOct, freqHz);
    }

    gridGeometryWidth = plotWidth;
    gridGeometryTilt = tiltDbPerOct;
}

float SpectrumComponent::gridPointX (int index) const noexcept
{
    updateGridGeometry();
    return index >= 0 && index < gridSize ? gridX[(size_t) index]
                                          : frequencyToX ((float) std::min (gridFrequencyHz (index), (double) maxDisplayHz));
}

float SpectrumComponent::displayedLevel (float gridDb, int index) const noexcept
{
    updateGridGeometry();
    const float tiltDb = index >= 0 && index < gridSize ? gridTiltDb[(size_t) index]
                                                        : tiltAt (tiltDbPerOct, std::min (gridFrequencyHz (index), (double) maxDisplayHz));
    const float lens = index < (int) lensCurve.size() ? lensCurve[(size_t) index] : 0.0f;
    return std::min (gridDb + tiltDb + lens, 0.0f);
}

float SpectrumComponent::dbAtFrequency (float freqHz) const
{
    const auto live = frozen ? std::vector<float>() : resampleBinsToGrid (magnitudesDb, analyser.sampleRate.load());
    const auto& grid = frozen ? frozenGrid : live;

    if (grid.empty())
        return SpectrumAnalyzer::floorDb;

    const int count = (int) grid.size();
    const double q = std::log2 (std::max ((double) freqHz, (double) gridStartHz) / gridStartHz) * gridPointsPerOctave;
    const int k = juce::jlimit (0, count - 1, (int) std::floor (q));
    const int next = std::min (k + 1, count - 1);
    const double fraction = juce::jlimit (0.0, 1.0, q - k);
    const double level = grid[(size_t) k] + (grid[(size_t) next] - grid[(size_t) k]) * fraction;
    return std::min ((float) level + tiltAt (tiltDbPerOct, (double) freqHz), 0.0f);
}

std::vector<SpectrumComponent::CurvePoint> SpectrumComponent::sampleSpectrum (const std::vector<float>& bins) const
{
    const auto grid = resampleBinsToGrid (bins, analyser.sampleRate.load());
    std::vector<CurvePoint> points;
    points.reserve (grid.size());

    for (int i = 0; i < (int) grid.size(); ++i)
    {
        const auto freqHz = (float) std::min (gridFrequencyHz (i), (double) maxDisplayHz);
        points.push_back ({ gridPointX (i), freqHz, displayedLevel (grid[(size_t) i], i) });
    }

    return points;
}

std::vector<juce::Point<float>> SpectrumComponent::screenPointsOf (const std::vector<float>& grid) const
{
    std::vector<juce::Point<float>> points;
    screenPointsOf (grid, points);
    return points;
}

void SpectrumComponent::screenPointsOf (const std::vector<float>& grid, std::vector<juce::Point<float>>& points) const
{
    points.clear();
    points.reserve (grid.size());

    for (int i = 0; i < (int) grid.size(); ++i)
        points.emplace_back (gridPointX (i), levelToY (displayedLevel (grid[(size_t) i], i)));
}

juce::Path SpectrumComponent::pathThrough (const std::vector<juce::Point<float>>& points, bool closed) const
{
    juce::Path path;
    pathThrough (points, closed, path);
    return path;
}

void SpectrumComponent::pathThrough (const std::vector<juce::Point<float>>& points, bool closed, juce::Path& path) const
{
    path.clear();

    if (points.empty())
        return;

    path.preallocateSpace (5 * (int) points.size() + 20);
    path.startNewSubPath (points.front());

    // Quadratic segments through the midpoints: a smooth curve that touches every point's neighbourhood.
    for (size_t k = 1; k + 1 < points.size(); ++k)
        path.quadraticTo (points[k], (points[k] + points[k + 1]) * 0.5f);

    path.lineTo (points.back());

    if (closed)
    {
        const auto plot = getPlotArea();
        path.lineTo ((float) plot.getRight(), (float) plot.getBottom());
        path.lineTo ((float) plotLeft, (float) plot.getBottom());
        path.closeSubPath();
    }
}

juce::Path SpectrumComponent::buildGridPath (const std::vector<float>& grid, bool closed) const
{
    return pathThrough (screenPointsOf (grid), closed);
}

juce::Path SpectrumComponent::buildSpectrumPath (const std::vector<float>& bins, bool closed) const
{
    return buildGridPath (resampleBinsToGrid (bins, analyser.sampleRate.load()), closed);
}

std::vector<SpectrumComponent::DetectedPeak> SpectrumComponent::findDisplayPeaks() const
{
    const auto points = sampleSpectrum (peakHoldDb.empty() ? magnitudesDb : peakHoldDb);
    std::vector<float> levels, xs;
    levels.reserve (points.size());
    xs.reserve (points.size());

    for (const auto& point : points)
    {
        levels.push_back (point.levelDb);
        xs.push_back (point.x);
    }

    std::vector<DetectedPeak> peaks;

    for (const int k : SpectrumMeasurements::pickPeaks (levels, xs, tagFloorDb, tagNeighbourhood, tagSpacingPx, maxTags))
    {
        const auto& point = points[(size_t) k];
        peaks.push_back ({ point.x, levelToY (point.levelDb), point.freqHz, point.levelDb });
    }

    return peaks;
}

//==============================================================================
std::vector<SpectrumComponent::MaskBand> SpectrumComponent::computeBarkBands() const
{
    return computeBarkBands (magnitudesDb, analyser.sampleRate.load());
}

std::vector<SpectrumComponent::MaskBand> SpectrumComponent::computeBarkBands (const std::vector<float>& bins, double sampleRate)
{
    return SpectrumMeasurements::criticalBands (bins, sampleRate);
}

float SpectrumComponent::measureTiltDbPerOct (const std::vector<float>& bins, double sampleRate)
{
    return SpectrumMeasurements::tiltDbPerOct (bins, sampleRate);
}

float SpectrumComponent::measureSharpness (const std::vector<float>& bins, double sampleRate)
{
    return SpectrumMeasurements::sharpness (bins, sampleRate);
}

//==============================================================================
juce::String SpectrumComponent::tagLabel (float freqHz)
{
    return freqHz < 1000.0f ? juce::String ((int) freqHz) + " Hz" : fixedText (freqHz / 1000.0f, 1) + " kHz";
}

juce::String SpectrumComponent::hoverLabel (float freqHz)
{
    return freqHz < 1000.0f ? juce::String ((int) freqHz) + " Hz" : fixedText (freqHz / 1000.0f, 2) + " kHz";
}

juce::String SpectrumComponent::speedName (int mode)
{
    switch (mode)
    {
        case 0:  return "FAST";
        case 1:  return "MED";
        case 2:  return "SLOW";
        default: return {};
    }
}

//==============================================================================
void SpectrumComponent::timerCallback()
{
    if (! analyser.newFrame.load())
        return;

    analyser.getMagnitudesDb (magnitudesDb);

    // The balance readings change only with the bins, not with each repaint.
    const double sampleRate = analyser.sampleRate.load();
    tiltReadingDbPerOct = measureTiltDbPerOct (magnitudesDb, sampleRate);
    sharpnessReading = measureSharpness (magnitudesDb, sampleRate);

    if (showPeakHold)
        analyser.getPeakHoldDb (peakHoldDb);

    // A frame that moves no curve by a quarter of a pixel and no readout by a digit
    // since the last repaint (a steady tone, a held note) shows nothing new.
    const float visibleDb = 0.25f * -SpectrumAnalyzer::floorDb / (float) std::max (getPlotArea().getHeight(), 1);
    const auto readings = std::make_pair (juce::roundToInt (10.0f * tiltReadingDbPerOct), juce::roundToInt (10.0f * sharpnessReading));

    if (binsMoved (shownMagnitudesDb, magnitudesDb, visibleDb) || binsMoved (shownPeakHoldDb, peakHoldDb, visibleDb)
        || readings != shownReadings)
    {
        shownMagnitudesDb = magnitudesDb;
        shownPeakHoldDb = peakHoldDb;
        shownReadings = readings;
        repaint();
    }
}

bool SpectrumComponent::binsMoved (const std::vector<float>& before, const std::vector<float>& after, float thresholdDb) noexcept
{
    if (before.size() != after.size())
        return true;

    for (size_t i = 0; i < after.size(); ++i)
        if (! (std::abs (after[i] - before[i]) < thresholdDb) && before[i] != after[i])
            return true;

    return false;
}

void SpectrumComponent::resized()
{
    const int left = 4;
    const int right = getWidth() - 4;

    // Each row fills from the right; a narrow pane squeezes the leftmost buttons first.
    const auto layRow = [left] (int x, int y, int height, std::initializer_list<std::pair<ButtonId, int>> items,
                                std::initializer_list<int> gaps, auto& allButtons)
    {
        auto gap = gaps.begin();

        for (const auto& [id, width] : items)
        {
            const int taken = std::min (width, std::max (x - left, 0));
            x -= taken;
            allButtons[(size_t) id]->setBounds (x, y, taken, height);

            if (gap != gaps.end())
                x -= std::min (*gap++, std::max (x - left, 0));
        }
    };

    layRow (right, 2, std::max (std::min (15, getHeight() - 4), 0),
            { { deltaButton, 40 }, { refButton, 32 }, { loadButton, 38 }, { snapButton, 38 } }, { 4, 4, 4 }, buttons);
    layRow (right, 19, std::max (std::min (13, getHeight() - 21), 0),
            { { clearButton, 28 }, { slotDButton, 18 }, { slotCButton, 18 }, { slotBButton, 18 }, { slotAButton, 18 },
              { lensButton, 74 }, { maskButton, 40 } },
            { 4, 3, 3, 3, 3, 3 }, buttons);
}

void SpectrumComponent::mouseMove (const juce::MouseEvent& event)
{
    mousePos = event.position;
    const auto plot = getPlotArea();
    mouseInPlot = mousePos.x >= (float) plotLeft && mousePos.y >= (float) plotTop
               && mousePos.x < (float) plot.getRight() && mousePos.y < (float) plot.getBottom();
    repaint();
}

void SpectrumComponent::mouseExit (const juce::MouseEvent&)
{
    mouseInPlot = false;
    repaint();
}

void SpectrumComponent::mouseDown (const juce::MouseEvent& event)
{
    // Shift+click places the measurement cursors.
    if (event.mods.isShiftDown())
    {
        cursors.place (xToFrequency (event.position.x));
        repaint();
        return;
    }

    cycleAveraging();
}

void SpectrumComponent::notifyStateChanged()
{
    if (onStateChanged)
        onStateChanged();

    repaint();
}

void SpectrumComponent::showActiveReference()
{
    const auto* active = references.getActive();
    refCurve = active != nullptr ? active->data : std::vector<float>();
    refName = active != nullptr ? active->name : juce::String();
}

void SpectrumComponent::showReferenceFlags()
{
    const bool any = ! references.slots.empty();
    getButton (refButton).setEnabled (any);
    getButton (deltaButton).setEnabled (any);
    getButton (refButton).setToggleState (showRef, juce::dontSendNotification);
    getButton (deltaButton).setToggleState (delta, juce::dontSendNotification);
}

void SpectrumComponent::setReference (std::vector<float> grid, const juce::String& name)
{
    references.add (std::move (grid), name);
    showActiveReference();
    showRef = true;
    showReferenceFlags();
    refreshSlotButtons();
    notifyStateChanged();
}

void SpectrumComponent::refreshSlotButtons()
{
    const int count = (int) references.slots.size();
    const char* const letters[] = { "A", "B", "C", "D" };

    for (int i = 0; i < ReferenceSlots::maxSlots; ++i)
    {
        auto& button = getButton ((ButtonId) (slotAButton + i));
        button.setVisible (i < count);
        button.setToggleState (references.activeRef == i, juce::dontSendNotification);

        if (i < count)
            button.setTooltip ("Reference " + juce::String (letters[i]) + ": " + references.slots[(size_t) i].name);
    }

    getButton (clearButton).setVisible (count > 0);
}

juce::ValueTree SpectrumComponent::getStateTree() const
{
    juce::ValueTree tree ("Spectrum");
    tree.setProperty ("avg", analyser.averagingMode.load(), nullptr);
    tree.setProperty ("hold", (double) analyser.peakHoldSeconds.load(), nullptr);
    tree.setProperty ("lens", lensMode, nullptr);
    tree.setProperty ("mask", maskEnabled, nullptr);
    tree.setProperty ("showRef", showRef, nullptr);
    tree.setProperty ("delta", delta, nullptr);
    tree.setProperty ("showPeakHold", showPeakHold, nullptr);
    tree.setProperty ("activeRef", references.activeRef, nullptr);
    tree.appendChild (references.toTree(), nullptr);
    return tree;
}

void SpectrumComponent::applyStateTree (const juce::ValueTree& state)
{
    const int averaging = StateValues::toInt (state.getProperty ("avg"), 1);
    analyser.averagingMode.store (averaging);
    analyser.setAveragingMode (averaging);   // coefficients too, for modes 0 ... 2 only

    analyser.peakHoldSeconds.store (juce::jlimit (0.5f, 30.0f, StateValues::toFloat (state.getProperty ("hold"), 3.0f)));

    lensMode = StateValues::toInt (state.getProperty ("lens"), 0);
    rebuildLensCurve();

    maskEnabled = (bool) state.getProperty ("mask", false);
    getButton (maskButton).setToggleState (maskEnabled, juce::dontSendNotification);

    showPeakHold = (bool) state.getProperty ("showPeakHold", true);

    references.restoreFromTree (state.getChildWithName ("refs"));
    references.activeRef = StateValues::toInt (state.getProperty ("activeRef"), -1);
    showActiveReference();

    const bool any = ! references.slots.empty();
    showRef = any && (bool) state.getProperty ("showRef", false);
    delta = any && (bool) state.getProperty ("delta", false);
    showReferenceFlags();

    references.updateCorridor();
    refreshSlotButtons();
    repaint();
}

void SpectrumComponent::cycleAveraging()
{
    analyser.cycleAveragingMode();
    analyser.resetPeakHold();
    notifyStateChanged();
}

//==============================================================================
void SpectrumComponent::paint (juce::Graphics& g)
{
    const bool liveCurve = ! frozen && ! isToneMatchShown() && ! magnitudesDb.empty();

    // The live curve's raster brings the background under it along.
    if (! liveCurve)
        paintBackgroundAndScales (g);

    if (frozen)
    {
        paintFrozen (g);
    }
    else
    {
        // The tone-match view replaces the live curve and its overlays; when it has no
        // live grid to compare it says so and the normal overlays follow.
        bool overlays = false;

        if (isToneMatchShown())
            overlays = ! paintToneMatch (g);
        else if (magnitudesDb.empty())
            writeMessage (g, waitingText);
        else
        {
            paintLiveSpectrum (g);
            overlays = true;
        }

        if (overlays)
        {
            if (showRef && ! refCurve.empty())
                paintReferenceOverlay (g);

            paintPeakTags (g);

            if (lensMode != 0 && ! lensCurve.empty())
                paintLens (g);

            if (maskEnabled)
                paintMasking (g);
        }
    }

    paintCursors (g);
    paintHeader (g);

    if (! frozen && ! magnitudesDb.empty())
        paintBalanceLine (g);

    if (mouseInPlot)
        paintHoverReadout (g);
}

void SpectrumComponent::paintBackgroundAndScales (juce::Graphics& g)
{
    // The plot's fills and 1 px grid lines are cheaper drawn than copied; the scales'
    // glyphs are cached, in two strips that do not overlap.
    paintBackground (g);
    const auto plot = getPlotArea();
    const juce::Rectangle<int> scaleStrips[] = { { 0, 0, plotLeft, plot.getBottom() + 1 },
                                                 { 0, plot.getBottom() + 1, getWidth(), getHeight() - plot.getBottom() - 1 } };

    for (size_t i = 0; i < std::size (scaleStrips); ++i)
    {
        const auto strip = scaleStrips[i].getIntersection (getLocalBounds());
        scaleLayers[i].draw (g, strip, [this, strip] (juce::Graphics& layer)
        {
            layer.setOrigin (-strip.getPosition());
            paintAxisLabels (layer);
        });
    }
}

void SpectrumComponent::paintBackground (juce::Graphics& g) const
{
    const auto plot = getPlotArea();
    const int plotBottom = plot.getBottom();

    g.fillAll (juce::Colour (backgroundArgb));

    // The plot's vertical gradient spans a dozen shades: filled as runs of rows of one
    // shade, it costs a fraction of a gradient fill.
    const juce::ColourGradient gradient (juce::Colour (plotTopArgb), (float) plotLeft, (float) plotTop,
                                         juce::Colour (plotBottomArgb), (float) plotLeft, (float) plotBottom, false);

    for (int row = plot.getY(); row < plotBottom;)
    {
        const auto shadeAt = [&] (int y) { return gradient.getColourAtPosition (((double) y + 0.5 - plotTop) / std::max (plot.getHeight(), 1)); };
        const auto shade = shadeAt (row);
        int end = row + 1;

        while (end < plotBottom && shadeAt (end) == shade)
            ++end;

        g.setColour (shade);
        g.fillRect (plot.getX(), row, plot.getWidth(), end - row);
        row = end;
    }

    if (plot.getHeight() >= 1)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0D));
        for (float freqHz : minorGridHz)
            g.fillRect ((int) frequencyToX (freqHz), plotTop, 1, plot.getHeight());

        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1F));
        for (float freqHz : majorGridHz)
            g.fillRect ((int) frequencyToX (freqHz), plotTop, 1, plot.getHeight());
    }

    if (plot.getWidth() >= 1)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        for (int k = 0; k <= 5; ++k)
            g.fillRect (plotLeft, (int) ((float) plotTop + 0.2f * (float) k * (float) plot.getHeight()), plot.getWidth(), 1);
    }
}

void SpectrumComponent::writeMessage (juce::Graphics& g, const char* text) const
{
    g.setColour (juce::Colour (textArgb));
    g.setFont (12.0f);
    g.drawText (text, getPlotArea(), juce::Justification::centred, true);
}

void SpectrumComponent::paintFrozen (juce::Graphics& g) const
{
    if (frozenGrid.empty())
    {
        writeMessage (g, nothingRecordedText);
        return;
    }

    const auto plot = getPlotArea();
    const juce::Colour colour (frozenArgb);
    const auto points = screenPointsOf (frozenGrid);

    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x80), (float) plotLeft, (float) plotTop,
                                             colour.withAlpha ((juce::uint8) 0x14), (float) plotLeft, (float) plot.getBottom(), false));
    g.fillPath (pathThrough (points, true));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xD9));
    g.strokePath (pathThrough (points, false), juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void SpectrumComponent::flattenCurve (const std::vector<juce::Point<float>>& points)
{
    pathThrough (points, false, livePath);
    flatPoints.clear();

    for (juce::PathFlatteningIterator it (livePath); it.next();)
    {
        if (flatPoints.empty())
            flatPoints.emplace_back (it.x1, it.y1);

        flatPoints.emplace_back (it.x2, it.y2);
    }

    CurveColumns::decimateToColumns (flatPoints);
}

void SpectrumComponent::prepareLiveRaster (juce::Rectangle<int> area, float scale)
{
    const bool resized = liveRaster.setSize (juce::roundToInt ((float) area.getWidth() * scale),
                                             juce::roundToInt ((float) area.getHeight() * scale));

    if (! resized && area == liveRasterArea && scale == liveRasterScale)
        return;

    liveRasterArea = area;
    liveRasterScale = scale;

    // The backdrop: what the pane paints under the curve there.
    {
        juce::Graphics layer (liveRaster.getBackdrop());
        layer.addTransform (juce::AffineTransform::scale (scale));
        layer.setOrigin (-area.getPosition());
        paintBackground (layer);
        paintAxisLabels (layer);
    }

    const auto plot = getPlotArea();
    const juce::Colour colour (spectrumArgb);
    const juce::ColourGradient fill (colour.withAlpha ((juce::uint8) 0xA6), 0.0f, (float) plotTop,
                                     colour.withAlpha ((juce::uint8) 0x26), 0.0f, (float) plot.getBottom(), false);
    liveFillRows.resize ((size_t) liveRaster.getFrame().getHeight());

    for (size_t row = 0; row < liveFillRows.size(); ++row)
    {
        const double y = (double) area.getY() + ((double) row + 0.5) / scale;
        liveFillRows[row] = fill.getColourAtPosition ((y - plotTop) / std::max (plot.getHeight(), 1)).getPixelARGB();
    }
}

void SpectrumComponent::rasterColumnsOf (const std::vector<float>& bins)
{
    resampleBinsToGrid (bins, analyser.sampleRate.load(), liveGrid);
    screenPointsOf (liveGrid, livePoints);
    flattenCurve (livePoints);

    const auto origin = liveRasterArea.getPosition().toFloat();
    const auto toRaster = [&] (juce::Point<float> p) { return (p - origin) * liveRasterScale; };

    rasterColumns.reset (0, liveRaster.getFrame().getWidth());

    for (size_t i = 1; i < flatPoints.size(); ++i)
        rasterColumns.addSegment (toRaster (flatPoints[i - 1]), toRaster (flatPoints[i]));
}

void SpectrumComponent::paintLiveSpectrum (juce::Graphics& g)
{
    // The glow reaches 4.5 px past the curve, which may run along the plot's edges.
    const auto plot = getPlotArea();
    const auto area = plot.expanded (6).getIntersection (getLocalBounds());

    {
        juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion (area);
        paintBackgroundAndScales (g);
    }

    if (area.isEmpty())
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    prepareLiveRaster (area, scale);
    liveRaster.begin();

    // One resampling and one flattening of the smoothed curve serve the fill, the glow
    // and the line.
    rasterColumnsOf (magnitudesDb);

    const juce::Colour colour (spectrumArgb);
    liveRaster.fillUnder (rasterColumns, (float) (plot.getBottom() - area.getY()) * scale, liveFillRows);

    // The glow: three soft widths (9, 6.5 and 4 px), the narrower the stronger.
    const CurveRaster::GlowBand glow[] = { { 4.5f * scale, 0x0D }, { 3.25f * scale, 0x1A }, { 2.0f * scale, 0x26 } };
    liveRaster.fillGlow (rasterColumns, colour, glow, (int) std::size (glow));

    liveRaster.strokeLine (rasterColumns, 1.5f * scale, juce::Colour (lineArgb));

    if (showPeakHold && ! peakHoldDb.empty())
    {
        rasterColumnsOf (peakHoldDb);
        liveRaster.strokeLine (rasterColumns, 1.0f * scale, juce::Colour (peakHoldArgb));
    }

    CachedLayer::drawOver (g, liveRaster.getFrame(), area);
}

juce::Rectangle<float> SpectrumComponent::placeTag (juce::Point<float> peak, juce::Rectangle<float> plot,
                                                   const juce::Rectangle<float>* keepClear, int numKeepClear) noexcept
{
    juce::Rectangle<float> box (std::max (plot.getX(), std::min (peak.x - 24.0f, plot.getRight() - 48.0f)),
                                std::max (peak.y - 22.0f, plot.getY()), 48.0f, 14.0f);

    // Each move goes downwards past one rectangle, so this ends within numKeepClear rounds.
    for (bool moved = true; moved;)
    {
        moved = false;

        for (int i = 0; i < numKeepClear; ++i)
            if (box.intersects (keepClear[i]))
            {
                box.setY (keepClear[i].getBottom() + 2.0f);
                moved = true;
            }
    }

    return box;
}

void SpectrumComponent::paintPeakTags (juce::Graphics& g) const
{
    // The buttons, and the TILT / SHARP line where it is drawn (its text's extent).
    std::array<juce::Rectangle<float>, numButtons + 1> keepClear;
    int numKeepClear = 0;

    for (const auto& button : buttons)
        if (button->isVisible() && ! button->getBounds().isEmpty())
            keepClear[(size_t) numKeepClear++] = button->getBounds().toFloat();

    if (! frozen && ! magnitudesDb.empty())
    {
        const auto line = balanceLineArea().toFloat();
        const float textWidth = std::min (juce::Font (9.0f).getStringWidthFloat (balanceText()), line.getWidth());
        keepClear[(size_t) numKeepClear++] = line.withTrimmedLeft (line.getWidth() - textWidth);
    }

    const auto plot = getPlotArea().toFloat();

    for (const auto& peak : findDisplayPeaks())
    {
        const auto box = placeTag ({ peak.x, peak.y }, plot, keepClear.data(), numKeepClear);

        g.setColour (juce::Colour (tagArgb));
        g.fillRoundedRectangle (box, 3.0f);

        // The pointer leaves the box on the peak's side: down to it, or up when the box had to go below it.
        juce::Path pointer;
        if (peak.y >= box.getBottom())
            pointer.addTriangle (peak.x - 3.0f, box.getBottom(), peak.x + 3.0f, box.getBottom(), peak.x, std::min (peak.y, box.getBottom() + 5.0f));
        else
            pointer.addTriangle (peak.x - 3.0f, box.getY(), peak.x + 3.0f, box.getY(), peak.x, std::max (peak.y, box.getY() - 5.0f));
        g.fillPath (pointer);

        texts.draw (g, tagLabel (peak.freqHz), box.toNearestInt(), juce::Font (9.0f, juce::Font::bold), juce::Colour (tagTextArgb),
                    juce::Justification::centred);
    }
}

void SpectrumComponent::paintAxisLabels (juce::Graphics& g) const
{
    const int plotHeight = getPlotArea().getHeight();

    g.setColour (juce::Colour (textArgb));
    g.setFont (9.0f);

    for (size_t i = 0; i < std::size (frequencyLabelHz); ++i)
        g.drawText (frequencyLabels[i], juce::Rectangle<int> ((int) frequencyToX (frequencyLabelHz[i]) - 15, plotHeight + 3, 30, 12),
                    juce::Justification::centred, true);

    for (int k = 1; k <= 4; ++k)
        g.drawText (juce::String (-20 * k), juce::Rectangle<int> (2, (int) ((float) plotTop + 0.2f * (float) k * (float) plotHeight) - 6, 24, 12),
                    juce::Justification::centredRight, true);
}

void SpectrumComponent::paintHeader (juce::Graphics& g) const
{
    texts.draw (g, isToneMatchShown() ? juce::String (toneMatchHeader) : "SPECTRUM  [" + speedName (analyser.averagingMode.load()) + "]",
                juce::Rectangle<int> (32, 4, 160, 12), juce::Font (10.0f), juce::Colour (textArgb), juce::Justification::centredLeft);

    if (! refCurve.empty() && (showRef || isToneMatchShown()))
        texts.draw (g, "REF: " + refName, juce::Rectangle<int> (32, 17, 200, 11), juce::Font (9.0f),
                    juce::Colour (referenceArgb).withAlpha ((juce::uint8) 0xE6), juce::Justification::centredLeft);
}

juce::Point<float> SpectrumComponent::gridPoint (int index, float levelDb) const noexcept
{
    return { gridPointX (index), levelToY (levelDb) };
}

void SpectrumComponent::paintReferenceOverlay (juce::Graphics& g) const
{
    const auto& lows = references.corridorMin;
    const auto& highs = references.corridorMax;
    const juce::Colour colour (referenceArgb);

    if (! lows.empty() && lows.size() == highs.size())
    {
        juce::Path corridor;
        const int n = (int) highs.size();
        corridor.startNewSubPath (gridPoint (0, displayedLevel (highs[0], 0)));

        for (int i = 1; i < n; ++i)
            corridor.lineTo (gridPoint (i, displayedLevel (highs[(size_t) i], i)));

        for (int i = n - 1; i >= 0; --i)
            corridor.lineTo (gridPoint (i, displayedLevel (lows[(size_t) i], i)));

        corridor.closeSubPath();
        g.setColour (colour.withAlpha ((juce::uint8) 0x1F));
        g.fillPath (corridor);
    }

    g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
    g.strokePath (buildGridPath (refCurve, false), juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

bool SpectrumComponent::paintToneMatch (juce::Graphics& g) const
{
    const auto live = resampleBinsToGrid (magnitudesDb, analyser.sampleRate.load());

    if (live.empty() || live.size() != refCurve.size())
    {
        writeMessage (g, waitingText);
        return false;
    }

    const auto plot = getPlotArea();
    const float height = (float) plot.getHeight();
    const float pixelsPerDb = height / 2.0f / ReferenceSlots::toneMatchRangeDb;
    const float mid = (float) plotTop + height / 2.0f;
    const auto y = [&] (float differenceDb) { return ReferenceSlots::toneMatchY (differenceDb, mid, pixelsPerDb); };

    if (plot.getWidth() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        g.fillRect (plotLeft, (int) mid, plot.getWidth(), 1);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));

        for (const float db : { 6.0f, -6.0f, 12.0f, -12.0f })
            g.fillRect (plotLeft, (int) (mid - db * pixelsPerDb), plot.getWidth(), 1);
    }

    g.setColour (juce::Colour (textArgb).withAlpha ((juce::uint8) 0x99));
    g.setFont (9.0f);

    for (const auto& [db, label] : { std::pair<float, const char*> { 6.0f, "+6" }, { -6.0f, "-6" }, { 12.0f, "+12" }, { -12.0f, "-12" } })
        g.drawText (label, juce::Rectangle<int> (plot.getRight() - 22, (int) (mid - db * pixelsPerDb) - 6, 20, 12),
                    juce::Justification::centredRight, false);

    const int n = (int) refCurve.size();
    const auto& lows = references.corridorMin;
    const auto& highs = references.corridorMax;

    if (! lows.empty() && (int) lows.size() == n && (int) highs.size() == n)
    {
        juce::Path corridor;
        corridor.startNewSubPath (gridPoint (0, 0.0f).withY (y (highs[0] - refCurve[0])));

        for (int i = 1; i < n; ++i)
            corridor.lineTo (gridPoint (i, 0.0f).withY (y (highs[(size_t) i] - refCurve[(size_t) i])));

        for (int i = n - 1; i >= 0; --i)
            corridor.lineTo (gridPoint (i, 0.0f).withY (y (lows[(size_t) i] - refCurve[(size_t) i])));

        corridor.closeSubPath();
        g.setColour (juce::Colour (referenceArgb).withAlpha ((juce::uint8) 0x1F));
        g.fillPath (corridor);
    }

    std::vector<juce::Point<float>> points ((size_t) n);
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = gridPoint (i, 0.0f).withY (y (live[(size_t) i] - refCurve[(size_t) i]));

    juce::Path curve;
    curve.startNewSubPath (points[0]);

    for (int i = 1; i < n - 1; ++i)
        curve.quadraticTo (points[(size_t) i], (points[(size_t) i] + points[(size_t) i + 1]) * 0.5f);

    if (n > 1)
        curve.lineTo (points[(size_t) n - 1]);

    auto area = curve;
    area.lineTo ((float) plot.getRight(), mid);
    area.lineTo ((float) plotLeft, mid);
    area.closeSubPath();

    const juce::Colour colour (deltaArgb);
    g.setColour (colour.withAlpha ((juce::uint8) 0x33));
    g.fillPath (area);
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    return true;
}

void SpectrumComponent::rebuildLensCurve()
{
    lensCurve = TranslationLens::curveFor (lensMode);
    setButtonTextIfChanged (getButton (lensButton), "LENS: " + TranslationLens::name (lensMode));
}

void SpectrumComponent::setButtonTextIfChanged (juce::TextButton& button, const juce::String& text)
{
    if (button.getButtonText() != text)
        button.setButtonText (text);
}

void SpectrumComponent::paintLens (juce::Graphics& g) const
{
    const auto plot = getPlotArea();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));

    for (const auto& run : TranslationLens::shadedRuns (lensCurve))
    {
        const float x0 = gridPointX (run.first);
        const float x1 = gridPointX (run.last);
        g.fillRect (juce::Rectangle<float> (x0, (float) plotTop, std::max (x1 - x0, 1.0f), (float) plot.getHeight()));
    }

    g.setColour (juce::Colour (0xFFE8A33D));
    g.setFont (9.0f);
    g.drawText ("LENS: " + TranslationLens::name (lensMode) + "  (approx.)",
                juce::Rectangle<int> (32, (int) ((float) plot.getHeight() + 2.0f) - 14, 160, 12), juce::Justification::centredLeft, true);
}

void SpectrumComponent::paintMasking (juce::Graphics& g) const
{
    const auto plot = getPlotArea();
    const auto regions = MaskingRadar::findRegions (computeBarkBands());
    const int bottom = (int) ((float) plot.getHeight() + 2.0f);

    if (regions.empty())
    {
        g.setColour (juce::Colour (0xFFE8A33D));
        g.setFont (9.0f);
        g.drawText (MaskingRadar::noMaskingText, juce::Rectangle<int> (32, bottom - 14, 260, 12), juce::Justification::centredLeft, true);
        return;
    }

    for (const auto& region : regions)
    {
        const float x0 = frequencyToX (region.lo);
        const float x1 = frequencyToX (region.hi);
        g.setColour (juce::Colour (0xFFD23B2E).withAlpha (MaskingRadar::shadingAlpha (region.margin)));
        g.fillRect (juce::Rectangle<float> (x0, (float) plotTop, std::max (x1 - x0, 1.0f), (float) plot.getHeight()));
    }

    const auto box = juce::Rectangle<int> (32, bottom - 15, 250, 13);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (box.toFloat(), 2.0f);
    g.setColour (juce::Colour (0xFFFF8A80));
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText (MaskingRadar::callout (*MaskingRadar::worst (regions)), box, juce::Justification::centredLeft, true);
}

void SpectrumComponent::paintCursor (juce::Graphics& g, const MeasurementCursors::Cursor& marker, const char* letter) const
{
    if (! marker.active)
        return;

    const auto plot = getPlotArea();
    const float x = frequencyToX (marker.freqHz);
    const float y = (float) plotTop + (0.0f - dbAtFrequency (marker.freqHz)) / 100.0f * (float) plot.getHeight();

    if (plot.getHeight() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        g.fillRect ((int) x, plot.getY(), 1, plot.getHeight());
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawText (MeasurementCursors::label (letter, marker.freqHz), juce::Rectangle<int> ((int) x - 40, plot.getY() + 14, 80, 12),
                juce::Justification::centred, false);
}

void SpectrumComponent::paintCursors (juce::Graphics& g) const
{
    paintCursor (g, cursors.a, "A");
    paintCursor (g, cursors.b, "B");

    if (! cursors.bothActive())
        return;

    const auto plot = getPlotArea().toFloat();
    const juce::Rectangle<float> box (plot.getX() + plot.getWidth() / 2.0f - 110.0f, plot.getY() + 2.0f, 220.0f, 14.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xA6));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (MeasurementCursors::readout (cursors.a.freqHz, dbAtFrequency (cursors.a.freqHz), cursors.b.freqHz,
                                             dbAtFrequency (cursors.b.freqHz)),
                box.toNearestInt(), juce::Justification::centred, false);
}

void SpectrumComponent::captureReference()
{
    if (! analyser.newFrame.load())
        return;

    std::vector<double> powerSums;
    const auto frames = analyser.copyPowerSum (powerSums);
    auto grid = resampleBinsToGrid (ReferenceAnalysis::levelsFromPowerSums (powerSums, frames), analyser.sampleRate.load());

    if (! grid.empty())
        setReference (std::move (grid), "SNAPSHOT");
}

void SpectrumComponent::chooseReferenceFile()
{
    referenceChooser = std::make_unique<juce::FileChooser> ("Choose a reference audio file",
                                                            juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                            referenceFilePatterns);

    referenceChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                   [safeThis = juce::Component::SafePointer<SpectrumComponent> (this)] (const juce::FileChooser& chooser)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->loadReference (chooser.getResult());
                                   });
}

bool SpectrumComponent::loadReference (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    auto& load = getButton (loadButton);
    load.setButtonText ("...");
    load.setEnabled (false);

    // The analysis owns everything it uses; it reaches the pane only through one message,
    // which checks that the pane still exists.
    juce::Thread::launch ([safeThis = juce::Component::SafePointer<SpectrumComponent> (this), file]
    {
        auto result = ReferenceAnalysis::analyseFile (file);

        juce::MessageManager::callAsync ([safeThis, result = std::move (result)]() mutable
        {
            if (safeThis != nullptr)
                safeThis->finishLoadingReference (std::move (result.grid), result.name);
        });
    });

    return true;
}

void SpectrumComponent::finishLoadingReference (std::vector<float> grid, const juce::String& name)
{
    auto& load = getButton (loadButton);
    load.setButtonText ("LOAD");
    load.setEnabled (true);

    if (! grid.empty())
        setReference (std::move (grid), name);
}

juce::String SpectrumComponent::balanceText() const
{
    return "TILT " + fixedText (tiltReadingDbPerOct, 1) + " dB/oct   SHARP " + fixedText (sharpnessReading, 1) + " (approx)";
}

juce::Rectangle<int> SpectrumComponent::balanceLineArea() const noexcept
{
    return { std::max (getWidth() - 4, 26) - 218, 31, 216, 11 };
}

void SpectrumComponent::paintBalanceLine (juce::Graphics& g) const
{
    texts.draw (g, balanceText(), balanceLineArea(), juce::Font (9.0f), juce::Colour (textArgb).withAlpha ((juce::uint8) 0x99),
                juce::Justification::centredRight);
}

juce::Rectangle<float> SpectrumComponent::hoverBoxFor (juce::Point<float> mouse) const noexcept
{
    const bool flip = mouse.x + 126.0f > (float) getPlotArea().getRight();
    return { flip ? mouse.x - 126.0f : mouse.x + 8.0f, mouse.y - 16.0f, 118.0f, 14.0f };
}

void SpectrumComponent::paintHoverReadout (juce::Graphics& g) const
{
    const float freqHz = xToFrequency (mousePos.x);
    const auto text = hoverLabel (freqHz) + "  " + fixedText (dbAtFrequency (freqHz), 1) + " dB";

    if (getHeight() - 4 >= 15)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
        g.fillRect ((int) mousePos.x, plotTop, 1, getPlotArea().getHeight());
    }

    const auto box = hoverBoxFor (mousePos);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xB2));
    g.fillRoundedRectangle (box, 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (10.0f);
    g.drawText (text, juce::Rectangle<int> ((int) box.getX(), (int) mousePos.y - 16, 118, 14), juce::Justification::centred, true);
}
