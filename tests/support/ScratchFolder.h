#pragma once

#include <juce_core/juce_core.h>

/** A folder of its own in the temporary directory for the files a test writes,
    removed with everything in it when this goes. */
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("prismet-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
};
