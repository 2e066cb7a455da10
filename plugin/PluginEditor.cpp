#include "PluginEditor.h"

#include "AboutComponent.h"
#include "EditorViewState.h"
#include "../analysis/DisplayGrid.h"
#include "../views/SaveLocations.h"

NimbrelAudioProcessorEditor::NimbrelAudioProcessorEditor (NimbrelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit)
{
    setLookAndFeel (&lookAndFeel);
    onSaveFailed = [this] (const juce::String& title, const juce::String& message) { SaveLocations::showFailure (this, title, message); };

    waveform = std::make_unique<WaveformComponent> (audioProcessor.waveformBuffer);
    addAndMakeVisible (*waveform);
    vectorScope = std::make_unique<VectorScopeComponent> (audioProcessor.stereoAnalyzer);
    addAndMakeVisible (*vectorScope);
    spectrum = std::make_unique<SpectrumComponent> (audioProcessor.spectrumAnalyzer);
    addAndMakeVisible (*spectrum);
    loudnessMeter = std::make_unique<LoudnessMeterComponent> (audioProcessor.loudnessAnalyzer);
    loudnessMeter->onReset = [this] { resetLoudnessUndoably(); };
    addAndMakeVisible (*loudnessMeter);
    timeline = std::make_unique<TimelineComponent> (audioProcessor.sessionRecorder);
    timeline->reportTargetLufs = [this] { return loudnessMeter != nullptr ? loudnessMeter->getTargetLufs() : NimbrelAudioProcessor::defaultTargetLufs; };
    timeline->onCleared = [this] (SessionRecorder::History earlier)
    {
        auto kept = std::make_shared<SessionRecorder::History> (std::move (earlier));
        offerUndo ("CLR", [this, kept] { audioProcessor.sessionRecorder.restoreHistory (std::move (*kept)); });
    };
    addAndMakeVisible (*timeline);

    undoButton.setTooltip ("Undo the last reset, clear or preset (Ctrl+Z in the app)");
    undoButton.onClick = [this] { takeUndo(); };
    addChildComponent (undoButton);

    HeaderButtons::Actions actions;
    actions.preset = [this] { presetMenu.show (headerButtons.get (EditorLayout::preset), lookAndFeel); };
    actions.freeze = [this] { toggleFreeze(); };
    actions.reset = [this] { resetMeasurements(); };
    actions.avg = [this] { cycleAveraging(); };
    actions.hold = [this] { cyclePeakHold(); };
    actions.win = [this] { cycleTimeWindow(); };
    headerButtons.attach (*this, std::move (actions));

    healthReadout.attach (*this);


    presetMenu.onResult = [this] (int result) { handlePresetMenuResult (result); };
    presetMenu.onSaveFileChosen = [this] (const juce::File& file) { savePresetTo (file); };
    presetMenu.onLoadFileChosen = [this] (const juce::File& file) { loadPresetFrom (file); };

    initialised = true;

    if (spectrum != nullptr)
        spectrum->onStateChanged = [this]
        {
            // A click on the pane changes the averaging the AVG button names.
            showAveragingMode();
            captureState();
        };

    if (spectrum != nullptr)
        spectrum->onLoadFailed = [this] (const juce::String& title, const juce::String& message)
        {
            SaveLocations::showFailure (this, title, message);
        };

    if (vectorScope != nullptr)
        vectorScope->onViewChanged = [this] { captureState(); };

    if (timeline != nullptr && spectrum != nullptr)
        timeline->onScrub = [this] (int frame) { showSnapshotForFrame (frame); };

    // The design size, unless the restored state names the size the window last had.
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setSize (designWidth, designHeight);

    if (const auto restored = audioProcessor.getPersistentState(); restored.isValid())
        applyState (restored);

    captureState();
    lastStateGeneration = audioProcessor.stateGeneration.load();
    constructed = true;

    if (waveform != nullptr)
        frameAttachment = juce::VBlankAttachment (this, [this]
        {
            ++displayFramesSeen;
            onDisplayFrame (juce::Time::getMillisecondCounterHiRes());
        });

    parentHierarchyChanged();
}

NimbrelAudioProcessorEditor::~NimbrelAudioProcessorEditor()
{
    frameAttachment = {};
    audioProcessor.setHealthDrivenByEditor (false);
    setLookAndFeel (nullptr);
    waveform.reset();
    vectorScope.reset();
    spectrum.reset();
    loudnessMeter.reset();
    timeline.reset();
}

juce::TextButton& NimbrelAudioProcessorEditor::getButton (EditorLayout::Button button) noexcept
{
    return headerButtons.get (button);
}

void NimbrelAudioProcessorEditor::parentHierarchyChanged()
{
    // The processor's own timer takes over while no frames come (no display yet, or
    // the window taken off it) and again when the window closes.
    audioProcessor.setHealthDrivenByEditor (! frameAttachment.isEmpty() && getPeer() != nullptr);
}

void NimbrelAudioProcessorEditor::onDisplayFrame (double nowMs)
{
    if (! initialised)
        return;

    frameClock.advance (nowMs);

    // The health step keeps its period in time (the recorder's frames are that far
    // apart) on any display, whether or not its frames are tick frames as well.
    const auto frameMs = (juce::int64) nowMs;
    const bool healthDue = audioProcessor.getHealthCadence().isDue (HealthCadence::Clock::editorFrame, frameMs, frameClock.getFramePeriodMs());

    if (frameClock.isDue (tickMs) || healthDue)
        tick (healthDue, frameMs);

    static_assert (VectorScopeComponent::refreshMs == SpectrumComponent::refreshMs
                   && LoudnessMeterComponent::refreshMs == SpectrumComponent::refreshMs);

    if (! displayFrozen && frameClock.isDue (SpectrumComponent::refreshMs))
    {
        if (vectorScope != nullptr)
            vectorScope->refresh();

        if (spectrum != nullptr)
            spectrum->refresh();

        if (loudnessMeter != nullptr)
            loudnessMeter->refresh();
    }

    if (timeline != nullptr && frameClock.isDue (TimelineComponent::refreshMs))
        timeline->refresh();
}

void NimbrelAudioProcessorEditor::tick (bool withHealthStep, std::optional<juce::int64> nowMs)
{
    if (! initialised)
        return;

    if (waveform != nullptr && ! displayFrozen)
        waveform->refresh();

    if (withHealthStep)
    {
        // The recorded spectrum is the one the pane shows (while FREEZE is on, its last copy).
        std::vector<float> grid;

        if (spectrum != nullptr)
            grid = DisplayGrid::resampleBins (spectrum->getMagnitudesDb(), audioProcessor.spectrumAnalyzer.sampleRate.load());

        audioProcessor.runHealthStep (nowMs.value_or ((juce::int64) juce::Time::getMillisecondCounter()), grid);

        // The strip's own drawing (the dot's colour, the instances badge) changes only
        // with these; the readout label repaints itself when its text changes.
        const auto strip = chromeAreas.healthStrip.getIntersection (getLocalBounds());

        if (healthReadout.stripChanged (audioProcessor.healthMonitor.getMaxActiveSeverity(), audioProcessor.registry->count()) && ! strip.isEmpty())
            repaint (strip);
    }

    pickUpHostState();
    healthReadout.show (audioProcessor.healthMonitor);

    if (undoOffer.expire ((juce::int64) juce::Time::getMillisecondCounter()))
        undoButton.setVisible (false);
}

void NimbrelAudioProcessorEditor::showSnapshotForFrame (int frame)
{
    if (spectrum == nullptr)
        return;

    if (frame < 0)
    {
        if (spectrum->isFrozen())
            spectrum->showLive();

        return;
    }

    const auto& recorder = audioProcessor.sessionRecorder;
    const auto& frames = recorder.spectrumFrames;
    std::vector<float> recorded;

    if (! frames.empty() && frame >= frames.front())
    {
        const auto after = std::upper_bound (frames.begin(), frames.end(), frame);
        const auto index = (size_t) (after - frames.begin()) - 1;

        if (index < recorder.spectra.size())
            recorded = recorder.spectra[index];
    }

    spectrum->showRecorded (std::move (recorded), (double) frame * recorder.msPerFrame / 1000.0);
}

void NimbrelAudioProcessorEditor::pickUpHostState()
{
    // A state the host restored while the window is open.
    const int generation = audioProcessor.stateGeneration.load();

    if (generation != lastStateGeneration)
    {
        lastStateGeneration = generation;
        applyState (audioProcessor.getPersistentState());
    }
}

void NimbrelAudioProcessorEditor::captureState()
{
    if (applyingState || ! initialised)
        return;

    EditorViewState state;
    state.waveformWindowSeconds = audioProcessor.waveformBuffer.getTimeWindow();

    if (getWidth() > 0 && getHeight() > 0)
        state.windowSize = juce::Point<int> (getWidth(), getHeight());

    if (vectorScope != nullptr)
        state.vectorView = vectorScope->getViewMode();

    if (loudnessMeter != nullptr)
        state.targetLufs = loudnessMeter->getTargetLufs();

    if (spectrum != nullptr)
        state.spectrum = spectrum->getStateTree();

    audioProcessor.setPersistentState (state.toTree());
}

void NimbrelAudioProcessorEditor::applyState (const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! initialised)
        return;

    const bool wasApplying = applyingState;
    applyingState = true;

    const auto state = EditorViewState::fromTree (tree, NimbrelAudioProcessor::defaultTargetLufs, { minWidth, minHeight },
                                                  { maxWidth, maxHeight }, { designWidth, designHeight });

    // A state without a window size (from an older version) keeps the current size.
    if (state.windowSize.has_value())
        setSize (state.windowSize->x, state.windowSize->y);

    audioProcessor.waveformBuffer.setTimeWindow (state.waveformWindowSeconds);
    headerButtons.showWindow (state.waveformWindowSeconds);

    if (vectorScope != nullptr)
        vectorScope->setViewMode (state.vectorView);

    if (loudnessMeter != nullptr)
    {
        loudnessMeter->setTargetLufs (state.targetLufs);
        loudnessMeter->repaint();
    }

    if (spectrum != nullptr)
    {
        if (state.spectrum.isValid())
            spectrum->applyStateTree (state.spectrum);

        showAveragingMode();
        showHoldTime();
    }

    repaint();
    applyingState = wasApplying;
}

void NimbrelAudioProcessorEditor::toggleFreeze()
{
    // The panes keep their pictures while the frames skip their refresh.
    displayFrozen = headerButtons.isFreezeOn();
    repaint();
}

void NimbrelAudioProcessorEditor::resetLoudnessUndoably()
{
    auto earlier = std::make_shared<NimbrelAudioProcessor::LoudnessReset> (audioProcessor.resetLoudnessUndoably());
    offerUndo ("RESET", [this, earlier] { audioProcessor.undoLoudnessReset (*earlier); });
}

void NimbrelAudioProcessorEditor::offerUndo (const juce::String& label, std::function<void()> undo)
{
    undoOffer.offer (label, std::move (undo), (juce::int64) juce::Time::getMillisecondCounter());
    undoButton.setButtonText (undoOffer.getChipText());
    undoButton.setVisible (true);
    undoButton.toFront (false);
}

bool NimbrelAudioProcessorEditor::takeUndo()
{
    const bool undone = undoOffer.take ((juce::int64) juce::Time::getMillisecondCounter());
    undoButton.setVisible (false);

    if (undone)
        repaint();

    return undone;
}

bool NimbrelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0))
        return takeUndo();

    return false;
}

void NimbrelAudioProcessorEditor::resetMeasurements()
{
    resetLoudnessUndoably();
    audioProcessor.spectrumAnalyzer.resetPeakHold();
    audioProcessor.spectrumAnalyzer.resetAverage();
}

void NimbrelAudioProcessorEditor::cycleAveraging()
{
    audioProcessor.spectrumAnalyzer.cycleAveragingMode();
    showAveragingMode();

    if (spectrum != nullptr)
        spectrum->repaint();

    captureState();
}

void NimbrelAudioProcessorEditor::showAveragingMode()
{
    headerButtons.showAveraging (audioProcessor.spectrumAnalyzer.averagingMode.load());
}

void NimbrelAudioProcessorEditor::showHoldTime()
{
    headerButtons.showHold (audioProcessor.spectrumAnalyzer.peakHoldSeconds.load());
}

void NimbrelAudioProcessorEditor::cyclePeakHold()
{
    audioProcessor.spectrumAnalyzer.peakHoldSeconds.store ((float) std::min (headerButtons.nextHoldSeconds(), 30));
    captureState();
}

void NimbrelAudioProcessorEditor::cycleTimeWindow()
{
    audioProcessor.waveformBuffer.setTimeWindow ((float) headerButtons.nextWindowSeconds());
    captureState();
}

void NimbrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    paintChrome (g);

    if (displayFrozen)
        chrome.paintFrozenNotice (g, chromeAreas);

    if (initialised)
        EditorChromePainter::paintStripState (g, chromeAreas, audioProcessor.healthMonitor.getMaxActiveSeverity(),
                                              audioProcessor.registry->count());
}

void NimbrelAudioProcessorEditor::paintChrome (juce::Graphics& g)
{
    std::vector<juce::Rectangle<int>> panes;

    if (initialised)
        for (auto* view : { static_cast<juce::Component*> (waveform.get()), static_cast<juce::Component*> (vectorScope.get()),
                            static_cast<juce::Component*> (spectrum.get()), static_cast<juce::Component*> (loudnessMeter.get()) })
            if (view != nullptr)
                panes.push_back (getLocalArea (view, view->getLocalBounds()));

    chrome.paintChrome (g, getWidth(), chromeAreas, panes);
}

void NimbrelAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    const bool overHotSpot = chromeAreas.makerLogo.contains (event.getPosition()) || chromeAreas.healthClick.contains (event.getPosition());
    setMouseCursor (overHotSpot ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void NimbrelAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    if (chromeAreas.makerLogo.contains (event.getPosition()))
    {
        auto about = std::make_unique<AboutComponent> (chrome.getProductLogo());
        about->setSize (AboutComponent::preferredWidth, AboutComponent::preferredHeight);
        juce::CallOutBox::launchAsynchronously (std::move (about), chromeAreas.makerLogo, this);
    }
    else if (chromeAreas.instancesBadge.contains (event.getPosition()) && audioProcessor.registry->count() > 1)
    {
        juce::CallOutBox::launchAsynchronously (createInstancesPanel(), chromeAreas.instancesBadge, this);
    }
    else if (chromeAreas.healthClick.contains (event.getPosition()))
    {
        // With a single instance the badge area (inside this one) opens the feed too.
        juce::CallOutBox::launchAsynchronously (createHealthFeed(), chromeAreas.healthClick, this);
    }
}

std::unique_ptr<InstancesPanelComponent> NimbrelAudioProcessorEditor::createInstancesPanel() const
{
    auto panel = std::make_unique<InstancesPanelComponent> (*audioProcessor.registry, audioProcessor.instanceId);
    panel->refresh();
    panel->setSize (InstancesPanelComponent::preferredWidth, InstancesPanelComponent::heightFor (panel->getRows().size()));
    panel->startTimer (InstancesPanelComponent::refreshMs);
    return panel;
}

std::unique_ptr<HealthFeedComponent> NimbrelAudioProcessorEditor::createHealthFeed() const
{
    auto findings = audioProcessor.healthMonitor.copyFindings();
    std::reverse (findings.begin(), findings.end());

    // What the strip shows now, the most severe first.
    std::vector<HealthMonitor::Finding> active;

    for (const auto& rule : audioProcessor.healthMonitor.rules)
        if (rule.active)
            active.push_back ({ rule.severity, rule.text, 0 });

    std::stable_sort (active.begin(), active.end(), [] (const auto& a, const auto& b) { return a.severity > b.severity; });

    const int height = HealthFeedComponent::heightFor (findings, active);
    auto feed = std::make_unique<HealthFeedComponent> (std::move (findings), (juce::int64) juce::Time::getMillisecondCounter(), std::move (active),
                                                       [] { return (juce::int64) juce::Time::getMillisecondCounter(); });
    feed->setSize (HealthFeedComponent::preferredWidth, height);
    return feed;
}

void NimbrelAudioProcessorEditor::handlePresetMenuResult (int result)
{
    const auto& presets = getFactoryPresets();

    if (result == PresetMenu::saveId())
    {
        presetMenu.chooseSaveFile();
    }
    else if (result == PresetMenu::loadId())
    {
        presetMenu.chooseLoadFile();
    }
    else if (result >= 1 && result <= (int) presets.size())
    {
        const auto& preset = presets[(size_t) result - 1];
        const auto before = stateBeforePreset();
        applyState (presetToTree (preset));
        captureState();
        headerButtons.get (EditorLayout::preset).setButtonText ("PRESET");
        offerPresetUndo (before);
    }
}

juce::ValueTree NimbrelAudioProcessorEditor::presetToTree (const Preset& preset) const
{
    return Presets::toTree (preset, spectrum != nullptr ? spectrum->getStateTree() : juce::ValueTree());
}

bool NimbrelAudioProcessorEditor::savePresetTo (const juce::File& chosenFile)
{
    // Load lists preset files by their extension.
    const auto file = SaveLocations::withExtension (chosenFile, presetExtension);

    if (file.getFullPathName().isEmpty())
        return false;

    captureState();

    if (SaveLocations::prepareFolderFor (file) && Presets::write (file, audioProcessor.getPersistentState()))
        return true;

    if (onSaveFailed)
        onSaveFailed ("Preset not saved", SaveLocations::failureMessage ("preset", file));

    return false;
}

bool NimbrelAudioProcessorEditor::loadPresetFrom (const juce::File& file)
{
    const auto tree = Presets::read (file);

    if (! tree.isValid())
        return false;

    const auto before = stateBeforePreset();
    applyState (tree);
    audioProcessor.setPersistentState (tree);
    headerButtons.get (EditorLayout::preset).setButtonText ("PRESET");
    offerPresetUndo (before);
    return true;
}

juce::ValueTree NimbrelAudioProcessorEditor::stateBeforePreset()
{
    captureState();
    return audioProcessor.getPersistentState();   // a deep copy already
}

void NimbrelAudioProcessorEditor::offerPresetUndo (const juce::ValueTree& before)
{
    if (! before.isValid())
        return;

    offerUndo ("PRESET", [this, before]
    {
        applyState (before);
        audioProcessor.setPersistentState (before);
    });
}

void NimbrelAudioProcessorEditor::resized()
{
    chrome.sizeChanged();

    if (! initialised || getWidth() < 1 || getHeight() < 1)
        return;

    std::optional<float> makerAspect;

    if (const auto& makerLogo = chrome.getMakerLogo(); makerLogo.isValid())
        makerAspect = (float) makerLogo.getWidth() / (float) makerLogo.getHeight();

    const auto layout = EditorLayout::compute (getWidth(), getHeight(), makerAspect);
    chromeAreas = { layout.header, layout.healthStrip, layout.makerLogo, layout.healthClick, layout.instancesBadge,
                    std::min ((float) getWidth() / (float) designWidth, (float) getHeight() / (float) designHeight),
                    layout.uiScale, layout.buttons[EditorLayout::freeze], layout.buttons[EditorLayout::preset] };

    // The texts, rows and lines of the chrome and the panes grow with the window.
    if (lookAndFeel.getUiScale() != layout.uiScale)
    {
        lookAndFeel.setUiScale (layout.uiScale);

        for (int b = 0; b < EditorLayout::numButtons; ++b)
            getButton ((EditorLayout::Button) b).repaint();
    }

    for (int b = 0; b < EditorLayout::numButtons; ++b)
        getButton ((EditorLayout::Button) b).setBounds (layout.buttons[(size_t) b]);

    healthReadout.setBounds (layout.healthLabel, layout.healthFontHeight);

    // The UNDO chip sits at the right end of the readout, over its tail while shown.
    const int chipHeight = std::max (layout.healthLabel.getHeight() - 4, 12);
    const int chipWidth = std::min (layout.healthLabel.getWidth(), juce::roundToInt (7.5f * (float) chipHeight));
    undoButton.setBounds (layout.healthLabel.withLeft (layout.healthLabel.getRight() - chipWidth).withSizeKeepingCentre (chipWidth, chipHeight));

    const std::pair<juce::Component*, EditorLayout::Cell> views[] = {
        { waveform.get(), EditorLayout::waveform }, { vectorScope.get(), EditorLayout::vectorScope },
        { spectrum.get(), EditorLayout::spectrum }, { loudnessMeter.get(), EditorLayout::loudnessMeter },
    };

    for (const auto& [view, cell] : views)
        if (view != nullptr && layout.cells[(size_t) cell].has_value())
            view->setBounds (*layout.cells[(size_t) cell]);

    if (timeline != nullptr)
        timeline->setBounds (layout.timeline);

    // Each pane fits the UI scale to its new size.
    const auto scalePane = [&layout] (auto* pane) { if (pane != nullptr) pane->setUiScale (layout.uiScale); };
    scalePane (waveform.get());
    scalePane (vectorScope.get());
    scalePane (spectrum.get());
    scalePane (loudnessMeter.get());
    scalePane (timeline.get());

    // The size is part of the view state; the constructor captures it once restored.
    if (constructed)
        captureState();
}
