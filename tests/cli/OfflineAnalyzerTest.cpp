#include "cli/OfflineAnalyzer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    /** A temporary folder with audio files written by the framework's own writers. */
    struct AudioFiles : ::testing::Test
    {
        void TearDown() override { folder.deleteRecursively(); }

        juce::File write (const juce::String& name, const juce::AudioBuffer<float>& signal, double sampleRate,
                          juce::AudioFormat&& format, int bits = 24)
        {
            auto file = folder.getChildFile (name);
            auto stream = file.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate,
                (unsigned int) signal.getNumChannels(), bits, {}, format.getQualityOptions().size() > 0 ? 5 : 0));

            if (writer != nullptr)
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
            }

            return file;
        }

        const juce::File folder = juce::File::createTempFile ("prismet-cli");
        OfflineAnalyzer analyzer;

        AudioFiles() { folder.createDirectory(); }
    };
}

TEST_F (AudioFiles, MeasuresEveryDecodedFormatAlike)
{
    const double rate = 48000.0;
    const auto tone = signals::sine (rate, 5.0, -23.0);

    const juce::File files[] = {
        write ("tone.wav", tone, rate, juce::WavAudioFormat()),
        write ("tone.aiff", tone, rate, juce::AiffAudioFormat()),
        write ("tone.flac", tone, rate, juce::FlacAudioFormat()),
        write ("tone.ogg", tone, rate, juce::OggVorbisAudioFormat()),
    };

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        juce::String error;
        const auto result = analyzer.analyse (file, 512, error);
        ASSERT_TRUE (result.has_value()) << error;

        EXPECT_EQ (result->sampleRate, rate);
        EXPECT_EQ (result->channels, 2);
        EXPECT_NEAR (result->seconds, 5.0, 0.01);
        EXPECT_NEAR (result->integratedLufs, -23.0f, 0.1f);
        EXPECT_NEAR (result->maxMomentaryLufs, -23.0f, 0.1f);
        EXPECT_NEAR (result->maxShortTermLufs, -23.0f, 0.1f);
        // Vorbis is lossy: its peaks move a little, its loudness does not.
        EXPECT_NEAR (result->maxTruePeakDbtp, -23.0f, file.hasFileExtension ("ogg") ? 1.0f : 0.2f);
        EXPECT_LT (result->loudnessRangeLu, 0.1f);
    }
}

TEST_F (AudioFiles, BlockSizeDoesNotChangeTheFigures)
{
    const double rate = 44100.0;
    const auto programme = signals::sineSequence (rate, { { 3.0, -20.0 }, { 3.0, -30.0 }, { 3.0, -14.0 } });
    const auto file = write ("programme.wav", programme, rate, juce::WavAudioFormat(), 32);

    juce::String error;
    std::vector<OfflineAnalyzer::Row> rows;
    const auto reference = analyzer.analyse (file, 512, error, [&] (const auto& row) { rows.push_back (row); });
    ASSERT_TRUE (reference.has_value()) << error;

    // One row per 100 ms sub-block, in order.
    ASSERT_EQ (rows.size(), 90u);
    EXPECT_NEAR (rows.front().seconds, 0.1, 1.0e-9);
    EXPECT_NEAR (rows.back().seconds, 9.0, 1.0e-9);
    EXPECT_EQ (rows.front().momentaryLufs, -100.0f);
    EXPECT_NEAR (rows[29].shortTermLufs, -20.0f, 0.1f);
    EXPECT_NEAR (rows.back().integratedLufs, reference->integratedLufs, 1.0e-4f);

    for (int blockSize : { 1, 64, 4410, 100000 })
    {
        SCOPED_TRACE (blockSize);
        const auto other = analyzer.analyse (file, blockSize, error);
        ASSERT_TRUE (other.has_value());
        EXPECT_NEAR (other->integratedLufs, reference->integratedLufs, 1.0e-3f);
        EXPECT_NEAR (other->loudnessRangeLu, reference->loudnessRangeLu, 1.0e-3f);
        EXPECT_NEAR (other->maxMomentaryLufs, reference->maxMomentaryLufs, 1.0e-3f);
        EXPECT_NEAR (other->maxShortTermLufs, reference->maxShortTermLufs, 1.0e-3f);
        EXPECT_NEAR (other->maxTruePeakDbtp, reference->maxTruePeakDbtp, 0.05f);
    }
}

TEST_F (AudioFiles, StereoFiguresOfTheWholeFile)
{
    const double rate = 48000.0;
    // In phase for 2 s, then the right channel inverted for 2 s.
    auto signal = signals::sine (rate, 4.0, -20.0, 2, 700.0);
    for (int i = signal.getNumSamples() / 2; i < signal.getNumSamples(); ++i)
        signal.setSample (1, i, -signal.getSample (1, i));
    const auto file = write ("flip.wav", signal, rate, juce::WavAudioFormat());

    juce::String error;
    const auto result = analyzer.analyse (file, 512, error);
    ASSERT_TRUE (result.has_value()) << error;

    EXPECT_NEAR (result->correlation, -1.0f, 1.0e-3f);
    EXPECT_NEAR (result->minCorrelation, -1.0f, 1.0e-3f);
    EXPECT_NEAR (result->width, 2.0f, 1.0e-3f);
    EXPECT_NEAR (result->balance, 0.0f, 1.0e-3f);
    EXPECT_LT (result->bandCorrelations[3], -0.9f);                  // 700 Hz: "MID"
    EXPECT_GT (result->bandLevelsDb[3], result->bandLevelsDb[5] + 30.0f);
}

TEST_F (AudioFiles, MonoFileReadsThreeDecibelsBelowStereo)
{
    const double rate = 48000.0;
    const auto file = write ("mono.wav", signals::sine (rate, 4.0, -20.0, 1), rate, juce::WavAudioFormat());

    juce::String error;
    const auto result = analyzer.analyse (file, 512, error);
    ASSERT_TRUE (result.has_value()) << error;
    EXPECT_EQ (result->channels, 1);
    EXPECT_NEAR (result->integratedLufs, -23.0f, 0.1f);
    EXPECT_EQ (result->minCorrelation, 1.0f);   // no stereo measurement at all
    EXPECT_EQ (result->correlation, 0.0f);
}

TEST_F (AudioFiles, BadFilesAreReportedNotCrashedOn)
{
    const auto good = write ("good.wav", signals::sine (48000.0, 1.0, -20.0), 48000.0, juce::WavAudioFormat());
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));

    auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("not audio at all");

    auto truncated = folder.getChildFile ("truncated.wav");
    truncated.replaceWithData (goodBytes.getData(), 60);

    // The "fmt " chunk's sample rate set to 0.
    auto hugeHeader = folder.getChildFile ("header.wav");
    juce::MemoryBlock damaged (goodBytes);
    const auto* begin = static_cast<const char*> (goodBytes.getData());
    const char chunkId[] = "fmt ";
    const auto fmt = std::search (begin, begin + goodBytes.getSize(), chunkId, chunkId + 4) - begin;
    ASSERT_LT (fmt, (std::ptrdiff_t) goodBytes.getSize());
    damaged.copyFrom ("\0\0\0\0", (int) fmt + 12, 4);
    hugeHeader.replaceWithData (damaged.getData(), damaged.getSize());

    struct Case { juce::File file; const char* reason; };
    const Case cases[] = {
        { folder.getChildFile ("missing.wav"), "no such file" },
        { folder, "directory" },
        { text, "not a decodable audio file" },
        { hugeHeader, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        juce::String error;
        EXPECT_FALSE (analyzer.analyse (c.file, 512, error).has_value());
        EXPECT_TRUE (error.contains (c.reason)) << error;
        EXPECT_FALSE (error.containsAnyOf ("\r\n"));
    }

    // A file cut short is read as far as it goes or refused; either way no crash.
    juce::String error;
    const auto result = analyzer.analyse (truncated, 512, error);
    EXPECT_TRUE (result.has_value() || error.isNotEmpty());
}

// Random damage to a real file: every outcome is a result or a one-line reason.
TEST_F (AudioFiles, RandomlyDamagedFilesNeverCrash)
{
    const auto good = write ("good.flac", signals::sine (48000.0, 0.5, -20.0), 48000.0, juce::FlacAudioFormat());
    const auto goodWav = write ("good.wav", signals::sine (48000.0, 0.5, -20.0), 48000.0, juce::WavAudioFormat());
    juce::Random random (7);

    for (const auto& source : { good, goodWav })
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (source.loadFileAsData (bytes));

        for (int round = 0; round < 60; ++round)
        {
            juce::MemoryBlock damaged (bytes);
            auto* data = static_cast<juce::uint8*> (damaged.getData());

            for (int e = 0; e < 1 + random.nextInt (6); ++e)
                data[random.nextInt ((int) std::min<size_t> (damaged.getSize(), 200))] = (juce::uint8) random.nextInt (256);

            const auto file = folder.getChildFile ("damaged" + source.getFileExtension());
            file.replaceWithData (damaged.getData(), damaged.getSize());

            juce::String error;
            const auto result = analyzer.analyse (file, 512, error);
            EXPECT_TRUE (result.has_value() || error.isNotEmpty()) << round;
        }
    }
}
