// The editor embedded in a window it does not own, as the LV2 and VST3 wrappers embed
// it in the host's: it leaves the keyboard with the host and does no frame work and
// no painting while the host hides its window. Runs under a virtual display.

#include "support/OpenEditor.h"
#include "support/Signals.h"

#include "support/X11HostWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
    /** Counts its paints; repainted every 20 ms by its own timer, so that it paints
        whenever its window paints at all. */
    struct PaintProbe : juce::Component, juce::Timer
    {
        PaintProbe() { setOpaque (false); startTimer (20); }
        void paint (juce::Graphics&) override { ++paints; }
        void timerCallback() override { repaint(); }
        int paints = 0;
    };

    void runMessageLoopFor (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    void feedProgramme (NimbrelAudioProcessor& processor)
    {
        processor.prepareToPlay (48000.0, 512);
        juce::MidiBuffer midi;
        auto tone = signals::sine (48000.0, 2.0, -12.0);
        processor.processBlock (tone, midi);
    }
}

struct EmbeddedEditor : ::testing::Test
{
    void SetUp() override
    {
        if (! host.isOpen())
            GTEST_SKIP() << "no display";

        feedProgramme (processor);
        open = std::make_unique<OpenEditor> (processor);
        open->editor.addAndMakeVisible (probe);
        probe.setBounds (0, 0, 8, 8);

        // As the wrappers attach the editor to the host's window.
        open->editor.addToDesktop (0, host.nativeHandle());
        open->editor.setVisible (true);
        runMessageLoopFor (500);
    }

    void TearDown() override
    {
        if (open != nullptr)
            open->editor.removeFromDesktop();

        open.reset();
    }

    X11HostWindow host;
    NimbrelAudioProcessor processor;
    PaintProbe probe;
    std::unique_ptr<OpenEditor> open;
};

TEST_F (EmbeddedEditor, DoesNoFrameWorkAndNoPaintingWhileTheHostHidesItsWindow)
{
    auto& editor = open->editor;
    ASSERT_GT (editor.getDisplayFramesSeen(), 10) << "the shown editor gets frames";
    ASSERT_GT (probe.paints, 0) << "the shown editor paints";

    host.setMapped (false);
    runMessageLoopFor (400);   // the window finds out within a quarter of a second

    const auto framesWhenHidden = editor.getDisplayFramesSeen();
    const auto paintsWhenHidden = probe.paints;
    const auto recordedWhenHidden = processor.sessionRecorder.getLengthMs();
    runMessageLoopFor (1000);

    EXPECT_EQ (editor.getDisplayFramesSeen(), framesWhenHidden) << "frames while hidden";
    EXPECT_EQ (probe.paints, paintsWhenHidden) << "paints while hidden";
    // The health and the session history go on without the editor's frames.
    EXPECT_GE (processor.sessionRecorder.getLengthMs() - recordedWhenHidden, 500);

    host.setMapped (true);
    runMessageLoopFor (600);

    EXPECT_GT (editor.getDisplayFramesSeen(), framesWhenHidden + 10) << "frames again once shown";
    EXPECT_GT (probe.paints, paintsWhenHidden) << "painting again once shown";
}

TEST_F (EmbeddedEditor, AClickLeavesTheKeyboardWithTheHost)
{
    host.takeFocus();
    ASSERT_TRUE (host.hasFocus());
    host.receivedKeyPress();

    // A click in the middle of the window (the spectrum pane) and one on the header's
    // WIN button.
    const juce::Point<int> clicks[] = { open->editor.getLocalBounds().getCentre(), { 560, 25 } };

    for (const auto point : clicks)
    {
        host.click (point.x, point.y);
        runMessageLoopFor (300);

        EXPECT_TRUE (host.hasFocus()) << "after a click at " << point.toString();
        EXPECT_FALSE (open->editor.hasKeyboardFocus (true));
    }

    // Space goes to the host's window (its transport), not to the editor.
    host.pressSpace();
    runMessageLoopFor (100);
    EXPECT_TRUE (host.receivedKeyPress());
}

// The editor never takes the focus, yet what a click opens stays open: the preset menu
// (a window of its own, which closes itself when its application is not the active one).
TEST_F (EmbeddedEditor, AClickOnPresetOpensItsMenuAndItStaysOpen)
{
    host.takeFocus();
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    host.click (239, 26);   // PRESET
    runMessageLoopFor (600);

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    EXPECT_TRUE (host.hasFocus());

    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (100);
}
