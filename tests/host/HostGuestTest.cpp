// The plug-ins as guests in a host's process: the host's FFTW and X error handler
// stay the host's while editors open and close, and no program is started from the
// host's process.

#include <juce_audio_processors/juce_audio_processors.h>

#include "host/HostedPlugin.h"
#include "host/X11ErrorRecorder.h"

#include <fftw3.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <memory>
#include <optional>

using namespace HostedPlugins;

namespace
{
    /** The host's own use of FFTW: this program links the system's library and plans,
        runs and destroys transforms on a thread of its own for as long as it lives. The
        planner is not thread-safe: a plug-in whose FFTW calls were bound to the host's
        library would plan on it at the same time. */
    struct HostFftThread
    {
        HostFftThread()
            : thread ([this]
              {
                  constexpr int size = 4096;
                  auto* in = fftwf_alloc_real (size);
                  auto* out = fftwf_alloc_complex (size / 2 + 1);

                  while (! stop.load())
                  {
                      auto* plan = fftwf_plan_dft_r2c_1d (size, in, out, FFTW_ESTIMATE);
                      fftwf_execute (plan);
                      fftwf_destroy_plan (plan);
                      ++transforms;
                  }

                  fftwf_free (in);
                  fftwf_free (out);
              })
        {
        }

        ~HostFftThread()
        {
            stop = true;
            thread.join();
        }

        std::atomic<bool> stop { false };
        std::atomic<int> transforms { 0 };
        std::thread thread;
    };
}

// The editor's whole life as hosts lead it, 100 times over, while the host plans FFTs
// on another thread: a fresh instance is prepared and processed, a saved state is
// restored, the editor is opened in the host's window and closed again at once; every
// tenth time the host hides its window without closing the editor, shows it again and
// then closes it. Nothing may crash (the test runs under ASan) and audio stays bit-exact.
TEST_P (HostedPlugin, EditorLifecycleBesideAHostPlanningFftsOnAnotherThread)
{
    const auto codecOwner = formats()[GetParam()].codec;
    const auto& codec = *codecOwner;
    HostFftThread hostFfts;

    juce::DocumentWindow hostWindow ("Host", juce::Colours::black, 0);
    hostWindow.setTopLeftPosition (10, 10);

    juce::MemoryBlock savedState;
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        savedState = codec.inject (hostState, treeBlobOf (completeViewState()));
    }

    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        expectBitExactPassThrough (*instance);
        instance->setStateInformation (savedState.getData(), (int) savedState.getSize());

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        hostWindow.setContentNonOwned (editor.get(), true);
        hostWindow.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (round % 10 == 9)
        {
            hostWindow.setVisible (false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
            expectBitExactPassThrough (*instance);
            hostWindow.setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }

        // (The framework's LV2 host posted a call holding its embedding component's
        // address on each configure event of the plug-in's window, which ran after that
        // component had gone when the editor closed right after the event: the build
        // patches it to hold a safe pointer.)
        hostWindow.clearContentComponent();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        editor.reset();
        expectBitExactPassThrough (*instance);
        instance->releaseResources();
    }

    hostWindow.setVisible (false);
    EXPECT_GT (hostFfts.transforms.load(), 0);
}

// X's error handler is the process's, and a host's often ends the program (Ardour's
// does). The host destroys the window it lent the editor before closing the editor,
// as hosts do when a window closes: the plug-in's later requests on its vanished
// window fail on the plug-in's own connection, and none of those errors may reach the
// host's handler; the host's own errors still do. The host's handler is in place
// before the plug-in is loaded (and so before it connects to the display).
struct PluginXErrors : ::testing::TestWithParam<size_t>
{
    X11ErrorRecorder hostHandler;
};

TEST_P (PluginXErrors, NeverReachTheHostsHandler)
{
    const auto format = formats()[GetParam()];
    auto pluginFormat = format.create();
    juce::OwnedArray<juce::PluginDescription> descriptions;
    pluginFormat->findAllTypesForFile (descriptions, format.locate (*pluginFormat));
    ASSERT_EQ (descriptions.size(), 1);

    juce::String error;
    auto instance = pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (sampleRate, blockSize);

    {
        juce::DocumentWindow hostWindow ("Host", juce::Colours::black, 0);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        hostWindow.setContentNonOwned (editor.get(), true);
        hostWindow.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

        ASSERT_NE (hostWindow.getPeer(), nullptr);
        hostHandler.destroyWindow (hostWindow.getPeer()->getNativeHandle());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        editor->setSize (700, 560);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        hostWindow.clearContentComponent();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    expectBitExactPassThrough (*instance);
    hostHandler.provokeErrorOnOwnConnection();

    const auto& seen = hostHandler.displaysWithErrors();
    EXPECT_EQ (seen.count (hostHandler.ownDisplay()), 1u) << "the host's own errors reach its handler";

    for (const auto display : seen)
        EXPECT_TRUE (display == hostHandler.ownDisplay() || display == X11ErrorRecorder::frameworkDisplay())
            << "an error on the plug-in's connection reached the host's handler";
}

namespace
{
    std::atomic<int> forks { 0 };
}

// A fork of a host's threads may carry a lock another thread held into the child,
// which then never gets to run its program (an ASan build of this host once kept such
// a child spinning after the test had ended). Opening and closing either editor, with
// the host planning FFTs meanwhile, forks nothing. (The framework looked up the desktop
// theme by running gsettings when the plug-in's first window opened.)
TEST_P (HostedPlugin, EditorStartsNoProgramInTheHostsProcess)
{
    static const int registered = pthread_atfork ([] { ++forks; }, nullptr, nullptr);
    ASSERT_EQ (registered, 0);
    HostFftThread hostFfts;
    juce::Desktop::getInstance();   // this host is an application: its own framework may run gsettings once
    const int before = forks.load();

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    for (int round = 0; round < 2; ++round)
    {
        juce::DocumentWindow hostWindow ("Host", juce::Colours::black, 0);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        hostWindow.setContentNonOwned (editor.get(), true);
        hostWindow.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        hostWindow.clearContentComponent();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        editor.reset();
    }

    instance->releaseResources();
    EXPECT_EQ (forks.load() - before, 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginXErrors, ::testing::Values<size_t> (0, 1),
                          [] (const auto& info) { return juce::String (formats()[info.param].label).toStdString(); });
