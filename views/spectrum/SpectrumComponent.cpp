#include "SpectrumComponent.h"
#include "../../session/StateKeys.h"
#include "../paint/NumberText.h"
#include "../../session/StateValues.h"

#include "CursorPainter.h"
#include "FrozenCurvePainter.h"
#include "HoverPainter.h"
#include "LensPainter.h"
#include "MaskingPainter.h"
#include "MaskingRadar.h"
#include "ReferencePainter.h"
#include "SpectrumHeaderPainter.h"
#include "SpectrumMeasurements.h"
#include "TranslationLens.h"

SpectrumComponent::SpectrumComponent (SpectrumAnalyzer& analyserToShow)
    : analyser (analyserToShow)
{
    setOpaque (true);
    setTooltip (tooltipText);
    setWantsKeyboardFocus (true);   // Delete / Escape for the cursors
    wireToolbar();

    loader.onChosen = [this] (const juce::File& file) { loadReference (file); };
    loader.onLoaded = [this] (std::vector<float> grid, const juce::String& name, const juce::String& error)
    {
        finishLoadingReference (std::move (grid), name, error);
    };
}

void SpectrumComponent::wireToolbar()
{
    toolbar.onSnap = [this] { captureReference(); };
    toolbar.onLoad = [this] { loader.chooseFile(); };
    toolbar.onLens = [this]
    {
        viewState.lens = TranslationLens::next (viewState.lens);
        rebuildLensCurve();
        notifyStateChanged();
    };
    toolbar.onMask = [this] (bool shown) { viewState.showMask = shown; notifyStateChanged(); };
    toolbar.onReference = [this] (bool shown) { viewState.showReference = shown; notifyStateChanged(); };
    toolbar.onDelta = [this] (bool shown) { viewState.showDelta = shown; notifyStateChanged(); };
    toolbar.onSlot = [this] (int slot)
    {
        if (! references.select (slot))
            return;

        showActiveReference();
        toolbar.showSlots (references);
        notifyStateChanged();
    };
    toolbar.onClear = [this]
    {
        references.clear();
        showActiveReference();
        viewState.showReference = viewState.showDelta = false;
        showReferenceFlags();
        toolbar.showSlots (references);
        notifyStateChanged();
    };
}

//==============================================================================
void SpectrumComponent::setViewState (const SpectrumViewState& state)
{
    viewState = state;
    rebuildLensCurve();
    repaint();
}

void SpectrumComponent::showRecorded (std::vector<float> grid)
{
    frozen = true;
    frozenGrid = std::move (grid);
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
    plotGeometry.update (getWidth(), getHeight(), viewState.tiltDbPerOct, lensCurve);
    return plotGeometry;
}

const std::vector<float>& SpectrumComponent::shownGrid (std::vector<float>& scratch) const
{
    if (frozen)
        return frozenGrid;

    DisplayGrid::resampleBins (magnitudesDb, analyser.sampleRate.load(), scratch);
    return scratch;
}

float SpectrumComponent::dbAtFrequency (float freqHz) const
{
    std::vector<float> live;
    return plot().levelAt (shownGrid (live), freqHz);
}

std::vector<LiveCurvePainter::Peak> SpectrumComponent::findDisplayPeaks() const
{
    return LiveCurvePainter::findPeaks (plot(), DisplayGrid::resampleBins (peakHoldDb.empty() ? magnitudesDb : peakHoldDb,
                                                                           analyser.sampleRate.load()));
}

std::vector<SpectrumMeasurements::MaskBand> SpectrumComponent::computeBarkBands() const
{
    return SpectrumMeasurements::criticalBands (magnitudesDb, analyser.sampleRate.load());
}

//==============================================================================
void SpectrumComponent::refresh()
{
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
    toolbar.layOut (getWidth(), getHeight());
}

//==============================================================================
void SpectrumComponent::mouseMove (const juce::MouseEvent& event)
{
    mousePos = event.position;
    setMouseCursor (cursorGestures.at (plot(), mousePos.x) != MeasurementCursors::Which::none ? juce::MouseCursor::LeftRightResizeCursor
                                                                                              : juce::MouseCursor::NormalCursor);
    const auto area = getPlotArea();
    mouseInPlot = mousePos.x >= (float) SpectrumPlot::left && mousePos.y >= (float) SpectrumPlot::top
               && mousePos.x < (float) area.getRight() && mousePos.y < (float) area.getBottom();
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
    // Shift+click places a measurement cursor; a press on a cursor's line takes hold
    // of it; any other click cycles the averaging.
    const bool shiftDown = event.mods.isShiftDown();

    if (cursorGestures.press (plot(), event.position.x, shiftDown))
    {
        grabKeyboardFocus();

        if (shiftDown)
            repaint();

        return;
    }

    analyser.cycleAveragingMode();
    analyser.resetPeakHold();
    notifyStateChanged();
}

void SpectrumComponent::mouseDrag (const juce::MouseEvent& event)
{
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
    toolbar.showReferenceFlags (! references.slots.empty(), viewState.showReference, viewState.showDelta);
}

void SpectrumComponent::setReference (std::vector<float> grid, const juce::String& name)
{
    references.add (std::move (grid), name);
    showActiveReference();
    viewState.showReference = true;
    showReferenceFlags();
    toolbar.showSlots (references);
    notifyStateChanged();
}

void SpectrumComponent::captureReference()
{
    auto grid = ReferenceLoader::snapshotOf (analyser);

    if (! grid.empty())
        setReference (std::move (grid), ReferenceLoader::snapshotNameAt (juce::Time::getCurrentTime(), references.names()));
}

bool SpectrumComponent::loadReference (const juce::File& file)
{
    if (! loader.load (file))
        return false;

    toolbar.showLoading (true);
    return true;
}

void SpectrumComponent::finishLoadingReference (std::vector<float> grid, const juce::String& name, const juce::String& error)
{
    toolbar.showLoading (false);

    if (! grid.empty())
        setReference (std::move (grid), name);
    else if (onLoadFailed != nullptr)
        onLoadFailed ("Cannot load the reference " + name,
                      error.isNotEmpty() ? error : juce::String ("the file gave no audio to analyse"));
}

void SpectrumComponent::rebuildLensCurve()
{
    lensCurve = TranslationLens::curveFor (viewState.lens);
    toolbar.showLens (viewState.lens);
}

juce::ValueTree SpectrumComponent::getStateTree() const
{
    juce::ValueTree tree (StateKeys::spectrum);
    tree.setProperty (StateKeys::averaging, analyser.averagingMode.load(), nullptr);
    tree.setProperty (StateKeys::holdSeconds, (double) analyser.peakHoldSeconds.load(), nullptr);
    viewState.writeTo (tree);
    tree.setProperty (StateKeys::activeReference, references.activeRef, nullptr);
    tree.appendChild (references.toTree(), nullptr);
    return tree;
}

void SpectrumComponent::applyStateTree (const juce::ValueTree& state)
{
    const int averaging = StateValues::toInt (state.getProperty (StateKeys::averaging), 1);
    analyser.averagingMode.store (averaging);
    analyser.setAveragingMode (averaging);   // coefficients too, for modes 0 ... 2 only

    analyser.peakHoldSeconds.store (juce::jlimit (0.5f, 30.0f, StateValues::toFloat (state.getProperty (StateKeys::holdSeconds), 3.0f)));

    references.restoreFromTree (state.getChildWithName (StateKeys::references));
    references.activeRef = StateValues::toInt (state.getProperty (StateKeys::activeReference), -1);
    showActiveReference();

    viewState.readFrom (state, ! references.slots.empty());
    rebuildLensCurve();
    toolbar.showMask (viewState.showMask);
    showReferenceFlags();

    references.updateCorridor();
    toolbar.showSlots (references);
    repaint();
}

//==============================================================================
SpectrumOverlayLayout::HeaderTexts SpectrumComponent::headerTexts() const
{
    SpectrumOverlayLayout::HeaderTexts header;
    header.title = SpectrumHeaderPainter::title (isToneMatchShown(), (SpectrumViewState::Averaging) analyser.averagingMode.load());

    if (! refCurve.empty() && (viewState.showReference || isToneMatchShown()))
        header.reference = SpectrumHeaderPainter::referenceText (refName);

    header.balanceShown = ! frozen && ! magnitudesDb.empty();
    return header;
}

SpectrumOverlayLayout::HeaderPlaces SpectrumComponent::headerPlaces (const SpectrumOverlayLayout::HeaderTexts& header) const
{
    return SpectrumOverlayLayout::placeHeader (header, toolbar.visibleBounds(), getWidth(), getPlotArea().getBottom(), getCursors().bothActive());
}

juce::Rectangle<float> SpectrumComponent::hoverBoxFor (juce::Point<float> mouse) const
{
    const float headerBottom = headerPlaces (headerTexts()).bottom + 1.0f;
    return SpectrumOverlayLayout::placeHover (plot(), mouse,
                                              getCursors().bothActive() ? CursorPainter::readoutBox (plot(), headerBottom) : juce::Rectangle<float>(),
                                              headerBottom);
}

void SpectrumComponent::paint (juce::Graphics& g)
{
    const bool liveCurveShown = ! frozen && ! isToneMatchShown() && ! magnitudesDb.empty();
    const bool toneMatchShown = ! frozen && isToneMatchShown();

    // The live curve's and the tone match's rasters bring the background under them along.
    if (! liveCurveShown && ! toneMatchShown)
        backdrop.paint (g, plot(), getLocalBounds(), isToneMatchShown());

    // The tone-match view replaces the live curve and its overlays; when it has no
    // live grid to compare it says so and the normal overlays follow.
    bool overlays = false;

    if (frozen)
        FrozenCurvePainter::paint (g, plot(), frozenGrid);
    else if (toneMatchShown)
        overlays = ! paintToneMatch (g);
    else if (magnitudesDb.empty())
        SpectrumBackdropPainter::writeMessage (g, plot(), SpectrumBackdropPainter::waitingText);
    else
    {
        paintLiveSpectrum (g);
        overlays = true;
    }

    std::vector<MaskingRadar::Region> maskedRegions;
    std::optional<MaskingRadar::Region> namedMasking;
    const bool maskShown = overlays && viewState.showMask;
    const bool lensShown = overlays && viewState.lens != TranslationLens::Mode::off && ! lensCurve.empty();

    if (maskShown)
    {
        maskedRegions = MaskingRadar::findRegions (computeBarkBands());
        namedMasking = maskCallout.update (maskedRegions, (juce::int64) juce::Time::getMillisecondCounter());
    }
    else if (overlays)
    {
        maskCallout.reset();
    }

    const auto buttons = toolbar.visibleBounds();
    const auto headerShown = headerTexts();
    const auto header = SpectrumOverlayLayout::placeHeader (headerShown, buttons, getWidth(), getPlotArea().getBottom(), getCursors().bothActive());

    const SpectrumOverlayLayout::OverlayTexts overlayTexts {
        &getCursors(), mouseInPlot ? std::optional (mousePos) : std::nullopt, maskShown ? &namedMasking : nullptr,
        lensShown ? std::optional (TranslationLens::name (viewState.lens)) : std::nullopt };
    const auto places = SpectrumOverlayLayout::placeOverlays (header, plot(), overlayTexts);

    if (overlays)
    {
        // Over the live curve, the references and the lens's shading come with its raster.
        if (viewState.showReference && ! refCurve.empty() && ! liveCurveShown)
            ReferencePainter::paint (g, plot(), refCurve, references.corridorMin, references.corridorMax);

        const auto keepClear = SpectrumOverlayLayout::keepClearOfTags (buttons, header, places);
        LiveCurvePainter::paintTags (g, plot(), findDisplayPeaks(), keepClear.data(), (int) keepClear.size(), texts);

        if (lensShown && ! liveCurveShown)
            LensPainter::paintShading (g, plot(), lensCurve);

        if (lensShown)
            LensPainter::paintLabel (g, *overlayTexts.lensName, places.lens, texts);

        if (maskShown)
            MaskingPainter::paint (g, plot(), maskedRegions, namedMasking, places.mask, texts);
    }

    if (const auto& cursors = getCursors(); cursors.a.active || cursors.b.active)
        CursorPainter::paint (g, plot(), cursors, shownGrid (cursorGrid), places.readout, places.labelA, places.labelB, texts);

    SpectrumHeaderPainter::paint (g, header, headerShown, tiltReadingDbPerOct, sharpnessReading, texts);

    if (mouseInPlot)
    {
        const float freqHz = plot().xToFrequency (mousePos.x);
        HoverPainter::paint (g, plot(), mousePos, HoverPainter::frequencyLabel (freqHz) + "  " + fixedText (dbAtFrequency (freqHz), 1) + " dB",
                             getHeight(), places.hover);
    }
}

void SpectrumComponent::paintLiveSpectrum (juce::Graphics& g)
{
    // The glow reaches 4.5 px past the curve, which may run along the plot's edges.
    const auto area = getPlotArea().expanded (6).getIntersection (getLocalBounds());
    backdrop.paintAround (g, plot(), getLocalBounds(), isToneMatchShown(), area);

    // The reference curves, their corridor and the lens's shading change only with the
    // references and the lens: the raster blends them from a picture drawn once.
    const bool refShown = viewState.showReference && ! refCurve.empty();
    const bool lensShading = viewState.lens != TranslationLens::Mode::off && ! lensCurve.empty();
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
                     viewState.showPeakHold ? &peakHoldDb : nullptr, analyser.sampleRate.load(),
                     [this] (juce::Graphics& layer) { SpectrumBackdropPainter::paintUncached (layer, plot(), isToneMatchShown()); },
                     paintOverlay);
}

bool SpectrumComponent::paintToneMatch (juce::Graphics& g)
{
    const auto live = DisplayGrid::resampleBins (magnitudesDb, analyser.sampleRate.load());

    if (live.empty() || live.size() != refCurve.size())
    {
        backdrop.paint (g, plot(), getLocalBounds(), isToneMatchShown());
        SpectrumBackdropPainter::writeMessage (g, plot(), SpectrumBackdropPainter::waitingText);
        return false;
    }

    // The difference's line (1.5 px) may run along the plot's edges.
    const auto area = getPlotArea().expanded (2).getIntersection (getLocalBounds());
    backdrop.paintAround (g, plot(), getLocalBounds(), isToneMatchShown(), area);

    updateFixedOverlayCurves();
    toneMatch.paint (g, plot(), area, g.getInternalContext().getPhysicalPixelScaleFactor(), live, refCurve,
                     references.corridorMin, references.corridorMax,
                     [this] (juce::Graphics& layer) { SpectrumBackdropPainter::paintUncached (layer, plot(), isToneMatchShown()); });
    return true;
}

void SpectrumComponent::updateFixedOverlayCurves()
{
    const auto& lows = references.corridorMin;
    const auto& highs = references.corridorMax;

    if (refCurve != layerRefCurve || lows != layerCorridorMin || highs != layerCorridorMax || lensCurve != layerLensCurve
        || viewState.tiltDbPerOct != layerTiltDbPerOct)
    {
        layerTiltDbPerOct = viewState.tiltDbPerOct;
        layerRefCurve = refCurve;
        layerCorridorMin = lows;
        layerCorridorMax = highs;
        layerLensCurve = lensCurve;
        liveCurve.invalidateOverlay();
        toneMatch.invalidateBackdrop();
    }
}
