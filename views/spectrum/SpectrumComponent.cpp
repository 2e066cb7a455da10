/*
 * Hosts the spectrum pane. On refresh it pulls frames from the shared analyser, and it keeps the
 * view settings, the references, the cursor gestures and the toolbar wiring. Each paint first
 * brings the cached curves up to date with the current smoothing. It then picks one main view
 * (recorded grid, tone match, waiting message or live curve) and hands the result to the overlay
 * painter. View changes go through notifyStateChanged, which updates the toolbar, tells the host
 * and repaints; state is saved and restored through the state-tree helpers.
 */
#include "SpectrumComponent.h"

#include "CursorPainter.h"
#include "FrozenCurvePainter.h"
#include "HoverPainter.h"
#include "MaskingRadar.h"
#include "SpectrumOverlayPainter.h"
#include "../paint/PaneScale.h"
#include "ReferencePainter.h"
#include "SpectrumHeaderPainter.h"
#include "SpectrumStateTree.h"
#include "TranslationLens.h"

namespace
{
    // A millisecond counter that times the notice and the mask callout; it does not follow changes
    // to the wall clock.
    juce::int64 steadyNowMs() { return (juce::int64) juce::Time::getMillisecondCounter(); }
}

SpectrumComponent::SpectrumComponent (SpectrumAnalyzer& analyserToShow)
    : analyser (analyserToShow)
{
    setOpaque (true);
    setTooltip (tooltipText);
    setWantsKeyboardFocus (true);   // Delete / Escape for the cursors
    wireToolbar();

    // Reference changes count as view-state changes so that the host hears of them. A load failure
    // is passed on only when the host has set onLoadFailed.
    references.onChanged = [this] { notifyStateChanged(); };
    references.onLoadFailed = [this] (const juce::String& title, const juce::String& message)
    {
        if (onLoadFailed != nullptr)
            onLoadFailed (title, message);
    };
}

void SpectrumComponent::wireToolbar()
{
    toolbar.onSnap = [this] { captureReference(); };
    toolbar.onLoad = [this] { references.chooseFile(); };
    toolbar.onLens = [this]
    {
        viewState.lens = TranslationLens::next (viewState.lens);
        rebuildLensCurve();
        notifyStateChanged();
    };
    toolbar.onLensChosen = [this] (TranslationLens::Mode lens)
    {
        viewState.lens = lens;
        rebuildLensCurve();
        notifyStateChanged();
    };
    toolbar.onMask = [this] (bool shown) { viewState.showMask = shown; notifyStateChanged(); };
    toolbar.onReference = [this] (bool shown) { viewState.showReference = shown; notifyStateChanged(); };
    toolbar.onDelta = [this] (bool shown) { viewState.showDelta = shown; notifyStateChanged(); };
    // Choosing a slot, clearing and undo go straight to the reference holder, without calling
    // notifyStateChanged here.
    toolbar.onSlot = [this] (int slot) { references.select (slot); };
    toolbar.onClear = [this] { references.clear(); };
    toolbar.onUndo = [this] { references.undoClear(); };
    toolbar.onSmoothing = [this] (bool comparison, OctaveSmoothing::Width width)
    {
        (comparison ? viewState.comparisonSmoothing : viewState.liveSmoothing) = width;
        notifyStateChanged();
    };
}

void SpectrumComponent::showSmoothing()
{
    // The first argument is the width for the view now shown: the comparison width in tone match,
    // the live width otherwise. Both widths follow it.
    toolbar.showSmoothing (isToneMatchShown() ? viewState.comparisonSmoothing : viewState.liveSmoothing, viewState.liveSmoothing,
                           viewState.comparisonSmoothing);
}

void SpectrumComponent::setViewState (const SpectrumViewState& state)
{
    viewState = state;
    rebuildLensCurve();
    showSmoothing();
    repaint();
}

void SpectrumComponent::showRecorded (std::vector<float> grid, double replayedAtSeconds)
{
    frozen = true;
    frozenGrid = std::move (grid);
    replaySeconds = replayedAtSeconds;
    repaint();
}

void SpectrumComponent::showLive()
{
    frozen = false;
    repaint();
}

void SpectrumComponent::setCursors (const MeasurementCursors& newCursors)
{
    cursorGestures.setCursors (newCursors);
    repaint();
}

const SpectrumPlot& SpectrumComponent::plot() const noexcept
{
    // Geometry is refreshed on every call from the current size, tilt, lens curve and scale, so
    // each caller gets geometry that matches the present state.
    plotGeometry.update (getWidth(), getHeight(), viewState.tiltDbPerOct, lensCurve, scale);
    return plotGeometry;
}

void SpectrumComponent::updateCurves() const
{
    // Tone match smooths the live curve with the comparison width, so both sides of the difference
    // are smoothed alike. The recorded grid always uses the live width.
    curves.updateLive (magnitudesDb, peakHoldDb, analyser.sampleRate.load(),
                       isToneMatchShown() ? viewState.comparisonSmoothing : viewState.liveSmoothing, isToneMatchShown());
    curves.updateReferences (references.getActiveCurve(), references.getSlots().corridorMin, references.getSlots().corridorMax,
                             viewState.comparisonSmoothing);
    curves.updateRecorded (frozenGrid, viewState.liveSmoothing);
}

const std::vector<float>& SpectrumComponent::shownGrid() const
{
    updateCurves();
    return frozen ? curves.getRecorded() : curves.getLive();
}

float SpectrumComponent::dbAtFrequency (float freqHz) const
{
    return plot().levelAt (shownGrid(), freqHz);
}

SpectrumComponent::HoverReading SpectrumComponent::hoverReadingAt (float x) const
{
    const float freqHz = plot().xToFrequency (x);
    const bool toneMatch = ! frozen && isToneMatchShown();
    const bool live = ! frozen && ! toneMatch && ! magnitudesDb.empty();
    std::optional<float> drawn;

    // Where a painter can say, the reading comes from what was drawn: the recorded curve, the
    // tone-match difference (when the live and reference grids match in size), or the live raster.
    // Otherwise the level is read off the shown grid.
    if (frozen)
        drawn = FrozenCurvePainter::drawnLevelAt (plot(), shownGrid(), x);
    else if (toneMatch && ! curves.getLive().empty() && curves.getLive().size() == curves.getReference().size())
        drawn = layers.drawnDifferenceAt (plot(), x);
    else if (live)
        drawn = layers.drawnLevelAt (plot(), x);

    const float levelDb = drawn.has_value() ? *drawn : dbAtFrequency (freqHz);
    const char* name = frozen ? "recorded" : toneMatch ? "delta" : "display";
    return { freqHz, levelDb, HoverPainter::readoutText (freqHz, levelDb, toneMatch, name), name };
}

std::vector<LiveCurvePainter::Peak> SpectrumComponent::findDisplayPeaks() const
{
    updateCurves();
    // Peaks come from the peak-hold curve when one exists, else from the live curve.
    return LiveCurvePainter::findPeaks (plot(), peakHoldDb.empty() ? curves.getLive() : curves.getPeakHold());
}

std::vector<SpectrumMeasurements::MaskBand> SpectrumComponent::computeBarkBands() const
{
    return SpectrumMeasurements::criticalBands (magnitudesDb, analyser.sampleRate.load());
}

//==============================================================================
void SpectrumComponent::refresh()
{
    // Runs on every refresh, even without a new frame, so that the undo window and the notice
    // expire on time.
    references.expireUndo();

    if (notice.expire (steadyNowMs()))
        repaint();

    // Without a new analyser frame nothing else changes, and no repaint is asked for.
    if (! analyser.newFrame.load())
        return;

    analyser.getMagnitudesDb (magnitudesDb);

    // The balance readings change only with the bins, not with each repaint.
    const double sampleRate = analyser.sampleRate.load();
    tiltReadingDbPerOct = SpectrumMeasurements::tiltDbPerOct (magnitudesDb, sampleRate);
    sharpnessReading = SpectrumMeasurements::sharpness (magnitudesDb, sampleRate);

    if (viewState.showPeakHold)
        analyser.getPeakHoldDb (peakHoldDb);

    // A quarter of a pixel of the plot's height.
    const float visibleDb = 0.25f * -SpectrumAnalyzer::floorDb / (float) std::max (getPlotArea().getHeight(), 1);

    if (repaintGate.shouldRepaint (magnitudesDb, peakHoldDb, tiltReadingDbPerOct, sharpnessReading, visibleDb))
        repaint();
}

void SpectrumComponent::resized()
{
    // resized always lays out the toolbar, even when the scale is unchanged, because the size
    // itself changed.
    updateScale();
    toolbar.layOut (getWidth(), getHeight(), scale);
}

void SpectrumComponent::setUiScale (float newUiScale)
{
    uiScale = newUiScale;

    // Only a scale that actually changed needs a new layout; in that case updateScale has also
    // invalidated the layers and asked for a repaint.
    if (updateScale())
        toolbar.layOut (getWidth(), getHeight(), scale);
}

bool SpectrumComponent::updateScale()
{
    if (! PaneScale::refit (scale, uiScale, getWidth(), getHeight(), designWidth, designHeight))
        return false;

    layers.invalidate();
    repaint();
    return true;
}

//==============================================================================
void SpectrumComponent::mouseMove (const juce::MouseEvent& event)
{
    mousePos = event.position;
    // Over a cursor's line the pointer becomes a left-right resize cursor, showing that the line
    // can be dragged.
    setMouseCursor (cursorGestures.at (plot(), mousePos.x) != MeasurementCursors::Which::none ? juce::MouseCursor::LeftRightResizeCursor
                                                                                              : juce::MouseCursor::NormalCursor);
    mouseInPlot = getPlotArea().toFloat().contains (mousePos);
    repaint();
}

juce::String SpectrumComponent::getTooltip()
{
    // Inside the plot the hover box gives the reading, so the tooltip is suppressed there.
    return mouseInPlot ? juce::String() : SettableTooltipClient::getTooltip();
}

void SpectrumComponent::mouseExit (const juce::MouseEvent&)
{
    mouseInPlot = false;
    repaint();
}

void SpectrumComponent::mouseDown (const juce::MouseEvent& event)
{
    // Shift+click places a measurement cursor; a press on a cursor's line takes hold
    // of it; any other click cycles the averaging.
    const bool shiftDown = event.mods.isShiftDown();

    // Cursor gestures come first. Taking keyboard focus lets Delete and Escape reach the cursors
    // afterwards.
    if (cursorGestures.press (plot(), event.position.x, shiftDown))
    {
        grabKeyboardFocus();

        if (shiftDown)
            repaint();

        return;
    }

    // The peak hold is reset along with the averaging change, and a notice names the new mode.
    analyser.cycleAveragingMode();
    analyser.resetPeakHold();
    notice.show ("AVERAGING: " + SpectrumViewState::speedName ((SpectrumViewState::Averaging) analyser.averagingMode.load()), steadyNowMs());
    notifyStateChanged();
}

void SpectrumComponent::mouseDrag (const juce::MouseEvent& event)
{
    // A drag that no cursor holds changes nothing.
    if (! cursorGestures.drag (plot(), event.position.x))
        return;

    mousePos = event.position;
    repaint();
}

void SpectrumComponent::mouseUp (const juce::MouseEvent&)
{
    cursorGestures.release();
}

void SpectrumComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (cursorGestures.doubleClick (plot(), event.position.x))
        repaint();
}

bool SpectrumComponent::keyPressed (const juce::KeyPress& key)
{
    if (! cursorGestures.keyPressed (key))
        return false;   // left to the host

    repaint();
    return true;
}

//==============================================================================
void SpectrumComponent::notifyStateChanged()
{
    showSmoothing();

    if (onStateChanged)
        onStateChanged();

    repaint();
}

void SpectrumComponent::rebuildLensCurve()
{
    lensCurve = TranslationLens::curveFor (viewState.lens);
    toolbar.showLens (viewState.lens);
}

juce::ValueTree SpectrumComponent::getStateTree() const
{
    return SpectrumStateTree::write (analyser, viewState, references.getSlots());
}

void SpectrumComponent::applyStateTree (const juce::ValueTree& state)
{
    // The order matters. The tree is read into the slots first, then the references show what was
    // restored, then the lens curve and the toolbar follow the view state just read.
    SpectrumStateTree::read (state, analyser, viewState, references.slotsToRestore());
    references.showRestored();
    rebuildLensCurve();
    toolbar.showMask (viewState.showMask);
    showSmoothing();
    repaint();
}

//==============================================================================
SpectrumOverlayLayout::HeaderTexts SpectrumComponent::headerTexts() const
{
    SpectrumOverlayLayout::HeaderTexts header;
    // A frozen view with a replay time is titled by that time; otherwise the title names the view
    // and the averaging mode.
    header.title = frozen && replaySeconds >= 0.0 ? SpectrumHeaderPainter::replayTitle (replaySeconds)
                                                  : SpectrumHeaderPainter::title (isToneMatchShown(), (SpectrumViewState::Averaging) analyser.averagingMode.load());

    // The compact header is one line: the buttons and, where it fits, the title.
    header.titleOnButtonRow = toolbar.isCompact();

    // The reference name is shown only in the full header, and only when an active curve is on
    // screen, either as the overlay or as tone match's comparison.
    if (! references.getActiveCurve().empty() && (viewState.showReference || isToneMatchShown()) && ! toolbar.isCompact())
        header.reference = SpectrumHeaderPainter::referenceText (references.getActiveName());

    header.balanceShown = ! frozen && ! magnitudesDb.empty() && ! toolbar.isCompact();
    return header;
}

SpectrumOverlayLayout::HeaderPlaces SpectrumComponent::headerPlaces (const SpectrumOverlayLayout::HeaderTexts& header) const
{
    return SpectrumOverlayLayout::placeHeader (header, toolbar.visibleBounds(), getWidth(), getPlotArea().getBottom(), getCursors().bothActive(),
                                               scale);
}

juce::Rectangle<float> SpectrumComponent::hoverBoxFor (juce::Point<float> mouse) const
{
    // The hover box stays below the header and, when both cursors are active, clear of their
    // readout box; its width fits the name of the curve being read.
    const float headerBottom = headerPlaces (headerTexts()).bottom + 1.0f;
    return SpectrumOverlayLayout::placeHover (plot(), mouse,
                                              getCursors().bothActive() ? CursorPainter::readoutBox (plot(), headerBottom) : juce::Rectangle<float>(),
                                              headerBottom, HoverPainter::boxWidthFor (hoverReadingAt (mouse.x).curveName, scale));
}

void SpectrumComponent::paint (juce::Graphics& g)
{
    // The curves are brought up to date once here, so that every painter below sees the same
    // smoothing.
    updateCurves();
    const bool liveCurveShown = ! frozen && ! isToneMatchShown() && ! magnitudesDb.empty();
    const bool toneMatchShown = ! frozen && isToneMatchShown();

    // The live curve's and the tone match's rasters bring the background under them along.
    if (! liveCurveShown && ! toneMatchShown)
        layers.paintBackdrop (g, scene());

    // The tone-match view replaces the live curve and its overlays; when it has no
    // live grid to compare it says so and the normal overlays follow.
    bool overlays = false;

    if (frozen)
    {
        FrozenCurvePainter::paint (g, plot(), curves.getRecorded());

        // A recorded view never shows tone match, so its reference is drawn as a plain curve
        // whenever either the overlay or tone match asks for one.
        if (! references.getActiveCurve().empty() && (viewState.showReference || isToneMatchShown()))
            ReferencePainter::paint (g, plot(), curves.getReference(), curves.getCorridorMin(), curves.getCorridorMax());
    }
    else if (toneMatchShown)
        overlays = ! layers.paintToneMatch (g, scene());
    else if (magnitudesDb.empty())
        SpectrumBackdropPainter::writeMessage (g, plot(), SpectrumBackdropPainter::waitingText);
    else
    {
        layers.paintLive (g, scene());
        overlays = true;
    }

    SpectrumOverlayPainter::Scene overlay (plot());
    overlay.overlays = overlays;
    overlay.curveRasterDrewThem = liveCurveShown;
    overlay.compact = toolbar.isCompact();
    std::vector<MaskingRadar::Region> maskedRegions;

    if (overlays && viewState.showMask)
    {
        // Mask regions come from the critical bands of the raw bins. maskedRegions must outlive
        // the call to the overlay painter, because the scene holds only its address.
        maskedRegions = MaskingRadar::findRegions (computeBarkBands());
        overlay.maskNamed = maskCallout.update (maskedRegions, (juce::int64) juce::Time::getMillisecondCounter());
        overlay.maskRegions = &maskedRegions;
    }
    else if (overlays)
    {
        maskCallout.reset();
    }

    if (viewState.lens != TranslationLens::Mode::off && ! lensCurve.empty())
    {
        overlay.lensCurve = &lensCurve;
        overlay.lensName = TranslationLens::name (viewState.lens);
    }

    // The reference overlay reads from the curve cache, so the scene gets the curves only when a
    // reference is both chosen and shown.
    overlay.reference = viewState.showReference && ! references.getActiveCurve().empty() ? &curves : nullptr;
    // Peak labels are skipped in the compact layout and whenever overlays are off.
    overlay.peaks = overlays && ! overlay.compact ? findDisplayPeaks() : std::vector<LiveCurvePainter::Peak>();
    overlay.buttons = toolbar.visibleBounds();
    overlay.header = headerTexts();
    overlay.headerPlaces = headerPlaces (overlay.header);
    overlay.tiltDbPerOct = tiltReadingDbPerOct;
    overlay.sharpness = sharpnessReading;
    overlay.cursors = &getCursors();
    overlay.shownGrid = &shownGrid();
    overlay.notice = &notice;
    overlay.nowMs = steadyNowMs();
    overlay.paneHeight = getHeight();

    // The hover reads the curve as just painted.
    if (mouseInPlot)
    {
        const auto hover = hoverReadingAt (mousePos.x);
        overlay.mouse = mousePos;
        overlay.hoverText = hover.text;
        overlay.hoverCurve = hover.curveName;
    }

    SpectrumOverlayPainter::paint (g, overlay, texts);
}

SpectrumCurveLayers::Scene SpectrumComponent::scene() const
{
    // The reference flag in the scene needs both the toggle to be on and an active curve to exist.
    return { plot(), getLocalBounds(), curves, isToneMatchShown(), viewState.showPeakHold,
             viewState.showReference && ! references.getActiveCurve().empty(), lensCurve, viewState.tiltDbPerOct };
}
