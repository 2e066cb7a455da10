#include "TimelineComponent.h"

#include "../SaveLocations.h"

#include "../../session/MixReport.h"

TimelineComponent::TimelineComponent (SessionRecorder& recorderToShow)
    : recorder (recorderToShow)
{
    setOpaque (true);
    setTooltip (tooltipText);
    onSaveFailed = [this] (const juce::String& title, const juce::String& message) { SaveLocations::showFailure (this, title, message); };

    reportButton.setTooltip ("Export a self-contained HTML mix report of this session");
    clearButton.setTooltip ("Clear the recorded session history");
    liveButton.setTooltip ("Return the playhead to the live edge");

    reportButton.onClick = [this] { exportReport(); };
    clearButton.onClick = [this]
    {
        auto earlier = onCleared ? recorder.copyHistory() : SessionRecorder::History {};
        recorder.clear();
        returnToLiveEdge();

        if (onCleared)
            onCleared (std::move (earlier));
    };
    liveButton.onClick = [this] { returnToLiveEdge(); };

    // The band repaints with every new frame; its buttons rarely change.
    for (auto* button : { &reportButton, &clearButton, &liveButton })
    {
        button->setBufferedToImage (true);
        addAndMakeVisible (*button);
    }
}

void TimelineComponent::returnToLiveEdge()
{
    scrubIndex = -1;

    if (onScrub)
        onScrub (-1);

    repaint();
}

void TimelineComponent::refresh()
{
    // Frames arrive every msPerFrame; between them (and while nothing is recorded) the
    // picture cannot change. Clearing and thinning change the count too.
    const int count = (int) recorder.frames.size();

    if (count != shownFrames || recorder.msPerFrame != shownMsPerFrame)
        repaint();
}

void TimelineComponent::resized()
{
    const TimelineGeometry geometry (getWidth(), getHeight());
    reportButton.setBounds (geometry.reportButton);
    clearButton.setBounds (geometry.clearButton);
    liveButton.setBounds (geometry.liveButton);
}

void TimelineComponent::paint (juce::Graphics& g)
{
    const TimelineGeometry geometry (getWidth(), getHeight());
    const auto& plot = geometry.plot;
    const auto& frames = recorder.frames;
    const int count = (int) frames.size();
    shownFrames = count;
    shownMsPerFrame = recorder.msPerFrame;

    g.fillAll (juce::Colour (backgroundArgb));

    const auto drawTitle = [&g]
    {
        g.setColour (juce::Colour (0xB2D3D3D3));
        g.setFont (9.0f);
        g.drawText (titleText, 6, 3, 120, 10, juce::Justification::topLeft, false);
    };

    if (geometry.showsReference())
    {
        g.setColour (juce::Colour (targetArgb).withAlpha ((juce::uint8) 0x80));
        const float y = geometry.referenceY();

        for (int x = plot.getX(); x < plot.getRight(); x += 6)
            g.fillRect ((float) x, y, 3.0f, 1.0f);
    }

    if (count == 0)
    {
        drawTitle();
        g.setColour (juce::Colour (0xFF808080));
        g.setFont (11.0f);
        g.drawText (juce::String (juce::CharPointer_UTF8 (emptyText)), plot, juce::Justification::centred, false);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        if (! MixReport::startsIncident (frames, (size_t) i))
            continue;

        g.setColour (juce::Colour (frames[(size_t) i].maxSeverity == Severity::critical ? 0xB2D23B2E : 0xB2E8A33D));
        g.fillRect (juce::Rectangle<float> (geometry.xOfFrame (i, count), (float) plot.getY(), 1.0f, (float) plot.getHeight()));
    }

    const auto pointOf = [&] (int i)
    {
        return juce::Point<float> (geometry.xOfFrame (i, count), geometry.yOfLoudness (frames[(size_t) i].shortTermLufs));
    };

    g.setColour (juce::Colour (traceArgb));

    if (count > 2 * plot.getWidth())
    {
        // Several frames to a pixel column (a long session holds up to 18000): the line's
        // band over the columns, as the stroke would cover it, at a cost set by the width.
        curveColumns.reset (plot.getX() - 1, plot.getWidth() + 2);

        for (int i = 1; i < count; ++i)
            curveColumns.addSegment (pointOf (i - 1), pointOf (i));

        curveColumns.buildBand (0.6f, curve);
        g.fillPath (curve);
    }
    else
    {
        curve.clear();
        curve.preallocateSpace (3 * count + 3);
        curve.startNewSubPath (pointOf (0));

        for (int i = 1; i < count; ++i)
            curve.lineTo (pointOf (i));

        g.strokePath (curve, juce::PathStrokeType (1.2f));
    }

    const bool live = scrubIndex < 0;
    const int playhead = live ? count - 1 : std::min (scrubIndex, count - 1);
    const float playheadX = count < 2 ? 5.5f : geometry.xOfFrame (playhead, count) - 0.5f;
    g.setColour (live ? juce::Colours::white.withAlpha ((juce::uint8) 0x66) : juce::Colours::white);
    g.fillRect (juce::Rectangle<float> (playheadX, (float) plot.getY(), 1.0f, (float) plot.getHeight()));

    // The title over the line, on the readout's dark backing, where the line runs
    // through it (a loud session, a short band); the readout starts right of it.
    static const float titleWidth = juce::Font (9.0f).getStringWidthFloat (titleText);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillRoundedRectangle ({ 3.0f, 2.0f, titleWidth + 6.0f, 12.0f }, 2.0f);
    drawTitle();

    const auto readout = TimelineGeometry::readout (frames[(size_t) playhead], playhead, recorder.msPerFrame);
    const juce::Font readoutFont (9.5f);
    const float boxX = 6.0f + titleWidth + 6.0f;
    const float boxWidth = std::min (readoutFont.getStringWidthFloat (readout) + 6.0f, (float) plot.getRight() - boxX);
    const juce::Rectangle<float> box (boxX, 2.0f, std::max (boxWidth, 0.0f), 12.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.setFont (readoutFont);
    g.drawText (readout, box.withTrimmedLeft (3.0f), juce::Justification::centredLeft, false);
}

void TimelineComponent::scrubTo (float x)
{
    scrubIndex = TimelineGeometry::frameAt (x, (int) recorder.frames.size(), TimelineGeometry (getWidth(), getHeight()).plot);

    if (onScrub)
        onScrub (scrubIndex);

    repaint();
}

void TimelineComponent::mouseDown (const juce::MouseEvent& event)
{
    const TimelineGeometry geometry (getWidth(), getHeight());

    if (geometry.plot.contains (event.getPosition()))
        scrubTo (event.position.x);
}

void TimelineComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (! recorder.frames.empty())
        scrubTo (event.position.x);
}

void TimelineComponent::exportReport()
{
    if (recorder.frames.empty())
        return;

    const auto initial = SaveLocations::startFolder (juce::File::userDesktopDirectory).getChildFile (reportFileName);
    fileChooser = std::make_unique<juce::FileChooser> ("Save mix report", initial, "*.html");

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (chooserFlags, [safeThis = juce::Component::SafePointer<TimelineComponent> (this)] (const juce::FileChooser& chooser)
    {
        if (safeThis != nullptr)
            safeThis->exportReportTo (chooser.getResult(), [] (const juce::File& file) { return file.startAsProcess(); });
    });
}

bool TimelineComponent::exportReportTo (const juce::File& chosenFile, const std::function<bool (const juce::File&)>& openFile)
{
    const auto file = SaveLocations::withExtension (chosenFile, ".html");

    if (file.getFullPathName().isEmpty() || recorder.frames.empty())
        return false;

    const float target = reportTargetLufs ? reportTargetLufs() : -14.0f;

    if (! SaveLocations::prepareFolderFor (file) || ! recorder.exportReport (file, target))
    {
        if (onSaveFailed)
            onSaveFailed ("Mix report not saved", SaveLocations::failureMessage ("mix report", file));

        return false;
    }

    if (openFile)
        openFile (file);

    return true;
}
