#include "TestMain.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
    juce::String executablePath;
    bool freshProcessRun = false;
}

bool isFreshProcessRun()
{
    return freshProcessRun;
}

juce::String getTestExecutablePath()
{
    return executablePath;
}

int main (int argc, char** argv)
{
    // A console program that opens windows (under Xvfb) needs the framework to think it
    // is an application, or it installs no X error handlers and dies on the first one.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    executablePath = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    ::testing::InitGoogleTest (&argc, argv);

    for (int i = 1; i < argc; ++i)
        freshProcessRun = freshProcessRun || juce::String (argv[i]) == freshProcessFlag;

    const juce::ScopedJuceInitialiser_GUI framework;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
