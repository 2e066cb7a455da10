#pragma once

#include "EditorChromePainter.h"
#include "EditorLayout.h"
#include "FrameClock.h"
#include "HeaderButtons.h"
#include "UndoOffer.h"
#include "HealthFeedComponent.h"
#include "HealthReadout.h"
#include "InstancesPanelComponent.h"
#include "KorvelLookAndFeel.h"
#include "PluginProcessor.h"
#include "PresetMenu.h"
#include "Presets.h"
#include "../views/LoudnessMeterComponent.h"
#include "../views/spectrum/SpectrumComponent.h"
#include "../views/VectorScopeComponent.h"
#include "../views/WaveformComponent.h"
#include "../views/timeline/TimelineComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

/**
    The plug-in window's content: a header with six buttons, the analysis panes,
    and a bottom strip with the mix-health readout and the maker logo. Opens at
    600 x 500 and can be resized between 400 x 300 and 1200 x 900; everything
    scales with the window (EditorLayout). Holds nothing the processor needs, so
    the host may create and destroy it at will. Every operation on a pane is
    skipped while that pane does not exist. [message thread]
*/
class NimbrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 600;
    static constexpr int designHeight = 500;
    static constexpr int minWidth = 400;
    static constexpr int minHeight = 300;
    static constexpr int maxWidth = 1200;
    static constexpr int maxHeight = 900;

    explicit NimbrelAudioProcessorEditor (NimbrelAudioProcessor& processorToEdit);
    ~NimbrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    /** The window's background, header, strip, logos (cached at their drawn size) and pane frames. */
    void paintChrome (juce::Graphics& g);
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The period of the refresh tick, ms (60 a second). */
    static constexpr int tickMs = 16;

    /** One refresh tick (every tickMs): the waveform; with `withHealthStep` (when the
        processor's HealthCadence says, every sixth frame at 60 Hz) the health step at
        `nowMs` (the frame's time; the millisecond counter's now without one) and the
        bottom strip; a host state restore; the health readout. Public so that tests
        can step it. [message thread] */
    void tick (bool withHealthStep = false, std::optional<juce::int64> nowMs = std::nullopt);

    /** One frame of the display the window is on, at `nowMs`
        (juce::Time::getMillisecondCounterHiRes). On the frames a FrameClock gives each:
        the tick (every tickMs, with the health step every 96 ms), the vectorscope's,
        spectrum's and meter's refresh (every 33 ms; none while FREEZE is on) and the
        timeline's (every 66 ms). The panes change just before the frame is painted, so
        each new picture is painted once, together with the others. Called by the
        display's frame callback while the window is on screen; public so that tests can
        step it. Nothing before construction finished. [message thread] */
    void onDisplayFrame (double nowMs);

    /** How many display frames the window has had since it opened: none while the host
        hides its window. [message thread] */
    int getDisplayFramesSeen() const noexcept { return displayFramesSeen; }

    /** The health step follows the window onto the screen: driven by the frames while
        the window has a display, by the processor's own timer otherwise. */
    void parentHierarchyChanged() override;

    /** The health feed as a click on the readout opens it: the findings active now
        (the most severe first), then the processor's log, newest first, aged against the
        millisecond counter and moving on while it is open; sized for its rows. */
    std::unique_ptr<HealthFeedComponent> createHealthFeed() const;

    /** The instances panel as a click on the badge opens it (with two or more live
        instances): refreshed once, sized for its rows, its 250 ms timer running. */
    std::unique_ptr<InstancesPanelComponent> createInstancesPanel() const;

    /** A factory preset: a loudness target with an analysis workflow (plugin/Presets). */
    using Preset = Presets::Preset;

    static constexpr const char* presetExtension = Presets::fileExtension;
    static constexpr const char* defaultPresetFileName = Presets::defaultFileName;
    static constexpr juce::int64 maxPresetFileBytes = Presets::maxFileBytes;

    /** Acts on a PRESET menu choice (PresetMenu): a factory preset's id applies it; the
        save and load ids open their choosers; 0 (dismissed) and anything else do nothing. */
    void handlePresetMenuResult (int result);

    /** A factory preset as a "KorvelState" tree; the spectrum's lens, radar, peak-hold
        display and references are taken over from the current view. */
    juce::ValueTree presetToTree (const Preset& preset) const;

    /** Writes the current state with "presetName" = the file name without extension,
        creating the file's folder; a name typed without the preset extension gets it. False for an empty path (a dismissed dialog) or a
        failed write, which is told to the user once through `onSaveFailed`. */
    bool savePresetTo (const juce::File& file);

    /** Tells the user that a file was not written (title, plain-words message). By
        default an alert box over the window. */
    std::function<void (const juce::String&, const juce::String&)> onSaveFailed;

    /** Reads a preset file (any tree the bounded reader accepts) and applies it; it then
        becomes the processor's state. False, changing nothing, for an empty path, a
        missing file, a folder, a file over 16 MiB or one that is not a tree stream. */
    bool loadPresetFrom (const juce::File& file);

    /** Presets::getFactoryPresets. [any thread] */
    static const std::vector<Preset>& getFactoryPresets() { return Presets::getFactoryPresets(); }


    /** Builds the "KorvelState" tree from the live views and hands it to the
        processor. Does nothing while a state is being applied. [message thread] */
    void captureState();

    /** Applies a "KorvelState" tree to the views and analysers; missing properties
        take their defaults, an invalid tree is ignored. [message thread] */
    void applyState (const juce::ValueTree& tree);

    /** HOLD: the next of 1, 3, 5, 10 s for the spectrum's peak hold. */
    void cyclePeakHold();

    /** WIN: the next of 2, 5, 10 s for the waveform window. */
    void cycleTimeWindow();

    /** The children, for tests and the host. */
    WaveformComponent* getWaveformView() const noexcept { return waveform.get(); }
    VectorScopeComponent* getVectorScopeView() const noexcept { return vectorScope.get(); }
    SpectrumComponent* getSpectrumView() const noexcept { return spectrum.get(); }
    LoudnessMeterComponent* getLoudnessMeterView() const noexcept { return loudnessMeter.get(); }
    TimelineComponent* getTimelineView() const noexcept { return timeline.get(); }

    /** The timeline's scrub: a negative frame returns the spectrum pane to live display;
        any other shows the latest spectrum snapshot recorded at or before frame `frame`
        (or the pane's "nothing recorded" message). [message thread] */
    void showSnapshotForFrame (int frame);
    juce::TextButton& getButton (EditorLayout::Button button) noexcept;
    const juce::Label& getHealthLabel() const noexcept { return healthReadout.getLabel(); }
    bool isDisplayFrozen() const noexcept { return displayFrozen; }

    /** The UNDO chip: shown for a few seconds after a loudness reset (RESET or a click
        on the meter), CLR on the timeline or a preset applied. */
    const juce::TextButton& getUndoButton() const noexcept { return undoButton; }

    /** Undoes the action the chip offers; false when none is on offer. Ctrl+Z in the
        standalone app. [message thread] */
    bool takeUndo();

    bool keyPressed (const juce::KeyPress& key) override;
    const juce::Image& getMakerLogo() const noexcept { return chrome.getMakerLogo(); }
    const juce::Image& getProductLogo() const noexcept { return chrome.getProductLogo(); }

private:
    void pickUpHostState();
    void toggleFreeze();
    void resetMeasurements();
    void resetLoudnessUndoably();
    void offerUndo (const juce::String& label, std::function<void()> undo);
    juce::ValueTree stateBeforePreset();
    void offerPresetUndo (const juce::ValueTree& before);
    void cycleAveraging();
    void showAveragingMode();
    void showHoldTime();

    NimbrelAudioProcessor& audioProcessor;
    KorvelLookAndFeel lookAndFeel;
    bool constructed = false;
    std::unique_ptr<WaveformComponent> waveform;
    std::unique_ptr<VectorScopeComponent> vectorScope;
    std::unique_ptr<SpectrumComponent> spectrum;
    std::unique_ptr<LoudnessMeterComponent> loudnessMeter;
    std::unique_ptr<TimelineComponent> timeline;
    HealthReadout healthReadout;
    HeaderButtons headerButtons;
    UndoOffer undoOffer;
    juce::TextButton undoButton;
    juce::TooltipWindow tooltipWindow { this, 600 };
    PresetMenu presetMenu { *this };
    bool displayFrozen = false;
    bool initialised = false;
    FrameClock frameClock;
    int displayFramesSeen = 0;
    juce::VBlankAttachment frameAttachment;
    int lastStateGeneration = -1;
    bool applyingState = false;
    EditorChromePainter chrome;
    EditorChromePainter::Areas chromeAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbrelAudioProcessorEditor)
};
