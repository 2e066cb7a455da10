#pragma once

#include "../../session/SessionRecorder.h"
#include "TimelineGeometry.h"
#include "../paint/CurveColumns.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The "Flight Recorder" band: the whole recorded session as a short-term loudness
    curve with the -14 LUFS reference and incident ticks, a playhead that follows the
    live edge until the user clicks or drags to scrub, a readout of the frame under
    it, and the REPORT, CLR and LIVE buttons. Reads the recorder directly on every
    paint; its refresh, every refreshMs (66 ms), repaints when frames were added,
    cleared or thinned.
    [message thread]
*/
class TimelineComponent : public juce::Component,
                          public juce::TooltipClient
{
public:
    /** How often the window calls `refresh`, ms. */
    static constexpr int refreshMs = 66;
    static constexpr juce::uint32 backgroundArgb = 0xFF121216;
    static constexpr juce::uint32 traceArgb = 0xFF45C8F0;
    static constexpr juce::uint32 targetArgb = 0xFFE8A33D;

    static constexpr const char* titleText = "FLIGHT RECORDER";
    static constexpr const char* emptyText = "Recording\xe2\x80\xa6 play audio to log the session";
    /** The band's help, one short line shown over its title only: a tip raised over the
        plot, where the user scrubs, would cover the readouts around the band. */
    static constexpr const char* tooltipText = "Click or drag to scrub; ticks mark incidents. \xcf\x86: the correlation recorded at that moment";
    static constexpr const char* reportFileName = "KorvelAudio-MixReport.html";

    explicit TimelineComponent (SessionRecorder& recorderToShow);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** `tooltipText` while the pointer rests on the title (and has not pressed since it
        came into the band), else nothing. [message thread] */
    juce::String getTooltip() override;

    /** Where the title (with its dark backing) is drawn, in the pane's pixels. */
    juce::Rectangle<int> getTitleArea() const;

    /** The window's UI scale (EditorLayout::uiScaleFor): the title, the readout and its
        box, the buttons' rows and the margins grow with it as far as the band's size
        allows (PaneScale). Non-finite values count as 1. [message thread] */
    void setUiScale (float newUiScale);

    /** The scale the band paints at now: the UI scale fitted to its size. */
    float getPaintScale() const noexcept { return scale; }

    /** Repaints when the recorder's frames changed since the last paint. [message thread] */
    void refresh();

    /** REPORT: asks where to save the mix report (nothing while the history is empty),
        writes it and opens it with the default application. */
    void exportReport();

    /** Writes the report to `file` (creating its folder; ".html" added to a name
        without it) and, if that worked, opens it
        with `openFile`; if it did not, tells the user once through `onSaveFailed`. The
        chooser's completion; apart from it so that it can run without a dialog. A
        dismissed dialog (an empty path) does nothing. */
    bool exportReportTo (const juce::File& file, const std::function<bool (const juce::File&)>& openFile);

    /** Tells the user that a file was not written (title, plain-words message). By
        default an alert box over the window. */
    std::function<void (const juce::String&, const juce::String&)> onSaveFailed;

    /** The loudness target the report's chart shows (the meter's); -14 when unset. */
    std::function<float()> reportTargetLufs;

    /** Called with the new `scrubIndex` whenever the view sets it; -1 = live edge. */
    std::function<void (int)> onScrub;

    /** The frame under the playhead; -1 follows the live edge. */
    int getScrubIndex() const noexcept { return scrubIndex; }

    juce::TextButton& getReportButton() noexcept { return reportButton; }
    /** Called after CLR emptied the history, with what it held (for an undo). */
    std::function<void (SessionRecorder::History)> onCleared;

    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getLiveButton() noexcept { return liveButton; }

private:
    void scrubTo (float x);
    void returnToLiveEdge();
    TimelineGeometry geometry() const noexcept { return TimelineGeometry (getWidth(), getHeight(), scale); }

    SessionRecorder& recorder;
    int scrubIndex = -1;
    float uiScale = 1.0f, scale = 1.0f;
    bool pointerOnTitle = false, pressedSinceEntering = false;
    juce::TextButton reportButton { "REPORT" };
    juce::TextButton clearButton { "CLR" };
    juce::TextButton liveButton { "LIVE" };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Path curve;
    CurveColumns curveColumns;
    int shownFrames = -1, shownMsPerFrame = 0;   // what the last paint showed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineComponent)
};
