#pragma once

#include <juce_core/juce_core.h>

/** The full path of the running test program, for tests that start it again as a child. */
juce::String getTestExecutablePath();

/** Passed to a child run of the test program whose tests need a process of their own. */
constexpr const char* freshProcessFlag = "--prismet-fresh-process";

/** True in a child run started with freshProcessFlag. */
bool isFreshProcessRun();
