#include "SpectrumComponent.h"
#include "../paint/NumberText.h"

#include "CursorPainter.h"
#include "HoverPainter.h"
#include "LensPainter.h"
#include "MaskingCalloutHold.h"
#include "MaskingPainter.h"
#include "MaskingRadar.h"
#include "ReferencePainter.h"
#include "SpectrumHeaderLayout.h"
#include "ToneMatchPainter.h"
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
}

SpectrumComponent::SpectrumComponent (SpectrumAnalyzer& analyserToShow)
    : analyser (analyserToShow)
{
    setOpaque (true);
    setTooltip (tooltipText);
    setWantsKeyboardFocus (true);   // Delete / Escape for the cursors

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
const SpectrumPlot& SpectrumComponent::plot() const noexcept
{
    plotGeometry.update (getWidth(), getHeight(), tiltDbPerOct, lensCurve);
    return plotGeometry;
}

juce::Rectangle<int> SpectrumComponent::getPlotArea() const noexcept
{
    return SpectrumPlot::areaFor (getWidth(), getHeight());
}

float SpectrumComponent::frequencyToX (float freqHz) const noexcept { return plot().frequencyToX (freqHz); }
float SpectrumComponent::xToFrequency (float x) const noexcept { return plot().xToFrequency (x); }
float SpectrumComponent::levelToY (float levelDb) const noexcept { return plot().levelToY (levelDb); }
float SpectrumComponent::gridPointX (int index) const noexcept { return plot().gridPointX (index); }
float SpectrumComponent::displayedLevel (float gridDb, int index) const noexcept { return plot().displayedLevel (gridDb, index); }

const std::vector<float>& SpectrumComponent::shownGrid (std::vector<float>& scratch) const
{
    if (frozen)
        return frozenGrid;

    resampleBinsToGrid (magnitudesDb, analyser.sampleRate.load(), scratch);
    return scratch;
}

float SpectrumComponent::dbAtFrequency (float freqHz) const
{
    std::vector<float> live;
    return plot().levelAt (shownGrid (live), freqHz);
}

std::vector<SpectrumComponent::CurvePoint> SpectrumComponent::sampleSpectrum (const std::vector<float>& bins) const
{
    const auto grid = resampleBinsToGrid (bins, analyser.sampleRate.load());
    const auto& geometry = plot();
    std::vector<CurvePoint> points;
    points.reserve (grid.size());

    for (int i = 0; i < (int) grid.size(); ++i)
    {
        const auto freqHz = (float) std::min (gridFrequencyHz (i), (double) maxDisplayHz);
        points.push_back ({ geometry.gridPointX (i), freqHz, geometry.displayedLevel (grid[(size_t) i], i) });
    }

    return points;
}

std::vector<juce::Point<float>> SpectrumComponent::screenPointsOf (const std::vector<float>& grid) const
{
    std::vector<juce::Point<float>> points;
    plot().screenPointsOf (grid, points);
    return points;
}

juce::Path SpectrumComponent::pathThrough (const std::vector<juce::Point<float>>& points, bool closed) const
{
    juce::Path path;
    plot().pathThrough (points, closed, path);
    return path;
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

    for (const int k : SpectrumMeasurements::pickPeaks (levels, xs, tagFloorDb, tagNeighbourhood, tagSpacingPx, maxTags,
                                                                       tagProminenceSpan, tagProminenceDb))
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
void SpectrumComponent::refresh()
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
    using Slot = SpectrumHeaderLayout::ButtonSlot;
    const std::vector<std::vector<Slot>> rows {
        { { deltaButton, 40, 4 }, { refButton, 32, 4 }, { loadButton, 38, 4 }, { snapButton, 38, 0 } },
        { { clearButton, 28, 4 }, { slotDButton, 18, 3 }, { slotCButton, 18, 3 }, { slotBButton, 18, 3 }, { slotAButton, 18, 3 },
          { lensButton, 74, 3 }, { maskButton, 40, 0 } } };

    // The slots and CLR keep their places while hidden, so that the tools beside them
    // stay where the user knows them when references come and go.
    for (const auto& [id, bounds] : SpectrumHeaderLayout::layButtons (getWidth(), getHeight(), rows))
        buttons[(size_t) id]->setBounds (bounds);
}

void SpectrumComponent::mouseMove (const juce::MouseEvent& event)
{
    mousePos = event.position;
    setMouseCursor (cursorAt (mousePos.x) != MeasurementCursors::Which::none ? juce::MouseCursor::LeftRightResizeCursor
                                                                             : juce::MouseCursor::NormalCursor);
    const auto plot = getPlotArea();
    mouseInPlot = mousePos.x >= (float) plotLeft && mousePos.y >= (float) plotTop
               && mousePos.x < (float) plot.getRight() && mousePos.y < (float) plot.getBottom();
    repaint();
}

juce::String SpectrumComponent::getTooltip()
{
    return mouseInPlot ? juce::String() : SettableTooltipClient::getTooltip();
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
        grabKeyboardFocus();
        repaint();
        return;
    }

    // A press on a cursor's line takes hold of it rather than changing the averaging.
    draggedCursor = cursorAt (event.position.x);

    if (draggedCursor != MeasurementCursors::Which::none)
    {
        grabKeyboardFocus();
        return;
    }

    cycleAveraging();
}

MeasurementCursors::Which SpectrumComponent::cursorAt (float x) const noexcept
{
    constexpr float grabTolerancePx = 4.0f;
    return cursors.grab (x, frequencyToX (cursors.a.freqHz), frequencyToX (cursors.b.freqHz), grabTolerancePx);
}

void SpectrumComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (draggedCursor == MeasurementCursors::Which::none)
        return;

    const auto plot = getPlotArea();
    const float x = juce::jlimit ((float) plot.getX(), (float) plot.getRight(), event.position.x);
    cursors.move (draggedCursor, xToFrequency (x));
    mousePos = event.position;
    repaint();
}

void SpectrumComponent::mouseUp (const juce::MouseEvent&)
{
    draggedCursor = MeasurementCursors::Which::none;
}

void SpectrumComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto which = cursorAt (event.position.x);

    if (which == MeasurementCursors::Which::none)
        return;

    cursors.remove (which);
    draggedCursor = MeasurementCursors::Which::none;
    repaint();
}

bool SpectrumComponent::keyPressed (const juce::KeyPress& key)
{
    const bool removes = key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey || key == juce::KeyPress::escapeKey;

    if (! removes || ! (cursors.a.active || cursors.b.active))
        return false;   // left to the host

    cursors.clear();
    repaint();
    return true;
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
    const bool liveCurveShown = ! frozen && ! isToneMatchShown() && ! magnitudesDb.empty();
    const bool toneMatchShown = ! frozen && isToneMatchShown();

    // The live curve's and the tone match's rasters bring the background under them along.
    if (! liveCurveShown && ! toneMatchShown)
        paintBackgroundAndScales (g);

    // The tone-match view replaces the live curve and its overlays; when it has no
    // live grid to compare it says so and the normal overlays follow.
    bool overlays = false;

    if (frozen)
        paintFrozen (g);
    else if (toneMatchShown)
        overlays = ! paintToneMatch (g);
    else if (magnitudesDb.empty())
        writeMessage (g, waitingText);
    else
    {
        paintLiveSpectrum (g);
        overlays = true;
    }

    std::vector<MaskingRadar::Region> maskedRegions;
    std::optional<MaskingRadar::Region> namedMasking;
    const bool maskShown = overlays && maskEnabled;
    const bool lensShown = overlays && lensMode != 0 && ! lensCurve.empty();

    if (maskShown)
    {
        maskedRegions = MaskingRadar::findRegions (computeBarkBands());
        namedMasking = maskCallout.update (maskedRegions, (juce::int64) juce::Time::getMillisecondCounter());
    }
    else if (overlays)
    {
        maskCallout.reset();
    }

    const auto header = headerPlaces();
    const auto places = overlayPlaces (header, maskShown ? &namedMasking : nullptr, lensShown);

    if (overlays)
    {
        // Over the live curve, the references and the lens's shading come with its raster.
        if (showRef && ! refCurve.empty() && ! liveCurveShown)
            paintReferenceOverlay (g);

        paintPeakTags (g, header, places);

        if (lensShown && ! liveCurveShown)
            LensPainter::paintShading (g, plot(), lensCurve);

        if (lensShown)
            LensPainter::paintLabel (g, TranslationLens::name (lensMode), places.lens, texts);

        if (maskShown)
            MaskingPainter::paint (g, plot(), maskedRegions, namedMasking, places.mask, texts);
    }

    if (cursors.a.active || cursors.b.active)
        CursorPainter::paint (g, plot(), cursors, shownGrid (cursorGrid), places.readout, places.labelA, places.labelB, texts);

    paintHeader (g, header);

    if (! header.balance.isEmpty())
        paintBalanceLine (g, header);

    if (mouseInPlot)
    {
        const float freqHz = xToFrequency (mousePos.x);
        HoverPainter::paint (g, plot(), mousePos, hoverLabel (freqHz) + "  " + fixedText (dbAtFrequency (freqHz), 1) + " dB",
                             getHeight(), places.hover);
    }
}

SpectrumComponent::OverlayPlaces SpectrumComponent::overlayPlaces (const HeaderPlaces& header, const std::optional<MaskingRadar::Region>* named,
                                                                   bool lensShown) const
{
    // Below the header, in order of what matters most where the plot is too small for
    // all of them: the cursors' difference, the hover box under the pointer, the masking
    // callout, the cursors' labels, the lens label (the LENS button names it too).
    const float top = header.bottom + 1.0f;
    const auto area = getPlotArea().toFloat().withTop (top);
    std::vector<juce::Rectangle<float>> taken;

    const auto place = [&] (juce::Rectangle<float> wanted, bool upwards)
    {
        const auto placed = wanted.isEmpty() ? wanted : SpectrumHeaderLayout::placeWithin (wanted, taken, area, upwards);
        taken.push_back (placed);
        return placed;
    };

    OverlayPlaces places;

    if (cursors.bothActive())
        places.readout = place (CursorPainter::readoutBox (plot(), top), false);

    if (mouseInPlot)
    {
        places.hover = hoverBoxFor (mousePos, places.readout, top);
        taken.push_back (places.hover);

        // Where the plot has no room for both, the box under the pointer hides the
        // difference while the pointer is there.
        if (places.hover.intersects (places.readout))
            taken.front() = places.readout = {};
    }

    if (named != nullptr)
        places.mask = place (MaskingPainter::calloutBox (*named, 32.0f, area.getBottom(), area.getRight() - 34.0f), true);

    const auto labels = CursorPainter::labelBoxes (plot(), cursors,
                                                   (places.readout.isEmpty() ? top + CursorPainter::readoutHeight : places.readout.getBottom()) + 2.0f);
    places.labelA = place (labels.first, false);
    places.labelB = place (labels.second, false);

    if (lensShown)
        places.lens = place (LensPainter::labelBox (TranslationLens::name (lensMode), 32.0f, area.getBottom()), true);

    return places;
}

void SpectrumComponent::paintBackgroundAndScales (juce::Graphics& g)
{
    // The plot's fills and 1 px grid lines are cheaper drawn than copied; the scales'
    // glyphs are cached, in two strips that do not overlap.
    paintBackground (g);

    if (scalesShowToneMatch != isToneMatchShown())
    {
        scalesShowToneMatch = isToneMatchShown();

        for (auto& layer : scaleLayers)
            layer.invalidate();
    }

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




void SpectrumComponent::paintBackgroundAround (juce::Graphics& g, juce::Rectangle<int> rasterArea)
{
    // (A layout check sees the scales whole: the raster then covers them as it would.)
    juce::Graphics::ScopedSaveState outside (g);

    if (! CachedLayer::isDrawingDirectly())
        g.excludeClipRegion (rasterArea);

    paintBackgroundAndScales (g);
}

void SpectrumComponent::paintLiveSpectrum (juce::Graphics& g)
{
    // The glow reaches 4.5 px past the curve, which may run along the plot's edges.
    const auto area = getPlotArea().expanded (6).getIntersection (getLocalBounds());
    paintBackgroundAround (g, area);

    // The reference curves, their corridor and the lens's shading change only with the
    // references and the lens: the raster blends them from a picture drawn once.
    const bool refShown = showRef && ! refCurve.empty();
    const bool lensShading = lensMode != 0 && ! lensCurve.empty();
    updateFixedOverlayCurves();

    if (refShown != overlayHasRef || lensShading != overlayHasLens)
    {
        overlayHasRef = refShown;
        overlayHasLens = lensShading;
        liveCurve.invalidateOverlay();
    }

    std::function<void (juce::Graphics&)> paintOverlay;

    if (refShown || lensShading)
        paintOverlay = [this] (juce::Graphics& layer)
        {
            if (overlayHasRef)
                ReferencePainter::paint (layer, plot(), layerRefCurve, layerCorridorMin, layerCorridorMax);

            if (overlayHasLens)
                LensPainter::paintShading (layer, plot(), layerLensCurve);
        };

    liveCurve.paint (g, plot(), area, g.getInternalContext().getPhysicalPixelScaleFactor(), magnitudesDb,
                     showPeakHold ? &peakHoldDb : nullptr, analyser.sampleRate.load(),
                     [this] (juce::Graphics& layer) { paintBackground (layer); paintAxisLabels (layer); },
                     paintOverlay);
}

juce::Rectangle<float> SpectrumComponent::placeTag (juce::Point<float> peak, juce::Rectangle<float> plotArea,
                                                   const juce::Rectangle<float>* keepClear, int numKeepClear) noexcept
{
    return LiveCurvePainter::placeTag (peak, plotArea, keepClear, numKeepClear);
}

void SpectrumComponent::paintPeakTags (juce::Graphics& g, const HeaderPlaces& header, const OverlayPlaces& places) const
{
    // Clear of the buttons, the header's texts, the other overlays' texts and the hover box.
    std::array<juce::Rectangle<float>, numButtons + 9> keepClear;
    int numKeepClear = 0;

    for (const auto& button : buttons)
        if (button->isVisible() && ! button->getBounds().isEmpty())
            keepClear[(size_t) numKeepClear++] = button->getBounds().toFloat();

    for (const auto& text : { header.title, header.ref, header.balance, places.readout, places.hover, places.labelA, places.labelB, places.mask,
                              places.lens })
        if (! text.isEmpty())
            keepClear[(size_t) numKeepClear++] = text;

    LiveCurvePainter::paintTags (g, plot(), findDisplayPeaks(), keepClear.data(), numKeepClear, texts);
}

void SpectrumComponent::paintAxisLabels (juce::Graphics& g) const
{
    const int plotHeight = getPlotArea().getHeight();

    g.setColour (juce::Colour (textArgb));
    g.setFont (9.0f);

    for (size_t i = 0; i < std::size (frequencyLabelHz); ++i)
        g.drawText (frequencyLabels[i], juce::Rectangle<int> ((int) frequencyToX (frequencyLabelHz[i]) - 15, plotHeight + 3, 30, 12),
                    juce::Justification::centred, true);

    if (isToneMatchShown())
    {
        ToneMatchPainter::paintScale (g, plot());
        return;
    }

    for (int k = 1; k <= 4; ++k)
        g.drawText (juce::String (-20 * k), juce::Rectangle<int> (2, (int) ((float) plotTop + 0.2f * (float) k * (float) plotHeight) - 6, 24, 12),
                    juce::Justification::centredRight, true);
}

juce::String SpectrumComponent::headerTitle() const
{
    return isToneMatchShown() ? juce::String (toneMatchHeader) : "SPECTRUM  [" + speedName (analyser.averagingMode.load()) + "]";
}

SpectrumComponent::HeaderPlaces SpectrumComponent::headerPlaces() const
{
    // Where the plot is too short for the cursors' difference below the whole header,
    // the difference takes the TILT / SHARP line's place.
    const bool balanceShown = ! frozen && ! magnitudesDb.empty();
    const auto places = headerPlaces (balanceShown);

    if (balanceShown && cursors.bothActive() && places.bottom + 1.0f + CursorPainter::readoutHeight > (float) getPlotArea().getBottom())
        return headerPlaces (false);

    return places;
}

SpectrumComponent::HeaderPlaces SpectrumComponent::headerPlaces (bool balanceShown) const
{
    std::vector<juce::Rectangle<float>> taken;
    HeaderPlaces places;

    for (const auto& button : buttons)
        if (button->isVisible() && ! button->getBounds().isEmpty())
        {
            taken.push_back (button->getBounds().toFloat());
            places.bottom = std::max (places.bottom, (float) button->getBottom());
        }

    const auto place = [&] (juce::Rectangle<float> wanted)
    {
        const auto clear = SpectrumHeaderLayout::placeClear (wanted, taken);
        taken.push_back (clear);
        places.bottom = std::max (places.bottom, clear.getBottom());
        return clear;
    };

    places.title = place ({ 32.0f, 4.0f, std::ceil (juce::Font (10.0f).getStringWidthFloat (headerTitle())) + 2.0f, 12.0f });

    if (! refCurve.empty() && (showRef || isToneMatchShown()))
        places.ref = place ({ 32.0f, 17.0f, std::ceil (juce::Font (9.0f).getStringWidthFloat ("REF: " + refName)) + 2.0f, 11.0f });

    if (balanceShown)
    {
        // Placed for the widest figures, so that the line does not hop as they change.
        const float width = std::min (std::ceil (juce::Font (9.0f).getStringWidthFloat ("TILT -00.0 dB/oct   SHARP 00.0 (approx)")), 216.0f);
        const float right = (float) std::max (getWidth() - 4, 26) - 2.0f;
        places.balance = place ({ right - width, 31.0f, width, 11.0f });
    }

    return places;
}

void SpectrumComponent::paintHeader (juce::Graphics& g, const HeaderPlaces& places) const
{
    texts.draw (g, headerTitle(), places.title.withWidth (std::max (places.title.getWidth(), 160.0f)).toNearestInt(), juce::Font (10.0f),
                juce::Colour (textArgb), juce::Justification::centredLeft);

    if (! places.ref.isEmpty())
        texts.draw (g, "REF: " + refName, places.ref.withWidth (std::max (places.ref.getWidth(), 200.0f)).toNearestInt(), juce::Font (9.0f),
                    juce::Colour (referenceArgb).withAlpha ((juce::uint8) 0xE6), juce::Justification::centredLeft);
}

void SpectrumComponent::updateFixedOverlayCurves()
{
    const auto& lows = references.corridorMin;
    const auto& highs = references.corridorMax;

    if (refCurve != layerRefCurve || lows != layerCorridorMin || highs != layerCorridorMax || lensCurve != layerLensCurve
        || tiltDbPerOct != layerTiltDbPerOct)
    {
        layerTiltDbPerOct = tiltDbPerOct;
        layerRefCurve = refCurve;
        layerCorridorMin = lows;
        layerCorridorMax = highs;
        layerLensCurve = lensCurve;
        liveCurve.invalidateOverlay();
        toneMatch.invalidateBackdrop();
    }
}

void SpectrumComponent::paintReferenceOverlay (juce::Graphics& g) const
{
    ReferencePainter::paint (g, plot(), refCurve, references.corridorMin, references.corridorMax);
}

bool SpectrumComponent::paintToneMatch (juce::Graphics& g)
{
    const auto live = resampleBinsToGrid (magnitudesDb, analyser.sampleRate.load());

    if (live.empty() || live.size() != refCurve.size())
    {
        paintBackgroundAndScales (g);
        writeMessage (g, waitingText);
        return false;
    }

    // The difference's line (1.5 px) may run along the plot's edges.
    const auto area = getPlotArea().expanded (2).getIntersection (getLocalBounds());
    paintBackgroundAround (g, area);

    updateFixedOverlayCurves();
    toneMatch.paint (g, plot(), area, g.getInternalContext().getPhysicalPixelScaleFactor(), live, refCurve,
                     references.corridorMin, references.corridorMax,
                     [this] (juce::Graphics& layer) { paintBackground (layer); paintAxisLabels (layer); });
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
                safeThis->finishLoadingReference (std::move (result.grid), result.name, result.error);
        });
    });

    return true;
}

void SpectrumComponent::finishLoadingReference (std::vector<float> grid, const juce::String& name, const juce::String& error)
{
    auto& load = getButton (loadButton);
    load.setButtonText ("LOAD");
    load.setEnabled (true);

    if (! grid.empty())
        setReference (std::move (grid), name);
    else if (onLoadFailed != nullptr)
        onLoadFailed ("Cannot load the reference " + name,
                      error.isNotEmpty() ? error : juce::String ("the file gave no audio to analyse"));
}

juce::String SpectrumComponent::balanceText() const
{
    return "TILT " + fixedText (tiltReadingDbPerOct, 1) + " dB/oct   SHARP " + fixedText (sharpnessReading, 1) + " (approx)";
}

float SpectrumComponent::firstFreeY() const
{
    return headerPlaces().bottom + 1.0f;
}

void SpectrumComponent::paintBalanceLine (juce::Graphics& g, const HeaderPlaces& places) const
{
    const auto right = places.balance.getRight();
    texts.draw (g, balanceText(), juce::Rectangle<float> (right - 216.0f, places.balance.getY(), 216.0f, 11.0f).toNearestInt(), juce::Font (9.0f),
                juce::Colour (textArgb).withAlpha ((juce::uint8) 0x99), juce::Justification::centredRight);
}

juce::Rectangle<float> SpectrumComponent::hoverBoxFor (juce::Point<float> mouse) const
{
    const float headerBottom = firstFreeY();
    return hoverBoxFor (mouse, cursors.bothActive() ? CursorPainter::readoutBox (plot(), headerBottom) : juce::Rectangle<float>(), headerBottom);
}

juce::Rectangle<float> SpectrumComponent::hoverBoxFor (juce::Point<float> mouse, juce::Rectangle<float> readout, float headerBottom) const
{
    // Below the header and the cursors' difference; over the plot's bottom rather than nowhere.
    const float top = std::max (headerBottom, readout.isEmpty() ? 0.0f : readout.getBottom() + 1.0f);
    const auto wanted = HoverPainter::boxFor (plot(), mouse, top);
    const auto area = getPlotArea().toFloat();
    const auto placed = SpectrumHeaderLayout::placeWithin (wanted, { readout }, area.withTop (top), true);
    return placed.isEmpty() ? wanted.withY (std::max (area.getY(), std::min (wanted.getY(), area.getBottom() - wanted.getHeight()))) : placed;
}
