#pragma once

#include "../../analysis/SpectrumAnalyzer.h"
#include "../paint/TextStamps.h"
#include "CursorGestures.h"
#include "LiveCurvePainter.h"
#include "MaskingCalloutHold.h"
#include "SpectrumNotice.h"
#include "SpectrumReferences.h"
#include "SpectrumBackdropPainter.h"
#include "SpectrumCurveLayers.h"
#include "SpectrumCurves.h"
#include "SpectrumOverlayLayout.h"
#include "SpectrumMeasurements.h"
#include "SpectrumPlot.h"
#include "SpectrumRepaintGate.h"
#include "SpectrumToolbar.h"
#include "SpectrumViewState.h"
#include "ToneMatchPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    The spectrum pane: the analyser's smoothed spectrum on a logarithmic axis from
    20 Hz to 20 kHz and 0 ... -100 dB, tilted by 4.5 dB per octave about 1 kHz so
    that a typical mix reads flat, smoothed as the view state says, with a peak-hold line, up to four tags at held
    peaks, a header with the averaging speed, the measured spectral balance (TILT)
    and a brightness trend (SHARP), and a hover readout. A click cycles the
    analyser's averaging speed.

    Every stored curve lives on the display grid (DisplayGrid). The pane copies the
    analyser's bins on each refresh (every refreshMs) and paints only from its
    copies; while frozen it shows a recorded grid instead. It wires its toolbar, its
    references, its tools and its painters. [message thread]
*/
class SpectrumComponent : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    /** How often the window calls `refresh`, ms. */
    static constexpr int refreshMs = 33;

    static constexpr const char* tooltipText =
        "Spectrum with 4.5 dB/oct display tilt (typical mixes read flat). Yellow tags mark held peaks (HOLD button sets "
        "duration). Click to cycle averaging speed; hover for a Hz/dB readout. Shift+click to place measurement cursors "
        "(A, then B) for a delta-frequency/delta-dB readout. TILT is the measured spectral balance in dB/octave; SHARP is "
        "an approximate Zwicker-style brightness trend, not a calibrated value.";

    explicit SpectrumComponent (SpectrumAnalyzer& analyser);

    /** Called after every user action that changes persisted view state. */
    std::function<void()> onStateChanged;

    /** Called on the message thread when a file chosen with LOAD gives no reference:
        a title and the decoder's one-line reason (not audio, damaged, or FFmpeg's
        libraries missing). The editor shows it in a message box. */
    std::function<void (const juce::String& title, const juce::String& message)> onLoadFailed;

    /** What the pane shows besides the live curve. */
    const SpectrumViewState& getViewState() const noexcept { return viewState; }

    /** Shows what `state` says, with the lens's curve and the LENS and smoothing
        buttons' texts, and repaints. The toggle buttons (MASK, REF, DELTA) are left as they are: only a
        click or `applyStateTree` changes those. Does not call `onStateChanged`. */
    void setViewState (const SpectrumViewState& state);

    /** Shows a recorded display grid (empty: nothing was recorded there) instead of the
        live spectrum, until `showLive`, with the reference curve shown as before and the
        title "REPLAY m:ss" for `replayedAtSeconds` into the session (none when negative).
        Not persisted. */
    void showRecorded (std::vector<float> grid, double replayedAtSeconds = -1.0);
    void showLive();
    bool isFrozen() const noexcept { return frozen; }
    const std::vector<float>& getRecordedGrid() const noexcept { return frozenGrid; }

    /** The translation lens's response for the current lens, dB per display-grid point
        (added to every drawn level, not to readouts); empty while the lens is off. */
    const std::vector<float>& getLensCurve() const noexcept { return lensCurve; }

    /** The stored reference curves (SNAP, LOAD) with the active one and the corridor. */
    const ReferenceSlots& getReferences() const noexcept { return references.getSlots(); }
    /** Copies of the active reference's data and name; empty without one. */
    const std::vector<float>& getReferenceCurve() const noexcept { return references.getActiveCurve(); }
    const juce::String& getReferenceName() const noexcept { return references.getActiveName(); }

    /** SNAP: the long-term average of the live input as a new reference "SNAP hh:mm";
        nothing before the analyser's first frame. */
    void captureReference() { references.capture (analyser); }

    /** Analyses `file` on a background thread (LOAD shows "..." and is disabled
        meanwhile) and makes the result a reference named after the file. False, with
        nothing changed, for an empty path, a folder or a missing file. */
    bool loadReference (const juce::File& file) { return references.load (file); }

    /** Appends a reference, makes it active and shows it; enables REF and DELTA. Ends
        any offer to undo a CLR. */
    void setReference (std::vector<float> grid, const juce::String& name) { references.add (std::move (grid), name); }

    /** The tone-match view is on: DELTA with an active reference. */
    bool isToneMatchShown() const noexcept { return viewState.showDelta && ! getReferenceCurve().empty(); }

    /** The Shift+click measurement cursors A and B; not persisted. */
    const MeasurementCursors& getCursors() const noexcept { return cursorGestures.getCursors(); }
    void setCursors (const MeasurementCursors& newCursors);

    /** The persisted view state: a "Spectrum" tree with "avg", "hold", "lens", "mask",
        "showRef", "delta", "showPeakHold", "smoothLive", "smoothRef", "activeRef" and the
        "refs" child (SpectrumStateTree). */
    juce::ValueTree getStateTree() const;

    /** Restores a "Spectrum" tree: the analyser's averaging and hold, the lens, the
        masking radar, the peak-hold display, the reference slots and flags. Missing
        properties take their defaults; nothing in the tree can make it fail or
        allocate beyond what its data holds. Does not call `onStateChanged`. */
    void applyStateTree (const juce::ValueTree& spectrumState);

    /** Copies the analyser's bins (nothing before its first frame) and repaints when a
        curve moved by a quarter of a pixel or a readout by a digit. Takes UNDO away once
        its time is up. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    /** The pane's long help text over its header and margins only: over the plot the
        hover readout is what the user is reading, and a seven-line tooltip would cover it. */
    juce::String getTooltip() override;
    void mouseDown (const juce::MouseEvent& event) override;
    /** Dragging a cursor's line moves it; a double-click on it removes it; Delete,
        Backspace or Escape removes both. */
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The displayed level at a frequency: the live grid as smoothed (or the recorded
        one while frozen) interpolated, plus the tilt, at most 0 dB; -100 without data.
        No lens. */
    float dbAtFrequency (float freqHz) const;

    /** The hover readout at x (component pixels). */
    struct HoverReading
    {
        float freqHz = 0.0f;
        float levelDb = 0.0f;
        juce::String text;
        /** "display", "delta" or "recorded". */
        const char* curveName = "display";
    };

    /** What the hover readout says at x, as last painted: the frequency there and the
        level of the curve drawn there, read along its drawn path with its smoothing,
        tilt, lens and envelope: the live curve "(display)", the tone-match difference
        "(delta)" or a recorded spectrum "(recorded)". Where no curve is drawn, the
        level `dbAtFrequency` gives. */
    HoverReading hoverReadingAt (float x) const;

    /** The curves as smoothed for the last paint. */
    const SpectrumCurves& getCurves() const noexcept { return curves; }

    /** The peaks to tag (LiveCurvePainter::findPeaks) from the peak-hold bins, or the
        smoothed bins while no peak hold has been received. */
    std::vector<LiveCurvePainter::Peak> findDisplayPeaks() const;

    /** The 24 critical bands of the copied bins; empty before any bins arrived. */
    std::vector<SpectrumMeasurements::MaskBand> computeBarkBands() const;

    /** The plot's geometry for the current size, scale, tilt and lens. */
    const SpectrumPlot& plot() const noexcept;
    juce::Rectangle<int> getPlotArea() const noexcept { return SpectrumPlot::areaFor (getWidth(), getHeight(), scale); }

    /** The pane's design size, px: the scale grows from 1 there. */
    static constexpr int designWidth = 288, designHeight = 176;

    /** The window's UI scale (EditorLayout::uiScaleFor): texts, buttons, margins, tags
        and line widths grow by it as far as the pane's size allows (PaneScale::fit).
        Non-finite is taken as 1. */
    void setUiScale (float newUiScale);
    /** The scale the pane paints at now. */
    float getPaintScale() const noexcept { return scale; }

    SpectrumToolbar& getToolbar() noexcept { return toolbar; }
    const std::vector<float>& getMagnitudesDb() const noexcept { return magnitudesDb; }
    const std::vector<float>& getPeakHoldDb() const noexcept { return peakHoldDb; }
    bool isMouseInPlot() const noexcept { return mouseInPlot; }

    /** Where the hover readout box goes for a mouse position (SpectrumOverlayLayout::placeHover
        below the current header and cursor readout). */
    juce::Rectangle<float> hoverBoxFor (juce::Point<float> mouse) const;

private:
    /** The grid the pane shows: the recorded one while frozen, else the live curve as smoothed. */
    const std::vector<float>& shownGrid() const;
    /** Smooths the live and reference curves for what is shown (the live curve's width,
        or the comparisons' in the tone-match view). */
    void updateCurves() const;
    /** The smoothing chip shows the width of what is shown. */
    void showSmoothing();
    SpectrumOverlayLayout::HeaderTexts headerTexts() const;
    SpectrumOverlayLayout::HeaderPlaces headerPlaces (const SpectrumOverlayLayout::HeaderTexts& texts) const;
    /** What the curve layers show now. */
    SpectrumCurveLayers::Scene scene() const;
    void rebuildLensCurve();
    void notifyStateChanged();
    void wireToolbar();

    /** Fits the scale to the pane's size; redraws and repaints, and returns true, when it changed. */
    bool updateScale();

    SpectrumAnalyzer& analyser;
    float uiScale = 1.0f, scale = 1.0f;
    SpectrumToolbar toolbar { *this };
    SpectrumViewState viewState;
    SpectrumNotice notice;
    SpectrumReferences references { *this, toolbar, notice, viewState };
    std::vector<float> lensCurve;
    bool frozen = false;
    std::vector<float> frozenGrid;
    double replaySeconds = -1.0;

    CursorGestures cursorGestures;

    std::vector<float> magnitudesDb;
    std::vector<float> peakHoldDb;
    SpectrumRepaintGate repaintGate;
    std::optional<float> tiltReadingDbPerOct;   // of magnitudesDb; none without a slope worth showing
    float sharpnessReading = 0.0f;
    mutable SpectrumCurves curves;
    juce::Point<float> mousePos;
    bool mouseInPlot = false;


    // The plot's geometry, with each grid point's x and tilt for the width and tilt it was worked out for.
    mutable SpectrumPlot plotGeometry;

    mutable TextStamps texts;   // the header, the TILT / SHARP line and the peak tags, drawn from images

    SpectrumCurveLayers layers;
    // The band the masking callout names, held from repaint to repaint.
    mutable MaskingCalloutHold maskCallout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumComponent)
};
