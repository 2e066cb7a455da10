#include "TimelineComponent.h"

#include "../SaveLocations.h"
#include "../paint/PaneScale.h"

#include "../../session/MixReport.h"

TimelineComponent::TimelineComponent (SessionRecorder& recorderToShow)
    : recorder (recorderToShow)
{
    setOpaque (true);
    onSaveFailed = [this] (const juce::String& title, const juce::String& message) { SaveLocations::showFailure (this, title, message); };

    reportButton.setTooltip ("Export a self-contained HTML mix report of this session");
    clearButton.setTooltip ("Clear the recorded session history");
    liveButton.setTooltip ("Return the playhead to the live edge");

    reportButton.onClick = [this] { exportReport(); };
    clearButton.onClick = [this]
    {
        auto earlier = recorder.takeHistory();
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

void TimelineComponent::setUiScale (float newUiScale)
{
    uiScale = newUiScale;
    resized();
}

void TimelineComponent::resized()
{
    PaneScale::refit (scale, uiScale, getWidth(), getHeight(), TimelineGeometry::designWidth, TimelineGeometry::designHeight);

    const auto layout = geometry();
    reportButton.setBounds (layout.reportButton);
    clearButton.setBounds (layout.clearButton);
    liveButton.setBounds (layout.liveButton);
}

juce::Rectangle<int> TimelineComponent::getTitleArea() const
{
    const auto layout = geometry();
    const int titleWidth = juce::roundToInt (juce::Font (9.0f * scale).getStringWidthFloat (titleText));
    return { layout.px (3), layout.px (2), titleWidth + layout.px (6), layout.px (12) };
}

void TimelineComponent::mouseMove (const juce::MouseEvent& event)
{
    pointerOnTitle = getTitleArea().contains (event.getPosition());
}

void TimelineComponent::mouseExit (const juce::MouseEvent&)
{
    pointerOnTitle = false;
    pressedSinceEntering = false;
}

juce::String TimelineComponent::getTooltip()
{
    return pointerOnTitle && ! pressedSinceEntering ? juce::String (juce::CharPointer_UTF8 (tooltipText)) : juce::String();
}

void TimelineComponent::paint (juce::Graphics& g)
{
    const auto layout = geometry();
    const auto& plot = layout.plot;
    const auto px = [&layout] (int k) { return layout.px (k); };
    const auto& frames = recorder.frames;
    const int count = (int) frames.size();
    shownFrames = count;
    shownMsPerFrame = recorder.msPerFrame;

    g.fillAll (juce::Colour (backgroundArgb));

    const juce::Font titleFont (9.0f * scale);
    const auto drawTitle = [&]
    {
        g.setColour (juce::Colour (0xB2D3D3D3));
        g.setFont (titleFont);
        g.drawText (titleText, px (6), px (3), px (120), px (10), juce::Justification::topLeft, false);
    };

    if (layout.showsReference())
    {
        g.setColour (juce::Colour (targetArgb).withAlpha ((juce::uint8) 0x80));
        const float y = layout.referenceY();

        for (int x = plot.getX(); x < plot.getRight(); x += px (6))
            g.fillRect ((float) x, y, (float) px (3), (float) px (1));
    }

    if (count == 0)
    {
        drawTitle();
        g.setColour (juce::Colour (0xFF808080));
        g.setFont (11.0f * scale);
        g.drawText (juce::String (juce::CharPointer_UTF8 (emptyText)), plot, juce::Justification::centred, false);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        if (! MixReport::startsIncident (frames, (size_t) i))
            continue;

        g.setColour (juce::Colour (frames[(size_t) i].maxSeverity == Severity::critical ? 0xB2D23B2E : 0xB2E8A33D));
        g.fillRect (juce::Rectangle<float> (layout.xOfFrame (i, count), (float) plot.getY(), (float) px (1), (float) plot.getHeight()));
    }

    const auto pointOf = [&] (int i)
    {
        return juce::Point<float> (layout.xOfFrame (i, count), layout.yOfLoudness (frames[(size_t) i].shortTermLufs));
    };

    g.setColour (juce::Colour (traceArgb));

    if (count > 2 * plot.getWidth())
    {
        // Several frames to a pixel column (a long session holds up to 18000): the line's
        // band over the columns, as the stroke would cover it, at a cost set by the width.
        curveColumns.reset (plot.getX() - 1, plot.getWidth() + 2);

        for (int i = 1; i < count; ++i)
            curveColumns.addSegment (pointOf (i - 1), pointOf (i));

        curveColumns.buildBand (0.6f * scale, curve);
        g.fillPath (curve);
    }
    else
    {
        curve.clear();
        curve.preallocateSpace (3 * count + 3);
        curve.startNewSubPath (pointOf (0));

        for (int i = 1; i < count; ++i)
            curve.lineTo (pointOf (i));

        g.strokePath (curve, juce::PathStrokeType (1.2f * scale));
    }

    const bool live = scrubIndex < 0;
    const int playhead = live ? count - 1 : std::min (scrubIndex, count - 1);
    const float playheadX = count < 2 ? (float) plot.getX() - 0.5f : layout.xOfFrame (playhead, count) - 0.5f;
    g.setColour (live ? juce::Colours::white.withAlpha ((juce::uint8) 0x66) : juce::Colours::white);
    g.fillRect (juce::Rectangle<float> (playheadX, (float) plot.getY(), (float) px (1), (float) plot.getHeight()));

    // The title over the line, on the readout's dark backing, where the line runs
    // through it (a loud session, a short band); the readout starts right of it.
    const float titleWidth = titleFont.getStringWidthFloat (titleText);
    const float corner = 2.0f * scale;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillRoundedRectangle (getTitleArea().toFloat().withWidth (titleWidth + (float) px (6)), corner);
    drawTitle();

    const auto readout = TimelineGeometry::readout (frames[(size_t) playhead], playhead, recorder.msPerFrame);
    const juce::Font readoutFont (9.5f * scale);
    const float boxX = (float) px (6) + titleWidth + (float) px (6);
    const float boxWidth = std::min (readoutFont.getStringWidthFloat (readout) + (float) px (6), (float) plot.getRight() - boxX);
    const juce::Rectangle<float> box (boxX, (float) px (2), std::max (boxWidth, 0.0f), (float) px (12));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillRoundedRectangle (box, corner);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.setFont (readoutFont);
    g.drawText (readout, box.withTrimmedLeft ((float) px (3)), juce::Justification::centredLeft, false);
}

void TimelineComponent::scrubTo (float x)
{
    scrubIndex = TimelineGeometry::frameAt (x, (int) recorder.frames.size(), geometry().plot);

    if (onScrub)
        onScrub (scrubIndex);

    repaint();
}

void TimelineComponent::mouseDown (const juce::MouseEvent& event)
{
    // No help raised over the readouts after a press, until the pointer leaves the band.
    pressedSinceEntering = true;

    if (geometry().plot.contains (event.getPosition()))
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
