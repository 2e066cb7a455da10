#pragma once

#include <juce_core/juce_core.h>

struct FfmpegFunctions;

/**
    The FFmpeg libraries (libavutil, libavcodec, libavformat), opened at run time
    the first time a file is decoded instead of being linked: a plug-in loaded into
    a host maps none of FFmpeg's libraries (and none of the hundred their codecs
    need) until the user loads a reference file, and works without them, saying
    what is missing when a file is asked for.

    The libraries are opened by the sonames of the headers the program was built
    against (libavformat.so.59 with FFmpeg 5.1), so the ABI is the one compiled
    for. Once opened they stay loaded for the life of the process.

    The decoder calls FFmpeg's functions by their own names: each is defined in
    FfmpegEntryPoints.cpp as a forwarder to the address found here (and a harmless
    failure, an error code or null, when its library is missing), hidden from the
    rest of the process.

    [any thread] Opening is done once per process, under a lock; the functions'
    table is read-only after that.
*/
class FfmpegLibrary
{
public:
    /** Opens the libraries if no call has tried yet; true when every function the
        decoder calls was found. Otherwise false, with `reason` saying which
        library is missing and which packages hold them. Later calls return the
        first outcome (and its reason) without trying again. */
    static bool ensureLoaded (juce::String& reason);

    /** The table of functions: `ensureLoaded` runs first if it has not yet. Entries
        are null when their library could not be opened. */
    static const FfmpegFunctions& functions();

    /** The sonames opened, libavutil first: { "libavutil.so.57", "libavcodec.so.59",
        "libavformat.so.59" } for FFmpeg 5.1. */
    static juce::StringArray getLibraryNames();

    /** The Debian packages that hold them: "libavutil57 libavcodec59 libavformat59". */
    static juce::String getPackageNames();

    /** Opens `names` (file names or paths, in order) in a separate attempt that leaves
        the process's table alone, and closes them again; empty when all opened and
        held every function, else the reason `ensureLoaded` would give. For tests
        and diagnostics. */
    static juce::String tryOpening (const juce::StringArray& names);

private:
    struct Loader;
};
