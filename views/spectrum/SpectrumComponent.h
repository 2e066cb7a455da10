#pragma once

#include "../../analysis/DisplayGrid.h"
#include "../../analysis/SpectrumAnalyzer.h"
#include "../paint/CachedLayer.h"
#include "../paint/CurveRaster.h"
#include "../paint/TextStamps.h"
#include "../paint/CurveColumns.h"
#include "LiveCurvePainter.h"
#include "ToneMatchPainter.h"
#include "MaskingCalloutHold.h"
#include "MaskingRadar.h"
#include "MeasurementCursors.h"
#include "SpectrumMeasurements.h"
#include "SpectrumPlot.h"
#include "ReferenceSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/**
    The spectrum pane: the analyser's smoothed spectrum on a logarithmic axis from
    20 Hz to 20 kHz and 0 ... -100 dB, tilted by 4.5 dB per octave about 1 kHz so
    that a typical mix reads flat, with a peak-hold line, up to four tags at held
    peaks, a header with the averaging speed, the measured spectral balance (TILT)
    and a brightness trend (SHARP), and a hover readout. A click cycles the
    analyser's averaging speed.

    Every stored curve lives on the display grid: 480 dB values, point i at
    20 x 2^(i / 48) Hz (48 per octave, 10 octaves). The pane copies the analyser's
    bins on each refresh (every refreshMs) and paints only from its copies; while
    `frozen` it shows `frozenGrid` (a recorded spectrum) instead. [message thread]
*/
class SpectrumComponent : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    /** One display point of a sampled spectrum: x in pixels, the frequency (capped at
        20 kHz) and the displayed level after tilt and lens, never above 0 dB. */
    struct CurvePoint
    {
        float x = 0.0f;
        float freqHz = 0.0f;
        float levelDb = 0.0f;
    };

    /** A local maximum chosen for a tag, in pixels, Hz and displayed dB. */
    using DetectedPeak = LiveCurvePainter::Peak;

    /** One critical band of the live spectrum (SpectrumMeasurements). */
    using MaskBand = SpectrumMeasurements::MaskBand;

    static constexpr int gridSize = DisplayGrid::size;
    static constexpr int gridPointsPerOctave = DisplayGrid::pointsPerOctave;
    static constexpr float gridStartHz = DisplayGrid::startHz;
    static constexpr float maxDisplayHz = SpectrumPlot::maxDisplayHz;
    static constexpr float tiltPivotHz = SpectrumPlot::tiltPivotHz;
    /** How often the window calls `refresh`, ms. */
    static constexpr int refreshMs = 33;

    /** Plot insets, pixels: 26 left of the plot for level labels, 14 below it for
        frequency labels, 2 on every side. */
    static constexpr int plotLeft = SpectrumPlot::left;
    static constexpr int plotTop = SpectrumPlot::top;

    /** Peak tags: candidates need this level (displayed dB), this many grid points of
        clearance on either side and this distance (pixels) from louder tags. */
    static constexpr float tagFloorDb = -65.0f;
    static constexpr int tagNeighbourhood = 8;
    static constexpr float tagSpacingPx = 50.0f;
    static constexpr int maxTags = 4;
    /** A tagged peak stands this far above the median level within half an octave
        (24 display points) either side. */
    static constexpr int tagProminenceSpan = DisplayGrid::pointsPerOctave / 2;
    static constexpr float tagProminenceDb = 10.0f;

    /** Zwicker critical-band edges in Hz, the first band starting at 20 Hz. */
    static constexpr std::array<float, 25> barkEdgesHz = SpectrumMeasurements::barkEdgesHz;

    static constexpr juce::uint32 backgroundArgb = 0xFF141418;
    static constexpr juce::uint32 plotTopArgb = 0xFF1A1A22;
    static constexpr juce::uint32 plotBottomArgb = 0xFF101014;
    static constexpr juce::uint32 frozenArgb = 0xFF4DD0C4;
    static constexpr juce::uint32 spectrumArgb = 0xFF9B6BFF;
    static constexpr juce::uint32 lineArgb = 0xFFFFFFFF;
    static constexpr juce::uint32 peakHoldArgb = 0x8CB99AFF;
    static constexpr juce::uint32 textArgb = 0xB2D3D3D3;
    static constexpr juce::uint32 tagArgb = 0xFFFFC233;
    static constexpr juce::uint32 tagTextArgb = 0xFF2A2000;
    static constexpr juce::uint32 referenceArgb = 0xFF7ED957;
    static constexpr juce::uint32 deltaArgb = 0xFF4DD0C4;

    static constexpr const char* waitingText = "Waiting for audio...";
    static constexpr const char* nothingRecordedText = "No spectrum recorded at this point";
    static constexpr const char* toneMatchHeader = "TONE MATCH  [LIVE - REF]";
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

    /** Show `frozenGrid` (a recorded display grid; empty means nothing was recorded)
        instead of the live spectrum. Not persisted. */
    bool frozen = false;
    std::vector<float> frozenGrid;

    /** A playback-system response, dB per display-grid point, added to every drawn
        level (not to readouts). Points beyond its end get 0. */
    std::vector<float> lensCurve;

    /** Draw the peak-hold line and keep fetching the peak-hold bins. */
    bool showPeakHold = true;

    /** The stored reference curves (SNAP, LOAD) with the active one and the corridor. */
    ReferenceSlots references;
    /** Copies of the active reference's data and name; empty without one. */
    std::vector<float> refCurve;
    juce::String refName;
    /** Draw the reference overlay (REF) / the tone-match view (DELTA). */
    bool showRef = false;
    bool delta = false;
    /** The translation lens's playback system (0 off, 1 PHONE, 2 BUDS, 3 CAR, 4 CLUB;
        anything else counts as off) and the masking radar (MASK). */
    int lensMode = 0;
    bool maskEnabled = false;

    /** The Shift+click measurement cursors A and B; not persisted. */
    MeasurementCursors cursors;
    /** The cursor a press on its line took hold of, until the button is released. */
    MeasurementCursors::Which draggedCursor = MeasurementCursors::Which::none;
    std::vector<float> cursorGrid;   // the shown grid the cursors read, kept between paints

    /** `lensCurve` and the LENS text from `lensMode`. */
    void rebuildLensCurve();

    static constexpr const char* referenceFilePatterns = "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.m4a;*.ogg;*.opus";

    /** SNAP: the long-term average of the live input (the analyser's power sums) as a
        new reference "SNAPSHOT"; nothing before the analyser's first frame. */
    void captureReference();

    /** LOAD: the file chooser; a chosen file goes to `loadReference`. */
    void chooseReferenceFile();

    /** Analyses `file` on a background thread (LOAD shows "..." and is disabled
        meanwhile) and makes the result a reference named after the file. False, with
        nothing changed, for an empty path, a folder or a missing file. */
    bool loadReference (const juce::File& file);

    /** The message-thread end of a file analysis: LOAD back, and the grid (if any) as
        a new reference; with no grid, `error` goes to `onLoadFailed`. */
    void finishLoadingReference (std::vector<float> grid, const juce::String& name, const juce::String& error = {});

    /** The tone-match view is on: DELTA with an active reference. */
    bool isToneMatchShown() const noexcept { return delta && ! refCurve.empty(); }

    /** Appends a reference, makes it active and shows it; enables REF and DELTA. */
    void setReference (std::vector<float> grid, const juce::String& name);

    /** The slot buttons A ... D: visible for existing slots, toggled for the active
        one, each with its slot's name in the tooltip; CLR visible with any slot. */
    void refreshSlotButtons();

    /** The persisted view state: a "Spectrum" tree with "avg", "hold", "lens", "mask",
        "showRef", "delta", "showPeakHold", "activeRef" and the "refs" child. */
    juce::ValueTree getStateTree() const;

    /** Restores a "Spectrum" tree: the analyser's averaging and hold, the lens, the
        masking radar, the peak-hold display, the reference slots and flags. Missing
        properties take their defaults; nothing in the tree can make it fail or
        allocate beyond what its data holds. Does not call `onStateChanged`. */
    void applyStateTree (const juce::ValueTree& spectrumState);
    /** The display tilt about 1 kHz, dB per octave. */
    float tiltDbPerOct = 4.5f;

    /** Copies the analyser's bins (nothing before its first frame) and repaints when a
        curve moved by a quarter of a pixel or a readout by a digit. */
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
    /** The cursor whose line is under `x` (within a few pixels), if any. */
    MeasurementCursors::Which cursorAt (float x) const noexcept;

    /** DisplayGrid::frequencyHz. */
    static double gridFrequencyHz (int index) noexcept;

    /** DisplayGrid::resampleBins, by the pane's name for it. [any thread] */
    static std::vector<float> resampleBinsToGrid (const std::vector<float>& bins, double sampleRate);
    static void resampleBinsToGrid (const std::vector<float>& bins, double sampleRate, std::vector<float>& grid);

    /** The displayed level at a frequency: the live grid (or `frozenGrid` while frozen)
        interpolated, plus the tilt, at most 0 dB; -100 without data. No lens. */
    float dbAtFrequency (float freqHz) const;

    /** One CurvePoint per display-grid point; empty for no bins. */
    std::vector<CurvePoint> sampleSpectrum (const std::vector<float>& bins) const;

    /** The smoothed curve through a display grid; closed adds the area under it. */
    juce::Path buildGridPath (const std::vector<float>& grid, bool closed) const;

    /** The smoothed curve through analyser bins; closed adds the area under it. */
    juce::Path buildSpectrumPath (const std::vector<float>& bins, bool closed) const;

    /** Where a peak's 48 x 14 tag goes: centred over the peak with its bottom 8 px
        above it, inside the plot horizontally and not above its top; then, while it
        overlaps one of the `numKeepClear` rectangles (the pane's buttons and the
        TILT / SHARP line), moved to 2 px below that rectangle. */
    static juce::Rectangle<float> placeTag (juce::Point<float> peak, juce::Rectangle<float> plot,
                                            const juce::Rectangle<float>* keepClear, int numKeepClear) noexcept;

    /** Up to four peaks to tag, loudest first, from the peak-hold bins (or the smoothed
        bins while no peak hold has been received). */
    std::vector<DetectedPeak> findDisplayPeaks() const;

    /** Whether any bin differs by `thresholdDb` or more, or the counts differ; equal
        values (infinities included) never count, a NaN against anything else does. */
    static bool binsMoved (const std::vector<float>& before, const std::vector<float>& after, float thresholdDb) noexcept;

    /** The 24 critical bands of the copied bins; empty before any bins arrived. */
    std::vector<MaskBand> computeBarkBands() const;

    /** SpectrumMeasurements::criticalBands, tiltDbPerOct and sharpness by the pane's
        names for them. [any thread] */
    static std::vector<MaskBand> computeBarkBands (const std::vector<float>& bins, double sampleRate);
    static float measureTiltDbPerOct (const std::vector<float>& bins, double sampleRate);
    static float measureSharpness (const std::vector<float>& bins, double sampleRate);

    /** Plot geometry for the current size. */
    juce::Rectangle<int> getPlotArea() const noexcept;
    float frequencyToX (float freqHz) const noexcept;
    float xToFrequency (float x) const noexcept;
    float levelToY (float levelDb) const noexcept;

    /** The displayed level of grid value `gridDb` at point i: plus tilt and lens, at most 0. */
    float displayedLevel (float gridDb, int index) const noexcept;

    /** Grid point i's x, pixels. */
    float gridPointX (int index) const noexcept;

    /** The tag and readout labels: "440 Hz" / "2.5 kHz" (tag), "440 Hz" / "2.50 kHz" (hover). */
    static juce::String tagLabel (float freqHz);
    static juce::String hoverLabel (float freqHz);

    /** The speed shown in the header for an averaging mode: "FAST", "MED", "SLOW" or "". */
    static juce::String speedName (int mode);

    enum ButtonId { snapButton, loadButton, refButton, deltaButton, slotAButton, slotBButton, slotCButton, slotDButton,
                    clearButton, maskButton, lensButton, numButtons };
    juce::TextButton& getButton (ButtonId id) noexcept { return *buttons[(size_t) id]; }

    const std::vector<float>& getMagnitudesDb() const noexcept { return magnitudesDb; }
    const std::vector<float>& getPeakHoldDb() const noexcept { return peakHoldDb; }
    bool isMouseInPlot() const noexcept { return mouseInPlot; }

    /** Where the hover readout box goes for a mouse position: right of the pointer,
        or left of it near the plot's right edge; never over the header or the cursors' texts. */
    juce::Rectangle<float> hoverBoxFor (juce::Point<float> mouse) const;
    /** The first row below the pane's buttons and header texts (title, reference name,
        TILT / SHARP line), wherever they went: where the overlays that must not cover
        them (cursor readout and labels, hover box) may start. */
    float firstFreeY() const;

private:
    juce::Path pathThrough (const std::vector<juce::Point<float>>& points, bool closed) const;
    std::vector<juce::Point<float>> screenPointsOf (const std::vector<float>& grid) const;
    /** The plot's geometry for the current size, tilt and lens. */
    const SpectrumPlot& plot() const noexcept;
    /** The grid the pane shows: `frozenGrid` while frozen, else the live bins resampled into `scratch`. */
    const std::vector<float>& shownGrid (std::vector<float>& scratch) const;
    /** The live curve and its peak hold (LiveCurvePainter) over the plot and its
        margins; the background and the scales around them as usual. */
    void paintLiveSpectrum (juce::Graphics& g);
    /** The background, the plot and the scales' labels. */
    void paintBackgroundAndScales (juce::Graphics& g);
    /** paintBackgroundAndScales outside `rasterArea`, which a raster bringing its own
        backdrop covers. */
    void paintBackgroundAround (juce::Graphics& g, juce::Rectangle<int> rasterArea);
    void paintFrozen (juce::Graphics& g) const;
    void paintAxisLabels (juce::Graphics& g) const;
    void paintBackground (juce::Graphics& g) const;
    /** Where the header's texts went (their text boxes; empty for one not shown) and
        the lowest edge of them and of the buttons. */
    struct HeaderPlaces
    {
        juce::Rectangle<float> title, ref, balance;
        float bottom = 0.0f;
    };
    HeaderPlaces headerPlaces() const;
    HeaderPlaces headerPlaces (bool balanceShown) const;
    juce::String headerTitle() const;
    void paintHeader (juce::Graphics& g, const HeaderPlaces& places) const;
    void paintBalanceLine (juce::Graphics& g, const HeaderPlaces& places) const;
    /** Where the texts over the plot go, below the header: the cursors' readout and
        labels at its top, the hover box by the pointer, the masking callout and the lens
        label from the plot's bottom-left, each clear of those before it; one with no
        room left is not drawn. */
    struct OverlayPlaces
    {
        juce::Rectangle<float> readout, hover, labelA, labelB, mask, lens;
    };
    OverlayPlaces overlayPlaces (const HeaderPlaces& header, const std::optional<MaskingRadar::Region>* named, bool lensShown) const;
    /** `headerBottom`: the header's first free row (firstFreeY). */
    juce::Rectangle<float> hoverBoxFor (juce::Point<float> mouse, juce::Rectangle<float> readout, float headerBottom) const;
    void paintPeakTags (juce::Graphics& g, const HeaderPlaces& header, const OverlayPlaces& places) const;
    juce::String balanceText() const;
    void writeMessage (juce::Graphics& g, const char* text) const;
    void cycleAveraging();
    void paintReferenceOverlay (juce::Graphics& g) const;
    /** Brings the copies of the reference curves, corridor and lens curve that the
        live curve's overlay picture is drawn from up to date, invalidating the picture
        when they changed. */
    void updateFixedOverlayCurves();
    static void setButtonTextIfChanged (juce::TextButton& button, const juce::String& text);
    bool paintToneMatch (juce::Graphics& g);
    void notifyStateChanged();
    void showActiveReference();
    void showReferenceFlags();

    std::array<std::unique_ptr<juce::TextButton>, numButtons> buttons;
    std::unique_ptr<juce::FileChooser> referenceChooser;
    SpectrumAnalyzer& analyser;
    std::vector<float> magnitudesDb;
    std::vector<float> peakHoldDb;
    // What the last refresh repainted for, to skip frames that change nothing visible.
    std::vector<float> shownMagnitudesDb, shownPeakHoldDb;
    std::pair<int, int> shownReadings;
    float tiltReadingDbPerOct = 0.0f, sharpnessReading = 0.0f;   // of magnitudesDb
    juce::Point<float> mousePos;
    bool mouseInPlot = false;

    // The level and frequency scales' labels, redrawn only when the size changes.
    std::array<CachedLayer, 2> scaleLayers { CachedLayer (false), CachedLayer (false) };
    bool scalesShowToneMatch = false;   // the level scale the layers hold: the difference's or the level's
    // What the live curve's overlay picture (reference curve, corridor, lens shading) was drawn for.
    std::vector<float> layerRefCurve, layerCorridorMin, layerCorridorMax, layerLensCurve;
    float layerTiltDbPerOct = 0.0f;
    bool overlayHasRef = false, overlayHasLens = false;

    // The plot's geometry, with each grid point's x and tilt for the width and tilt it was worked out for.
    mutable SpectrumPlot plotGeometry;

    mutable TextStamps texts;   // the header, the TILT / SHARP line and the peak tags, drawn from images

    // The live curve with its raster, kept between frames.
    LiveCurvePainter liveCurve;
    ToneMatchPainter toneMatch;
    // The band the masking callout names, held from repaint to repaint.
    mutable MaskingCalloutHold maskCallout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumComponent)
};
