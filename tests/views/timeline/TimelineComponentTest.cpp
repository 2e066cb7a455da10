#include "views/timeline/TimelineComponent.h"
#include "support/ViewTesting.h"

#include "views/SaveLocations.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

/*  The band at the design size, 588 x 42:

      0 +------------------------------------------------------------+
        | FLIGHT RECORDER [0:05.2  S -13.8 ...]  (readout right of the title, y 2) |REPORT|   y 3, 11 high
        |- - - - - - - - - - - - - - - - - - - - - -  -14 LUFS |CLR|LIV|  y 16
        |   |            ~~~~~~~ curve ~~~~~~~~          |      |       |
     38 +---+--------------------------------------------+------+-------+
        x 6 (plot)                                   x 518   column x 528
*/
namespace
{
    using Frame = SessionRecorder::Frame;

    void addFrames (SessionRecorder& recorder, std::initializer_list<int> severities, float shortTerm = -14.0f)
    {
        for (const int severity : severities)
        {
            HealthMetrics m;
            m.shortTermLufs = shortTerm;
            m.maxTruePeakDb = -0.9f;
            m.correlation = 0.42f;
            recorder.record (m, (Severity) severity, {});
        }
    }

    struct Band
    {
        explicit Band (int width = 588, int height = 42)
        {
            timeline.setSize (width, height);
            timeline.onScrub = [this] (int frame) { scrubs.push_back (frame); };
        }

        juce::Image paint()
        {
            auto image = viewtesting::snapshot (timeline);
            viewtesting::keepImage (image, "timeline");
            return image;
        }

        void press (float x, float y) { timeline.mouseDown (viewtesting::mouseEventAt (timeline, { x, y })); }
        void drag (float x, float y) { timeline.mouseDrag (viewtesting::mouseEventAt (timeline, { x, y })); }

        SessionRecorder recorder;
        TimelineComponent timeline { recorder };
        std::vector<int> scrubs;
    };

    constexpr juce::uint32 background = TimelineComponent::backgroundArgb;
}

TEST (TimelineGeometry, MapsFramesAndLoudnessIntoThePlot)
{
    const TimelineGeometry g (588, 42);
    EXPECT_EQ (g.plot, juce::Rectangle<int> (6, 4, 512, 34));

    EXPECT_FLOAT_EQ (g.xOfFrame (0, 1), 6.0f);
    EXPECT_FLOAT_EQ (g.xOfFrame (0, 5), 6.0f);
    EXPECT_FLOAT_EQ (g.xOfFrame (2, 5), 262.0f);
    EXPECT_FLOAT_EQ (g.xOfFrame (4, 5), 518.0f);

    EXPECT_FLOAT_EQ (g.yOfLoudness (0.0f), 4.0f);
    EXPECT_FLOAT_EQ (g.yOfLoudness (3.0f), 4.0f);      // above 0 LUFS: the top edge
    EXPECT_FLOAT_EQ (g.yOfLoudness (-40.0f), 38.0f);
    EXPECT_FLOAT_EQ (g.yOfLoudness (-70.0f), 38.0f);   // below -40: the bottom edge
    EXPECT_FLOAT_EQ (g.referenceY(), 4.0f + 34.0f * 0.35f);

    // Narrow panes: the plot keeps a 64 px minimum before its own width, so it vanishes.
    EXPECT_EQ (TimelineGeometry (50, 42).plot.getWidth(), 0);
    EXPECT_FALSE (TimelineGeometry (76, 42).showsReference());
    EXPECT_TRUE (TimelineGeometry (77, 42).showsReference());
    EXPECT_EQ (TimelineGeometry (588, 4).plot.getHeight(), 0);
}

TEST (TimelineGeometry, ScrubsToTheNearestFrameWithinTheEdges)
{
    const TimelineGeometry g (588, 42);
    struct Case { float x; int count; int frame; };
    const Case cases[] = {
        { 300.0f, 0, 0 },   { 300.0f, 1, 0 },    // fewer than two frames: frame 0
        { 6.0f, 5, 0 },     { 518.0f, 5, 4 },    // the plot's left edge and right end
        { -40.0f, 5, 0 },   { 900.0f, 5, 4 },    // clamped
        { 134.0f, 3, 1 },   { 133.9f, 3, 0 },    // a quarter of the way is half a frame: away from zero
        { 390.0f, 3, 2 },   { 389.9f, 3, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (g.frameAt (c.x, c.count), c.frame) << c.x << " of " << c.count;
}

TEST (TimelineGeometry, ReadoutAndButtons)
{
    Frame frame;
    frame.shortTermLufs = -13.84f;
    frame.truePeakDb = -4.06f;
    frame.maxTruePeakDb = -0.93f;
    frame.correlation = 0.4249f;

    // The moment's true peak, then the held maximum.
    EXPECT_EQ (TimelineGeometry::readout (frame, 1852, 100), juce::String (juce::CharPointer_UTF8 ("3:05.2  S -13.8  TP -4.1 (max -0.9)  \xcf\x86 0.42")));
    EXPECT_EQ (TimelineGeometry::readout (frame, 0, 100), juce::String (juce::CharPointer_UTF8 ("0:00.0  S -13.8  TP -4.1 (max -0.9)  \xcf\x86 0.42")));
    EXPECT_EQ (TimelineGeometry::readout (frame, 9000, 400), juce::String (juce::CharPointer_UTF8 ("60:00.0  S -13.8  TP -4.1 (max -0.9)  \xcf\x86 0.42")));

    // No value reads "-inf", as in the meters: a silent moment after a loud one keeps its maximum.
    auto silent = frame;
    silent.shortTermLufs = -100.0f;
    silent.truePeakDb = -100.0f;
    EXPECT_EQ (TimelineGeometry::readout (silent, 0, 100), juce::String (juce::CharPointer_UTF8 ("0:00.0  S -inf  TP -inf (max -0.9)  \xcf\x86 0.42")));
    silent.maxTruePeakDb = -99.0f;
    EXPECT_EQ (TimelineGeometry::readout (silent, 0, 100), juce::String (juce::CharPointer_UTF8 ("0:00.0  S -inf  TP -inf (max -inf)  \xcf\x86 0.42")));

    const TimelineGeometry g (588, 42);
    EXPECT_EQ (g.reportButton, juce::Rectangle<int> (530, 3, 56, 11));
    EXPECT_EQ (g.clearButton, juce::Rectangle<int> (530, 16, 28, 11));
    EXPECT_EQ (g.liveButton, juce::Rectangle<int> (560, 16, 28, 11));

    // The smallest window's band (25 px): one row, each button whole.
    const TimelineGeometry small (388, 25);
    EXPECT_EQ (small.reportButton, juce::Rectangle<int> (282, 6, 44, 13));
    EXPECT_EQ (small.clearButton, juce::Rectangle<int> (328, 6, 28, 13));
    EXPECT_EQ (small.liveButton, juce::Rectangle<int> (358, 6, 28, 13));
    EXPECT_LT (small.plot.getRight(), small.reportButton.getX());   // the plot makes room
}

TEST (TimelineComponent, EmptyHistoryShowsTheReferenceAndTheWaitingLine)
{
    Band band;
    const auto image = band.paint();

    EXPECT_EQ (image.getPixelAt (2, 30).getARGB(), background);
    // Dashes 3 px long every 6 px on row 15 (y 15.9 covers rows 15 and 16).
    const auto dash = image.getPixelAt (7, 16);
    EXPECT_GT (dash.getRed(), 0x40);
    EXPECT_GT (dash.getRed(), dash.getBlue() + 0x20);
    EXPECT_EQ (image.getPixelAt (10, 16).getARGB(), background);
    // The grey message in the middle of the plot.
    EXPECT_GT (viewtesting::countPixels (image, { 150, 14, 230, 16 }, [] (juce::Colour c)
               { return c.getRed() > 0x50 && std::abs (c.getRed() - c.getBlue()) < 12; }), 30);

    // REPORT and a drag do nothing; a click in the plot scrubs to 0.
    band.timeline.exportReport();
    band.drag (300.0f, 20.0f);
    EXPECT_TRUE (band.scrubs.empty());
    band.press (300.0f, 20.0f);
    EXPECT_EQ (band.scrubs, (std::vector<int> { 0 }));
}

TEST (TimelineComponent, TicksOnRisingEdgesCurveAndPlayhead)
{
    Band band;
    addFrames (band.recorder, { 0, 2, 2, 0, 3, 3 }, -30.0f);
    const auto image = band.paint();

    // x(i) = 6 + i / 5 x 512: ticks at frames 1 (amber) and 4 (red) only.
    const auto column = [&] (float x) { return image.getPixelAt (juce::roundToInt (x), 35); };
    const auto tickAmber = column (6.0f + 512.0f / 5.0f);
    const auto tickRed = column (6.0f + 4.0f * 512.0f / 5.0f);
    EXPECT_GT (tickAmber.getRed(), 0x50);
    EXPECT_GT (tickAmber.getGreen(), 0x40);
    EXPECT_GT (tickRed.getRed(), 0x50);
    EXPECT_LT (tickRed.getGreen(), 0x40);
    EXPECT_EQ (column (6.0f + 2.0f * 512.0f / 5.0f).getARGB(), background);
    EXPECT_EQ (column (6.0f + 5.0f * 512.0f / 5.0f - 10.0f).getARGB(), background);

    // The curve at -30 LUFS: y = 4 + 34 x 0.75 = 29.5, in the trace colour.
    const auto trace = image.getPixelAt (300, 29);
    EXPECT_GT (trace.getBlue(), 0x80);
    EXPECT_GT (trace.getBlue(), trace.getRed() + 0x40);

    // Playhead at the live edge: dim white at x 517.5.
    const auto dim = image.getPixelAt (517, 36);
    EXPECT_GT (dim.getRed(), 0x18);
    EXPECT_LT (dim.getRed(), 0x80);

    // Scrubbing makes it opaque at the chosen frame; the readout names that frame.
    band.press (6.0f + 2.0f * 512.0f / 5.0f, 30.0f);
    EXPECT_EQ (band.scrubs, (std::vector<int> { 2 }));
    EXPECT_EQ (band.timeline.getScrubIndex(), 2);
    const auto scrubbed = band.paint();
    EXPECT_GT (scrubbed.getPixelAt (210, 36).getRed(), 0x70);

    // LIVE and CLR return to the live edge.
    band.timeline.getLiveButton().onClick();
    EXPECT_EQ (band.timeline.getScrubIndex(), -1);
    band.press (6.0f, 30.0f);
    band.timeline.getClearButton().onClick();
    EXPECT_EQ (band.scrubs, (std::vector<int> { 2, -1, 0, -1 }));
    EXPECT_TRUE (band.recorder.frames.empty());
}

// A long session has many frames to a pixel column; the curve is then drawn as the
// band its line covers. Frames swing between -30 and -10 LUFS (y 29.5 and 12.5) every
// 16 frames, 20 frames to a column: every column reaches both rows and runs between.
TEST (TimelineComponent, ALongSessionDrawsEveryColumnsSwing)
{
    Band band;

    for (int i = 0; i < 10240; ++i)
    {
        HealthMetrics m;
        m.shortTermLufs = (i / 8) % 2 == 0 ? -30.0f : -10.0f;
        band.recorder.record (m, Severity::none, {});
    }

    ASSERT_GT ((int) band.recorder.frames.size(), 2 * 512);
    const auto image = band.paint();
    const auto isTrace = [&] (int x, int y)
    {
        const auto pixel = image.getPixelAt (x, y);
        return pixel.getBlue() > 0x80 && pixel.getBlue() > pixel.getRed() + 0x40;
    };

    for (int x = 300; x < 510; x += 21)   // right of the readout box
    {
        EXPECT_TRUE (isTrace (x, 13)) << x;
        EXPECT_TRUE (isTrace (x, 20)) << x;
        EXPECT_TRUE (isTrace (x, 29)) << x;
        EXPECT_FALSE (isTrace (x, 10)) << x;
        EXPECT_FALSE (isTrace (x, 32)) << x;
    }
}

TEST (TimelineComponent, SingleFrameAndClicksOutsideThePlot)
{
    Band band;
    addFrames (band.recorder, { 0 }, 5.0f);
    const auto image = band.paint();

    // The playhead of a single frame at x 5.5 covers columns 5 and 6.
    EXPECT_GT (image.getPixelAt (5, 36).getRed(), 0x18);
    EXPECT_EQ (image.getPixelAt (9, 36).getARGB(), background);

    band.press (560.0f, 20.0f);     // the button column
    band.press (300.0f, 40.0f);     // below the plot
    EXPECT_TRUE (band.scrubs.empty());
    band.press (300.0f, 20.0f);
    EXPECT_EQ (band.scrubs, (std::vector<int> { 0 }));
}

TEST (TimelineComponent, ExportWritesTheReportAndOpensIt)
{
    Band band;
    const auto file = juce::File::createTempFile (".html");
    std::vector<juce::File> opened;
    const auto open = [&] (const juce::File& f) { opened.push_back (f); return true; };

    EXPECT_FALSE (band.timeline.exportReportTo (file, open));    // nothing recorded yet
    addFrames (band.recorder, { 0, 0 });
    EXPECT_FALSE (band.timeline.exportReportTo (juce::File(), open));
    EXPECT_TRUE (opened.empty());

    EXPECT_TRUE (band.timeline.exportReportTo (file, open));
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], file);
    EXPECT_TRUE (file.loadFileAsString().contains ("Session length 0m 0s"));
    file.deleteFile();

    // A name typed without ".html" gets it.
    ScratchFolder scratch;
    EXPECT_TRUE (band.timeline.exportReportTo (scratch.file ("rep1"), open));
    EXPECT_TRUE (scratch.file ("rep1.html").existsAsFile());
    EXPECT_FALSE (scratch.file ("rep1").exists());
    EXPECT_EQ (opened.back(), scratch.file ("rep1.html"));
}

TEST (TimelineComponent, AReportThatCannotBeWrittenIsToldOnceAndAMissingFolderIsMade)
{
    Band band;
    addFrames (band.recorder, { 0, 0 });
    ScratchFolder scratch;
    std::vector<juce::String> told;
    band.timeline.onSaveFailed = [&] (const juce::String& title, const juce::String& message) { told.push_back (title + ": " + message); };
    const auto open = [] (const juce::File&) { return true; };

    // A dialog started in a Desktop that does not exist hands back a path inside it.
    const auto inMissingFolder = scratch.file ("Desktop").getChildFile ("Mix report.html");
    EXPECT_TRUE (band.timeline.exportReportTo (inMissingFolder, open));
    EXPECT_TRUE (inMissingFolder.existsAsFile());
    EXPECT_TRUE (told.empty());

    // Under a file, no folder can be made: the user reads why, once.
    const auto blocker = scratch.file ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto impossible = blocker.getChildFile ("Mix report.html");
    EXPECT_FALSE (band.timeline.exportReportTo (impossible, open));
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0], "Mix report not saved: The mix report could not be saved to " + impossible.getFullPathName()
                            + ". Check that the folder exists and that you may write to it.");

    // A dismissed dialog is not a failure.
    EXPECT_FALSE (band.timeline.exportReportTo (juce::File(), open));
    EXPECT_EQ (told.size(), 1u);
}

TEST (SaveLocations, DialogsStartInAFolderThatExists)
{
    ScratchFolder scratch;
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", scratch.folder.getFullPathName().toRawUTF8(), 1);

    // No Desktop, no Documents: the home folder.
    EXPECT_EQ (SaveLocations::startFolder (juce::File::userDesktopDirectory), scratch.folder);
    EXPECT_EQ (SaveLocations::startFolder (juce::File::userDocumentsDirectory), scratch.folder);

    ASSERT_TRUE (scratch.file ("Desktop").createDirectory().wasOk());
    EXPECT_EQ (SaveLocations::startFolder (juce::File::userDesktopDirectory), scratch.file ("Desktop"));

    ::setenv ("HOME", home.toRawUTF8(), 1);
}
