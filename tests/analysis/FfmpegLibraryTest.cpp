#include "analysis/AudioFileDecoder.h"
#include "analysis/FfmpegFunctions.h"
#include "analysis/FfmpegLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace
{
    /** How many distinct files mapped into this process have `fragment` in their path. */
    int countMapped (const std::string& fragment)
    {
        std::ifstream maps ("/proc/self/maps");
        std::string line;
        std::set<std::string> paths;

        while (std::getline (maps, line))
            if (const auto slash = line.find ('/'); slash != std::string::npos && line.find (fragment, slash) != std::string::npos)
                paths.insert (line.substr (slash));

        return (int) paths.size();
    }
}

TEST (FfmpegLibrary, NamesTheSonamesAndPackagesOfTheHeadersBuiltAgainst)
{
    const auto names = FfmpegLibrary::getLibraryNames();
    ASSERT_EQ (names.size(), 3);
    EXPECT_EQ (names[0], "libavutil.so." + juce::String (LIBAVUTIL_VERSION_MAJOR));
    EXPECT_EQ (names[1], "libavcodec.so." + juce::String (LIBAVCODEC_VERSION_MAJOR));
    EXPECT_EQ (names[2], "libavformat.so." + juce::String (LIBAVFORMAT_VERSION_MAJOR));
    EXPECT_EQ (FfmpegLibrary::getPackageNames(),
               "libavutil" + juce::String (LIBAVUTIL_VERSION_MAJOR) + " libavcodec" + juce::String (LIBAVCODEC_VERSION_MAJOR)
                   + " libavformat" + juce::String (LIBAVFORMAT_VERSION_MAJOR));
}

TEST (FfmpegLibrary, TheTestProgramLinksNoFfmpegLibraryAndDecodesThroughTheLoader)
{
    // This program links the decoder as the plug-ins do: FFmpeg comes in only
    // through FfmpegLibrary, so every decoding test here runs the plug-ins' path.
    juce::String reason;
    ASSERT_TRUE (FfmpegLibrary::ensureLoaded (reason)) << reason;
    EXPECT_TRUE (reason.isEmpty());
    EXPECT_EQ (countMapped ("libavformat.so"), 1);

    const auto& table = FfmpegLibrary::functions();
   #define PRISMET_EXPECT_FOUND(library, function) EXPECT_NE (table.function, nullptr) << #function;
    PRISMET_FFMPEG_FUNCTIONS (PRISMET_EXPECT_FOUND)
   #undef PRISMET_EXPECT_FOUND

    // The decoder's calls reach the library: a bare WAV header is read as PCM.
    const unsigned char wav[] = { 'R','I','F','F', 40,0,0,0, 'W','A','V','E', 'f','m','t',' ', 16,0,0,0, 1,0, 1,0,
                                  0x80,0xBB,0,0, 0,0x77,1,0, 2,0, 16,0, 'd','a','t','a', 4,0,0,0, 0,0x40, 0,0xC0 };
    AudioFileDecoder decoder;
    ASSERT_TRUE (decoder.open (wav, sizeof (wav))) << decoder.getError();
    EXPECT_EQ (decoder.getSampleRate(), 48000.0);
    juce::AudioBuffer<float> samples (1, 4);
    EXPECT_EQ (decoder.read (samples, 0, 4), 2);
    EXPECT_FLOAT_EQ (samples.getSample (0, 0), 0.5f);
    EXPECT_FLOAT_EQ (samples.getSample (0, 1), -0.5f);
}

TEST (FfmpegLibrary, AMissingLibraryIsNamedWithThePackagesToInstall)
{
    auto names = FfmpegLibrary::getLibraryNames();
    names.set (2, "libprismet-no-such-library.so.1");
    const auto reason = FfmpegLibrary::tryOpening (names);

    EXPECT_TRUE (reason.contains ("libprismet-no-such-library.so.1 is missing")) << reason;
    EXPECT_TRUE (reason.contains (FfmpegLibrary::getPackageNames())) << reason;
    EXPECT_FALSE (reason.containsChar ('\n'));
}

TEST (FfmpegLibrary, ALibraryWithoutTheFunctionsIsRefused)
{
    const auto reason = FfmpegLibrary::tryOpening ({ "libm.so.6", "libm.so.6", "libm.so.6" });
    EXPECT_TRUE (reason.contains ("lacks")) << reason;
    EXPECT_TRUE (reason.contains ("avformat_open_input")) << reason;

    EXPECT_TRUE (FfmpegLibrary::tryOpening ({ "libm.so.6" }).isNotEmpty());
}

TEST (FfmpegLibrary, TheRealLibrariesOpenInASeparateAttempt)
{
    EXPECT_EQ (FfmpegLibrary::tryOpening (FfmpegLibrary::getLibraryNames()), juce::String());
}
