/*
 * Runs one plug-in instance: each audio block feeds the waveform, stereo, spectrum and loudness
 * analysers, and the processor keeps the saved state and an entry in the shared instance registry.
 * The state tree sits behind `stateLock`. `stateRevision` counts every change to it, while
 * `stateGeneration` counts only host restores, so a reader can tell the two apart. The health step
 * snapshots the analysers, evaluates the monitor and records the session. It is driven either by
 * this processor's timer or by the editor, and `healthCadence` decides which clock is due. A
 * loudness reset can be taken back by keeping the integration, programme start and stereo
 * programme it replaced.
 */
#include "PluginProcessor.h"
#include "../session/StateKeys.h"

#include "TreeStreamReader.h"
#include "../analysis/DisplayGrid.h"

// Ids start at 1. `fetch_add` gives each processor in the process its own id, even when two are
// made at once.
std::atomic<int> NimbrelAudioProcessor::nextInstanceId { 1 };

NimbrelAudioProcessor::NimbrelAudioProcessor()
    // The main buses start active: a host that keeps the plug-in's default activation
    // (as VST3 and LV2 hosts may) must still get stereo audio in and out, or the
    // track would go silent.
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      instanceId (nextInstanceId.fetch_add (1))
{
    // The entry's readers capture `this`, so it must stay registered only as long as the processor
    // lives; the destructor removes it by the same id.
    registerInstance();

    // A command-line run has no message loop; the caller steps the monitor itself.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        healthTimer.startTimer (HealthCadence::stepMs);
}

NimbrelAudioProcessor::~NimbrelAudioProcessor()
{
    // Stopping the timer first means no health step starts on an object that is being torn down.
    healthTimer.stopTimer();
    registry->remove (instanceId);
}

void NimbrelAudioProcessor::registerInstance()
{
    InstanceRegistry::Entry entry;
    entry.id = instanceId;
    // This placeholder name lasts until the host reports a non-empty track name through
    // updateTrackProperties.
    entry.name = "Instance " + juce::String (instanceId);

    // Each reader pulls a live value from the analysers or the state when the registry asks,
    // rather than a copy taken at registration.
    entry.getIntegrated = [this] { return loudnessAnalyzer.getIntegratedLufs(); };
    entry.getTruePeak = [this] { return loudnessAnalyzer.maxTruePeakDb.load(); };
    entry.getCorrelation = [this] { return stereoAnalyzer.correlation.load(); };
    entry.getTarget = [this] { return getTargetLufs(); };

    registry->add (std::move (entry));
}

const juce::String NimbrelAudioProcessor::getName() const
{
    return pluginName;
}

void NimbrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    waveformBuffer.prepare (sampleRate);
    stereoAnalyzer.prepare (sampleRate);

    // The spectrum's transform is planned only for a processor that will feed it.
    if (feedDisplayAnalysers)
        spectrumAnalyzer.prepare (sampleRate);

    // Loudness is the only analyser that is told the block size.
    loudnessAnalyzer.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void NimbrelAudioProcessor::releaseResources()
{
    // Every analyser is reset, including the spectrum, even when prepareToPlay never prepared it.
    waveformBuffer.clear();
    stereoAnalyzer.reset();
    spectrumAnalyzer.reset();
    loudnessAnalyzer.reset();
}

void NimbrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numInputChannels = getTotalNumInputChannels();
    const int numOutputChannels = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    // Output channels beyond the inputs hold nothing meaningful, so they are zeroed; with 2 inputs
    // and 4 outputs, channels 2 and 3 are cleared.
    if (! buffer.hasBeenCleared())
        for (int channel = numInputChannels; channel < numOutputChannels && channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, numSamples);

    // Every analyser sees the same input samples, in this fixed order.
    const int numChannels = buffer.getNumChannels();

    // Without display feeding, only the signal flag is set. takeHealthSnapshot reads it as
    // `hasSignal`, so the health step still runs once audio arrives.
    if (feedDisplayAnalysers)
        waveformBuffer.pushBlock (buffer);
    else if (numSamples > 0)
        waveformBuffer.hasData.store (true);

    // A mono buffer skips stereo analysis, so correlation and balance keep their last values.
    if (numChannels >= 2 && numSamples > 0)
        stereoAnalyzer.pushBlock (buffer.getReadPointer (0), buffer.getReadPointer (1), numSamples);

    if (numChannels >= 1 && numSamples > 0)
    {
        if (feedDisplayAnalysers)
            spectrumAnalyzer.pushBlock (buffer);

        // Loudness is fed whether or not the display analysers are, because the health step and
        // the registry read it.
        loudnessAnalyzer.pushBlock (buffer);
    }

    // Standalone, the input is a live device: playing it back could feed the speakers
    // into the microphone, so the app analyses and plays nothing.
    if (wrapperType == wrapperType_Standalone)
        buffer.clear();
}

double NimbrelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool NimbrelAudioProcessor::acceptsMidi() const { return false; }
bool NimbrelAudioProcessor::producesMidi() const { return false; }
bool NimbrelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* NimbrelAudioProcessor::createEditor()
{
    // The factory is installed only by a program that links an editor; without one there is no
    // editor, and hasEditor agrees.
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

bool NimbrelAudioProcessor::hasEditor() const { return editorFactory != nullptr; }

int NimbrelAudioProcessor::getNumPrograms() { return 1; }
int NimbrelAudioProcessor::getCurrentProgram() { return 0; }
void NimbrelAudioProcessor::setCurrentProgram (int) {}
const juce::String NimbrelAudioProcessor::getProgramName (int) { return {}; }
void NimbrelAudioProcessor::changeProgramName (int, const juce::String&) {}

void NimbrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = getPersistentState();

    // With no valid state, `destData` is left untouched and the host stores nothing.
    if (! state.isValid())
        return;

    juce::MemoryOutputStream stream (destData, false);
    state.writeToStream (stream);
}

void NimbrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The blob comes from the host's project file: read it with every count checked.
    auto tree = TreeStreamReader::read (data, (size_t) sizeInBytes);

    // A blob that does not read as a tree leaves the current state in place.
    if (! tree.isValid())
        return;

    {
        const juce::ScopedLock sl (stateLock);
        persistentState = std::move (tree);
    }

    // Only a host restore bumps the generation, which lets a watcher tell it apart from an
    // ordinary state change.
    stateGeneration.fetch_add (1);
    stateRevision.fetch_add (1);
}

void NimbrelAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isNotEmpty())
        registry->rename (instanceId, properties.name);
}

juce::ValueTree NimbrelAudioProcessor::getPersistentState() const
{
    const juce::ScopedLock sl (stateLock);
    // The deep copy lets callers read or edit the tree without holding the lock.
    return persistentState.createCopy();
}

void NimbrelAudioProcessor::setPersistentState (juce::ValueTree newState)
{
    {
        const juce::ScopedLock sl (stateLock);
        persistentState = std::move (newState);
    }

    // Only the revision moves here: this change came from inside, not from the host.
    stateRevision.fetch_add (1);
}

HealthMetrics NimbrelAudioProcessor::takeHealthSnapshot() const
{
    HealthMetrics metrics;
    metrics.hasSignal = waveformBuffer.hasData.load();
    metrics.integratedLufs = loudnessAnalyzer.getIntegratedLufs();
    metrics.shortTermLufs = loudnessAnalyzer.shortTermLufs.load();
    metrics.momentaryLufs = loudnessAnalyzer.momentaryLufs.load();
    metrics.maxTruePeakDb = loudnessAnalyzer.maxTruePeakDb.load();
    metrics.truePeakDb = loudnessAnalyzer.momentaryTruePeakDb.load();
    metrics.loudnessRange = loudnessAnalyzer.getLoudnessRange();
    metrics.gatedSeconds = (float) loudnessAnalyzer.getGatedSeconds();
    metrics.rangeSeconds = (float) loudnessAnalyzer.getRangeSeconds();
    metrics.correlation = stereoAnalyzer.correlation.load();
    metrics.balance = stereoAnalyzer.balance.load();
    // Band 0 supplies the sub figures and band 1 the low figures; both feed the bass correlation
    // and the low-end pair.
    const float subCorrelation = stereoAnalyzer.bandCorrelation[0].load(), subLevelDb = stereoAnalyzer.bandLevelDb[0].load();
    const float lowCorrelation = stereoAnalyzer.bandCorrelation[1].load(), lowLevelDb = stereoAnalyzer.bandLevelDb[1].load();
    metrics.bassCorrelation = HealthMetrics::bassCorrelationFrom (subCorrelation, subLevelDb, lowCorrelation, lowLevelDb);
    HealthMetrics::lowEndFrom (subCorrelation, subLevelDb, lowCorrelation, lowLevelDb, metrics.lowEndCorrelation, metrics.bassLevelDb);
    return metrics;
}

HealthMetrics NimbrelAudioProcessor::runHealthStep (juce::int64 nowMs, const std::vector<float>& spectrumGrid)
{
    // The step is recorded as taken even when there is no signal, so silence does not make the
    // next step due at once.
    healthCadence.stepped (nowMs);
    const auto metrics = takeHealthSnapshot();

    // Before audio arrives the figures mean nothing: no rule moves, nothing is recorded.
    if (metrics.hasSignal)
    {
        healthMonitor.setTargetLufs (getTargetLufs());
        healthMonitor.evaluate (metrics, nowMs);

        // The warnings and critical findings this step raised are the history's incidents.
        for (const auto& finding : healthMonitor.copyFindingsAt (nowMs))
            if (finding.severity >= Severity::warning)
                sessionRecorder.addIncident (finding.severity, finding.text);

        // The frame is stored together with the worst active severity and the spectrum grid passed
        // in.
        sessionRecorder.recordAt (nowMs, metrics, healthMonitor.getMaxActiveSeverity(), spectrumGrid);
    }

    return metrics;
}

void NimbrelAudioProcessor::resetLoudness()
{
    loudnessAnalyzer.resetIntegration();
    healthMonitor.restartProgramme();
    sessionRecorder.markProgrammeStart();
}

NimbrelAudioProcessor::LoudnessReset NimbrelAudioProcessor::resetLoudnessUndoably()
{
    // The earlier figures must be copied before resetLoudness clears them; they are what
    // undoLoudnessReset puts back.
    LoudnessReset earlier { loudnessAnalyzer.copyIntegration(), sessionRecorder.getProgrammeStartFrame(), healthMonitor.getStereoProgramme() };
    resetLoudness();
    return earlier;
}

void NimbrelAudioProcessor::undoLoudnessReset (const LoudnessReset& earlier)
{
    // This restores the three parts resetLoudness changed, each in the same part it was reset
    // from.
    loudnessAnalyzer.restoreIntegration (earlier.integration);
    healthMonitor.resumeProgramme (earlier.stereoProgramme);
    sessionRecorder.restoreProgrammeStart (earlier.programmeStartFrame);
}

std::vector<float> NimbrelAudioProcessor::currentSpectrumGrid() const
{
    std::vector<float> bins;
    spectrumAnalyzer.getMagnitudesDb (bins);
    // Raw bins depend on the sample rate, so they are resampled to the fixed display grid at the
    // analyser's current rate.
    return DisplayGrid::resampleBins (bins, spectrumAnalyzer.sampleRate.load());
}

void NimbrelAudioProcessor::setHealthDrivenByEditor (bool drivenByEditor)
{
    healthCadence.setEditorDriving (drivenByEditor);

    // The timer keeps running while the editor drives, and `isDue` decides which clock's tick
    // actually steps; it starts here only if a message loop exists and the constructor could not
    // start it.
    if (! healthTimer.isTimerRunning() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        healthTimer.startTimer (HealthCadence::stepMs);
}

void NimbrelAudioProcessor::HealthTimer::timerCallback()
{
    // The timer uses the plain millisecond counter; the editor's frames use the high-resolution
    // one.
    const auto nowMs = (juce::int64) juce::Time::getMillisecondCounter();

    if (owner.healthCadence.isDue (HealthCadence::Clock::processorTimer, nowMs))
        owner.runHealthStep (nowMs, owner.currentSpectrumGrid());
}

float NimbrelAudioProcessor::getTargetLufs() const
{
    // Read in place: the health step asks every 96 ms, and a copy of the tree allocates.
    const juce::ScopedLock sl (stateLock);
    // A missing property gives `defaultTargetLufs`, and the double read is narrowed to float.
    return (float) (double) persistentState.getProperty (StateKeys::targetLufs, (double) defaultTargetLufs);
}
