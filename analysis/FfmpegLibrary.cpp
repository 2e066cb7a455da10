#include "FfmpegLibrary.h"

#include "FfmpegFunctions.h"

#include <dlfcn.h>

#include <array>
#include <mutex>

namespace
{
    enum LibraryIndex { avutil, avcodec, avformat, numLibraries };

    juce::String soname (const char* library, int major)
    {
        return juce::String ("lib") + library + ".so." + juce::String (major);
    }
}

struct FfmpegLibrary::Loader
{
    /** Opens the libraries of `names` (indexed as LibraryIndex) and fills `table`;
        returns the reason for a failure, empty on success. The handles opened are
        left in `handles` (null for those that failed). */
    static juce::String open (const juce::StringArray& names, FfmpegFunctions& table, std::array<void*, numLibraries>& handles)
    {
        handles.fill (nullptr);

        if (names.size() != numLibraries)
            return "expected " + juce::String ((int) numLibraries) + " FFmpeg library names";

        for (int i = 0; i < numLibraries; ++i)
        {
            // Local: none of FFmpeg's symbols joins the process's global scope, where
            // the host or another plug-in might bind to them.
            handles[(size_t) i] = dlopen (names[i].toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

            if (handles[(size_t) i] == nullptr)
                return "cannot decode audio files: FFmpeg's " + names[i] + " is missing (install the packages "
                       + getPackageNames() + ")";
        }

        juce::StringArray missing;

       #define PRISMET_FFMPEG_FIND(library, function) \
        table.function = reinterpret_cast<decltype (table.function)> (dlsym (handles[library], #function)); \
        if (table.function == nullptr) missing.add (#function);
        PRISMET_FFMPEG_FUNCTIONS (PRISMET_FFMPEG_FIND)
       #undef PRISMET_FFMPEG_FIND

        if (! missing.isEmpty())
        {
            table = {};
            return "cannot decode audio files: the installed FFmpeg lacks " + missing.joinIntoString (", ")
                   + " (expected " + names.joinIntoString (", ") + ")";
        }

        return {};
    }

    static void close (std::array<void*, numLibraries>& handles)
    {
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            if (*it != nullptr)
                dlclose (*it);

        handles.fill (nullptr);
    }

    /** The process's one attempt, made on first use. */
    struct Outcome
    {
        FfmpegFunctions table;
        juce::String reason;
    };

    static const Outcome& get()
    {
        static const Outcome outcome = []
        {
            Outcome result;
            std::array<void*, numLibraries> handles {};
            result.reason = open (getLibraryNames(), result.table, handles);

            // A failed attempt keeps nothing mapped; a successful one keeps the
            // libraries for the life of the process (their functions are in use).
            if (result.reason.isNotEmpty())
                close (handles);

            return result;
        }();

        return outcome;
    }
};

bool FfmpegLibrary::ensureLoaded (juce::String& reason)
{
    const auto& outcome = Loader::get();
    reason = outcome.reason;
    return reason.isEmpty();
}

const FfmpegFunctions& FfmpegLibrary::functions()
{
    return Loader::get().table;
}

juce::StringArray FfmpegLibrary::getLibraryNames()
{
    return { soname ("avutil", LIBAVUTIL_VERSION_MAJOR),
             soname ("avcodec", LIBAVCODEC_VERSION_MAJOR),
             soname ("avformat", LIBAVFORMAT_VERSION_MAJOR) };
}

juce::String FfmpegLibrary::getPackageNames()
{
    return "libavutil" + juce::String (LIBAVUTIL_VERSION_MAJOR)
         + " libavcodec" + juce::String (LIBAVCODEC_VERSION_MAJOR)
         + " libavformat" + juce::String (LIBAVFORMAT_VERSION_MAJOR);
}

juce::String FfmpegLibrary::tryOpening (const juce::StringArray& names)
{
    FfmpegFunctions table;
    std::array<void*, numLibraries> handles {};
    auto reason = Loader::open (names, table, handles);
    Loader::close (handles);
    return reason;
}
