#pragma once

#include "../analysis/InstanceRegistry.h"
#include "../analysis/LoudnessAnalyzer.h"
#include "../analysis/SpectrumAnalyzer.h"
#include "../analysis/StereoImageAnalyzer.h"
#include "../analysis/WaveformBuffer.h"
#include "../session/HealthCadence.h"
#include "../session/HealthMetrics.h"
#include "../session/HealthMonitor.h"
#include "../session/SessionRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    The plug-in's audio processor: a pure analyser. Every block passes through
    unchanged and feeds, in fixed order, the waveform ring and the analysers the
    processor owns by value. It also keeps the persistent view state (a
    "KorvelState" tree) for the host and registers the instance in the
    process-wide InstanceRegistry.

    Threads: processBlock runs on the audio thread and takes no lock of its own;
    prepareToPlay, releaseResources and the state calls run on host threads;
    construction, destruction and editor access on the message thread.

    The processor also owns the mix-health monitor and the session recorder, so
    that the findings and the session history outlive the window: an open editor
    steps them as it draws, and while no editor does, a message-thread timer of
    the processor's steps them at the same cadence.

    The editor is made by the factory the plug-in's entry point installs
    (plugin/PluginEntry.cpp): the offline analyser links the processor without
    any pane, and there the processor has no editor.
*/
class NimbrelAudioProcessor : public juce::AudioProcessor
{
public:
    /** The name every host and the standalone app see. */
    static constexpr const char* pluginName = "KorvelAudio.Prismet";

    /** Published for every level that has no value yet, in LUFS, dBTP or dB. */
    static constexpr float noValueDb = -100.0f;

    /** Loudness target reported for an instance whose state has no "targetLufs", LUFS. */
    static constexpr float defaultTargetLufs = -14.0f;

    NimbrelAudioProcessor();
    ~NimbrelAudioProcessor() override;

    const juce::String getName() const override;

    /** Prepares every analyser for the rate and largest block size; discards all
        analysis history. [host thread] */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Clears the analysers, keeping their storage. [host thread] */
    void releaseResources() override;

    /** Passes the input through (extra output channels are cleared) and feeds the
        analysers; in the standalone app the output is silent instead. [audio thread]
        No allocation, no lock of the processor's own. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    /** Whether processBlock feeds what only a window shows: the waveform ring's samples
        and the spectrum analyser. The offline analyser turns them off (no figure it
        reports depends on them; the spectrum is then not even prepared);
        `waveformBuffer.hasData` still follows the audio.
        [host thread] Before prepareToPlay. */
    void setDisplayAnalysersEnabled (bool shouldFeed) noexcept { feedDisplayAnalysers = shouldFeed; }
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    /** Makes the window for a processor. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (NimbrelAudioProcessor&);

    /** Installs the factory every processor's createEditor() uses. [message thread]
        Called once by the plug-in's entry point before any processor is made. */
    static void setEditorFactory (EditorFactory factory) noexcept { editorFactory = factory; }

    /** The installed factory's editor, or nullptr when none is installed. [message thread] */
    juce::AudioProcessorEditor* createEditor() override;

    /** Whether an editor factory is installed. */
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Writes the persistent state as the framework's binary ValueTree stream with
        nothing around it; writes nothing while no state is set. [host thread] */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Parses a state blob and, if it is a well-formed tree stream of any type, stores
        the tree and bumps `stateGeneration`. Null, empty, malformed and hostile blobs
        (see TreeStreamReader) are ignored. [host thread] */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Renames this instance's registry entry to the host's track name, if one is given
        and not empty. [any thread] */
    void updateTrackProperties (const TrackProperties& properties) override;

    /** A deep copy of the persistent state; invalid when none is set. [any thread] */
    juce::ValueTree getPersistentState() const;

    /** Replaces the persistent state (shared, not copied); `stateGeneration` is left
        alone. [message thread] */
    void setPersistentState (juce::ValueTree newState);

    /** This instance's loudness target in LUFS: the state's "targetLufs", or -14 when
        there is no state or no such property. [any thread] */
    float getTargetLufs() const;

    /** The figures the health rules read, from the analysers' atomics and the two
        loudness functions (which copy their histories under the loudness lock); no
        other lock is taken. [message thread, or the command line's analysing thread] */
    HealthMetrics takeHealthSnapshot() const;

    /** One health step: takes the snapshot and, once audio has arrived since the last
        prepare, lets `healthMonitor` evaluate it with the time stamp `nowMs` and lets
        `sessionRecorder` record the frames due by then, with the highest active
        severity and `spectrumGrid` (the displayed spectrum on the display grid, or
        empty). Returns the snapshot. [message thread, or the command line's analysing thread] */
    HealthMetrics runHealthStep (juce::int64 nowMs, const std::vector<float>& spectrumGrid = {});

    /** Restarts the integrated loudness, the loudness range and the true-peak hold
        (RESET, a click on the meter); the health rules about the programme wait for
        enough of the new one, and the session's report covers it from here on.
        [message thread] */
    void resetLoudness();

    /** What a loudness reset discards, for its undo. */
    struct LoudnessReset
    {
        LoudnessAnalyzer::Integration integration;
        int programmeStartFrame = 0;
        /** The stereo rules' window of recent programme. */
        StereoProgramme stereoProgramme;
    };

    /** resetLoudness, returning what it discarded. [message thread] Allocates. */
    LoudnessReset resetLoudnessUndoably();

    /** Undoes a reset: the loudness figures, the stereo rules' window and the report's
        programme read as if it had not happened (the audio measured since is kept).
        [message thread] */
    void undoLoudnessReset (const LoudnessReset& earlier);

    /** The analyser's current spectrum resampled to the display grid, as the spectrum
        pane shows it; empty before the analyser is prepared. [message thread] */
    std::vector<float> currentSpectrumGrid() const;

    /** An editor that steps the health monitor itself calls this with true while it
        is open on a display, and with false when it closes. The processor's own health
        timer keeps running either way and stands in for the editor as `healthCadence`
        says. [message thread] */
    void setHealthDrivenByEditor (bool drivenByEditor);

    /** The processor's own health timer is running. [message thread] */
    bool isHealthTimerRunning() const noexcept { return healthTimer.isTimerRunning(); }

    /** When a health step is due, for the editor's frames and the processor's timer
        alike; `runHealthStep` tells it each step. [message thread] */
    const HealthCadence& getHealthCadence() const noexcept { return healthCadence; }

    WaveformBuffer waveformBuffer;
    StereoImageAnalyzer stereoAnalyzer;
    SpectrumAnalyzer spectrumAnalyzer;
    LoudnessAnalyzer loudnessAnalyzer;

    juce::ValueTree persistentState;
    juce::CriticalSection stateLock;
    std::atomic<int> stateGeneration { 0 };
    /** Bumped by every change of the persistent state (editor captures and host restores
        alike), so that a host can tell when to save it again. [any thread] */
    std::atomic<int> stateRevision { 0 };

    juce::SharedResourcePointer<InstanceRegistry> registry;
    const int instanceId;

    /** Mix-health rules and the findings log; see `runHealthStep`. */
    HealthMonitor healthMonitor;
    /** The session history; see `runHealthStep`. */
    SessionRecorder sessionRecorder;

private:
    static inline EditorFactory editorFactory = nullptr;
    bool feedDisplayAnalysers = true;
    HealthCadence healthCadence;

    /** Steps the health monitor while no editor does, or while the editor gets no frames. */
    class HealthTimer : public juce::Timer
    {
    public:
        explicit HealthTimer (NimbrelAudioProcessor& ownerToStep) : owner (ownerToStep) {}
        void timerCallback() override;

    private:
        NimbrelAudioProcessor& owner;
    };

    /** Declared after everything its callback reads, so it stops first. */
    HealthTimer healthTimer { *this };

    /** Ids for the instances of this process, never reused. */
    static std::atomic<int> nextInstanceId;

    void registerInstance();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbrelAudioProcessor)
};
