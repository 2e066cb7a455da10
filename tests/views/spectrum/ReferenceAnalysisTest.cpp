#include "support/ScratchFolder.h"
#include "views/spectrum/ReferenceAnalysis.h"
#include "analysis/DisplayGrid.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{

    juce::AudioBuffer<float> tone (int channels, int frames, double rate, double hz = 1000.0, float gain = 0.5f)
    {
        juce::AudioBuffer<float> b (channels, frames);
        juce::Random random (frames);
        for (int i = 0; i < frames; ++i)
        {
            const float v = gain * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate) + 0.01f * (random.nextFloat() - 0.5f);
            for (int ch = 0; ch < channels; ++ch)
                b.setSample (ch, i, v);
        }
        return b;
    }

    juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double rate)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate,
                                                         (unsigned int) samples.getNumChannels(), 32, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        return file;
    }

    int loudestPoint (const std::vector<float>& grid)
    {
        return (int) (std::max_element (grid.begin(), grid.end()) - grid.begin());
    }
}

TEST (ReferenceAnalysis, FramesAreCountedAsTheHopsFit)
{
    ScratchFolder scratch;
    for (const auto& [length, frames] : { std::pair<int, int> { 4095, 0 }, { 4096, 1 }, { 6143, 1 }, { 6144, 2 }, { 48000, 22 } })
    {
        const auto samples = tone (2, length, 48000.0);
        EXPECT_EQ (ReferenceAnalysis::analyseSamples (samples, 48000.0).frames, frames) << length;

        const auto result = ReferenceAnalysis::analyseFile (writeWav (scratch.file ("t" + juce::String (length) + ".wav"), samples, 48000.0));
        EXPECT_EQ (result.frames, frames) << length;
        EXPECT_EQ (result.grid.size(), frames > 0 ? 480u : 0u) << length;
        EXPECT_EQ (result.name, "T" + juce::String (length));
    }
}

TEST (ReferenceAnalysis, MonoMixAndTheThreeMinuteLimit)
{
    ScratchFolder scratch;
    const double rate = 8000.0;
    const auto stereo = tone (2, 20000, rate);
    const auto mono = tone (1, 20000, rate);

    // Identical channels equal the mono file; the file path equals the samples path.
    const auto fromStereo = ReferenceAnalysis::analyseFile (writeWav (scratch.file ("stereo.wav"), stereo, rate));
    EXPECT_EQ (fromStereo.grid, ReferenceAnalysis::analyseFile (writeWav (scratch.file ("mono.wav"), mono, rate)).grid);
    EXPECT_EQ (fromStereo.grid, ReferenceAnalysis::analyseSamples (stereo, rate).grid);

    // Phase-inverted channels cancel in the mono mix: a flat -100 dB reference.
    auto inverted = stereo;
    juce::FloatVectorOperations::negate (inverted.getWritePointer (1), inverted.getReadPointer (0), inverted.getNumSamples());
    const auto cancelled = ReferenceAnalysis::analyseFile (writeWav (scratch.file ("inverted.wav"), inverted, rate));
    ASSERT_EQ (cancelled.grid.size(), 480u);
    EXPECT_EQ (*std::max_element (cancelled.grid.begin(), cancelled.grid.end()), -100.0f);

    // Only the first 180 s count: a file with three more minutes of something else
    // after them gives the reference of its first three minutes.
    const int threeMinutes = (int) (rate * 180.0);
    auto longFile = tone (1, threeMinutes + (int) (rate * 60.0), rate);
    for (int i = threeMinutes; i < longFile.getNumSamples(); ++i)
        longFile.setSample (0, i, 0.9f * (float) std::sin (0.7 * i));
    juce::AudioBuffer<float> firstThree (1, threeMinutes);
    firstThree.copyFrom (0, 0, longFile, 0, 0, threeMinutes);
    EXPECT_EQ (ReferenceAnalysis::analyseFile (writeWav (scratch.file ("long.wav"), longFile, rate)).grid,
               ReferenceAnalysis::analyseFile (writeWav (scratch.file ("first.wav"), firstThree, rate)).grid);
}

TEST (ReferenceAnalysis, RatesAndCodecsLandOnTheSameGridPoint)
{
    ScratchFolder scratch;
    const auto at44 = ReferenceAnalysis::analyseFile (writeWav (scratch.file ("44.wav"), tone (2, 44100 * 3, 44100.0), 44100.0));
    const auto at96 = ReferenceAnalysis::analyseFile (writeWav (scratch.file ("96.wav"), tone (2, 96000 * 3, 96000.0), 96000.0));
    ASSERT_EQ (at44.grid.size(), 480u);
    ASSERT_EQ (at96.grid.size(), 480u);
    const int point = loudestPoint (at44.grid);
    EXPECT_EQ (loudestPoint (at96.grid), point);
    EXPECT_NEAR (DisplayGrid::frequencyHz (point), 1000.0, 1000.0 * 0.015);

    // MP3 and M4A of the same tone, decoded by the project's decoder: the same point
    // within 0.5 dB of the WAV.
    const auto wav = writeWav (scratch.file ("tone.wav"), tone (2, 48000 * 4, 48000.0), 48000.0);
    const auto fromWav = ReferenceAnalysis::analyseFile (wav);

    for (const auto* codec : { "libmp3lame", "aac" })
    {
        const auto encoded = scratch.file (juce::String ("tone.") + (juce::String (codec) == "aac" ? "m4a" : "mp3"));
        juce::ChildProcess ffmpeg;
        ASSERT_TRUE (ffmpeg.start (juce::StringArray { "ffmpeg", "-v", "error", "-y", "-i", wav.getFullPathName(), "-c:a", codec,
                                                       "-b:a", "192k", encoded.getFullPathName() }));
        ffmpeg.waitForProcessToFinish (60000);
        const auto result = ReferenceAnalysis::analyseFile (encoded);
        ASSERT_EQ (result.grid.size(), 480u) << codec << ": " << result.error;
        const int p = loudestPoint (fromWav.grid);
        EXPECT_EQ (loudestPoint (result.grid), p) << codec;
        EXPECT_NEAR (result.grid[(size_t) p], fromWav.grid[(size_t) p], 0.5f) << codec;
    }
}

TEST (ReferenceAnalysis, UnreadableFilesGiveNoReference)
{
    ScratchFolder scratch;
    const auto text = scratch.file ("notes.wav");
    text.replaceWithText ("not audio");

    for (const auto& file : { text, scratch.folder, scratch.file ("vanished.wav") })
    {
        const auto result = ReferenceAnalysis::analyseFile (file);
        EXPECT_TRUE (result.grid.empty()) << file.getFullPathName();
        EXPECT_TRUE (result.error.isNotEmpty());
    }
}

TEST (ReferenceAnalysis, LevelsFromPowerSums)
{
    // One frame of power 0.25 (magnitude 0.5): -6.02 dB; no frames: all -100; silence -100; capped at 0.
    const auto levels = ReferenceAnalysis::levelsFromPowerSums ({ 0.25, 0.0, 4.0, 1.0e-30 }, 1);
    EXPECT_NEAR (levels[0], -6.0206f, 1.0e-4f);
    EXPECT_EQ (levels[1], -100.0f);
    EXPECT_EQ (levels[2], 0.0f);
    EXPECT_EQ (levels[3], -100.0f);
    EXPECT_EQ (ReferenceAnalysis::levelsFromPowerSums ({ 1.0, 1.0 }, 0), (std::vector<float> { -100.0f, -100.0f }));
}
