// Every channel of a file counts, weighted as ITU-R BS.1770 says for its loudspeaker;
// mono, dual-mono and album loudness; checked against EBU Tech 3341 case 6 and
// against libebur128 given the same channel map.

#include "analysis/ChannelLayout.h"
#include "cli/AlbumLoudness.h"
#include "cli/OfflineAnalyzer.h"
#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ebur128.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
    constexpr double rate = 48000.0;

    struct SurroundFiles : ::testing::Test
    {
        void TearDown() override { folder.deleteRecursively(); }

        /** A 24-bit WAV whose channel mask names L R C Ls Rs for 5 channels, L R C LFE
            Ls Rs for 6 and L R C LFE Ls Rs Lb Rb for 8. */
        juce::File write (const juce::String& name, const juce::AudioBuffer<float>& signal)
        {
            const int n = signal.getNumChannels();
            const auto layout = n == 5 ? juce::AudioChannelSet::create5point0()
                              : n == 6 ? juce::AudioChannelSet::create5point1()
                                       : juce::AudioChannelSet::canonicalChannelSet (n);
            auto file = folder.getChildFile (name);

            {
                auto stream = file.createOutputStream();
                std::unique_ptr<juce::AudioFormatWriter> writer (n == 8
                    ? juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) n, 24, {}, 0)
                    : juce::WavAudioFormat().createWriterFor (stream.get(), rate, layout, 24, {}, 0));
                EXPECT_NE (writer, nullptr);
                stream.release();
                writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
            }

            // The framework's writer has no mask for 7.1 with side and back pairs: set
            // FL FR FC LFE BL BR SL SR (0x63F) in the extensible format chunk.
            if (n == 8)
            {
                juce::MemoryBlock bytes;
                file.loadFileAsData (bytes);
                const auto* begin = static_cast<const char*> (bytes.getData());
                const char tag[] = "fmt ";
                const auto fmt = (size_t) (std::search (begin, begin + bytes.getSize(), tag, tag + 4) - begin);
                EXPECT_LT (fmt + 32, bytes.getSize());
                const juce::uint32 mask = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x63F);
                bytes.copyFrom (&mask, fmt + 8 + 20, sizeof (mask));
                file.replaceWithData (bytes.getData(), bytes.getSize());
            }

            return file;
        }

        OfflineAnalyzer::Result measure (const juce::File& file, bool dualMono = false, bool keepHistories = false)
        {
            OfflineAnalyzer analyzer;
            analyzer.dualMono = dualMono;
            analyzer.keepHistories = keepHistories;
            juce::String error;
            auto result = analyzer.analyse (file, 512, error);
            EXPECT_TRUE (result.has_value()) << error;
            return result.value_or (OfflineAnalyzer::Result());
        }

        /** Programme-like material on every channel: noise whose level changes every
            300 ms differently per channel, with a tone burst now and then. */
        static juce::AudioBuffer<float> programme (int numChannels, double seconds, int seed)
        {
            juce::AudioBuffer<float> buffer (numChannels, (int) (seconds * rate));
            juce::Random random (seed);
            const int segment = (int) (0.3 * rate);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                float gain = 0.1f;

                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    if (i % segment == 0)
                        gain = (float) signals::dbToGain (-35.0 + 25.0 * random.nextDouble());

                    const float tone = (i / segment) % 5 == ch % 5 ? 0.3f * std::sin ((float) i * 0.0654f * (float) (ch + 1)) : 0.0f;
                    buffer.setSample (ch, i, gain * (random.nextFloat() * 2.0f - 1.0f) + gain * tone);
                }
            }

            return buffer;
        }

        /** libebur128's integrated loudness of the buffer with a channel map. */
        static double referenceLufs (const juce::AudioBuffer<float>& buffer, const std::vector<int>& channelMap)
        {
            auto* state = ebur128_init ((unsigned int) buffer.getNumChannels(), (unsigned long) rate, EBUR128_MODE_I);

            for (size_t ch = 0; ch < channelMap.size(); ++ch)
                ebur128_set_channel (state, (unsigned int) ch, channelMap[ch]);

            std::vector<float> interleaved ((size_t) (buffer.getNumChannels() * buffer.getNumSamples()));

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    interleaved[(size_t) (i * buffer.getNumChannels() + ch)] = buffer.getSample (ch, i);

            ebur128_add_frames_float (state, interleaved.data(), (size_t) buffer.getNumSamples());
            double lufs = 0.0;
            ebur128_loudness_global (state, &lufs);
            ebur128_destroy (&state);
            return lufs;
        }

        const juce::File folder = juce::File::createTempFile ("prismet-surround");
        SurroundFiles() { folder.createDirectory(); }
    };
}

TEST (ChannelLayoutTest, UsualLayoutsAndTheirWeights)
{
    struct Case { int channels; const char* name; std::vector<float> weights; int left, right; bool guessed; };
    const Case cases[] = {
        { 1, "mono", { 1.0f }, -1, -1, false },
        { 2, "stereo", { 1.0f, 1.0f }, 0, 1, false },
        { 5, "5.0", { 1.0f, 1.0f, 1.0f, 1.41f, 1.41f }, 0, 1, false },
        { 6, "5.1", { 1.0f, 1.0f, 1.0f, 0.0f, 1.41f, 1.41f }, 0, 1, false },
        { 8, "7.1", { 1.0f, 1.0f, 1.0f, 0.0f, 1.41f, 1.41f, 1.41f, 1.41f }, 0, 1, false },
        { 3, "3 channels", { 1.0f, 1.0f, 1.0f }, -1, -1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto layout = ChannelLayout::defaultFor (c.channels);
        EXPECT_EQ (layout.getName(), c.name);
        EXPECT_EQ (layout.loudnessWeights(), c.weights);
        EXPECT_EQ (layout.getFrontLeft(), c.left);
        EXPECT_EQ (layout.getFrontRight(), c.right);
        EXPECT_EQ (layout.isGuessed(), c.guessed);
    }

    // A file's own loudspeaker names win over the order: the front pair need not come first.
    const auto named = ChannelLayout::fromSpeakerNames ({ "FC", "FL", "FR", "SL", "SR", "LFE" }, "5.1(side)");
    EXPECT_EQ (named.loudnessWeights(), (std::vector<float> { 1.0f, 1.0f, 1.0f, 1.41f, 1.41f, 0.0f }));
    EXPECT_EQ (named.getFrontLeft(), 1);
    EXPECT_EQ (named.getFrontRight(), 2);
}

// EBU Tech 3341 case 6: 5.0, 1 kHz at -28 dBFS on L and R, -24 dBFS on C and -30 dBFS
// on Ls and Rs, reads -23.0 +/- 0.1 LUFS.
TEST_F (SurroundFiles, Tech3341Case6FiveChannelsReadsMinus23)
{
    const double levels[] = { -28.0, -28.0, -24.0, -30.0, -30.0 };
    juce::AudioBuffer<float> signal (5, (int) (20.0 * rate));

    for (int ch = 0; ch < 5; ++ch)
    {
        const auto tone = signals::sine (rate, 20.0, levels[ch], 1);
        signal.copyFrom (ch, 0, tone, 0, 0, signal.getNumSamples());
    }

    const auto result = measure (write ("case6.wav", signal));
    EXPECT_EQ (result.layout, "5.0");
    EXPECT_NEAR (result.integratedLufs, -23.0f, 0.1f);
}

// The LFE is left out of the loudness (but not of the true peak).
TEST_F (SurroundFiles, LoudLfeDoesNotChangeTheLoudness)
{
    auto withLfe = programme (6, 12.0, 3);
    auto withoutLfe = withLfe;
    withoutLfe.clear (3, 0, withoutLfe.getNumSamples());
    const auto lfe = signals::sine (rate, 12.0, -1.0, 1, 60.0);
    withLfe.copyFrom (3, 0, lfe, 0, 0, withLfe.getNumSamples());

    const auto loud = measure (write ("lfe.wav", withLfe));
    const auto silent = measure (write ("no-lfe.wav", withoutLfe));

    EXPECT_EQ (loud.layout, "5.1");
    EXPECT_EQ (loud.integratedLufs, silent.integratedLufs);
    EXPECT_EQ (loud.maxMomentaryLufs, silent.maxMomentaryLufs);
    EXPECT_GT (loud.maxTruePeakDbtp, -1.5f);
}

// 5.1 and 7.1 programmes against libebur128 with the same channel map.
TEST_F (SurroundFiles, FiveOneAndSevenOneAgreeWithAnIndependentMeter)
{
    struct Case { int channels; const char* layout; std::vector<int> map; };
    const Case cases[] = {
        { 6, "5.1", { EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND } },
        { 8, "7.1", { EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND,
                      EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        const auto signal = programme (c.channels, 20.0, c.channels);
        const auto result = measure (write (juce::String (c.channels) + ".wav", signal));

        EXPECT_EQ (result.layout, c.layout);
        EXPECT_NEAR (result.integratedLufs, referenceLufs (signal, c.map), 0.1);
    }
}

TEST_F (SurroundFiles, DualMonoReadsThreeDecibelsAboveMono)
{
    const auto file = write ("mono.wav", programme (1, 10.0, 7));
    const auto mono = measure (file);
    const auto dual = measure (file, true);

    EXPECT_EQ (mono.layout, "mono");
    EXPECT_FALSE (mono.hasStereoFigures);
    EXPECT_EQ (dual.layout, "mono (dual-mono)");
    EXPECT_TRUE (dual.hasStereoFigures);
    EXPECT_NEAR (dual.integratedLufs - mono.integratedLufs, 3.01, 0.01);
    EXPECT_NEAR (dual.maxMomentaryLufs - mono.maxMomentaryLufs, 3.01, 0.01);
    EXPECT_EQ (dual.maxTruePeakDbtp, mono.maxTruePeakDbtp);
}

// An album's loudness pools the gating blocks of its files: it equals measuring the
// files played one after the other within 0.01 LU.
TEST_F (SurroundFiles, AlbumLoudnessEqualsTheConcatenation)
{
    std::vector<juce::AudioBuffer<float>> tracks { programme (2, 40.0, 11), programme (2, 25.0, 12), programme (2, 55.0, 13) };
    tracks[1].applyGain (0.7f);   // a quieter track: the relative gate works on the whole album

    AlbumLoudness album ("album");
    juce::AudioBuffer<float> all (2, 0);

    for (size_t t = 0; t < tracks.size(); ++t)
    {
        album.add (measure (write ("track" + juce::String ((int) t) + ".wav", tracks[t]), false, true));
        const int start = all.getNumSamples();
        all.setSize (2, start + tracks[t].getNumSamples(), true);
        for (int ch = 0; ch < 2; ++ch)
            all.copyFrom (ch, start, tracks[t], ch, 0, tracks[t].getNumSamples());
    }

    const auto whole = measure (write ("whole.wav", all));
    EXPECT_EQ (album.getNumFiles(), 3);
    EXPECT_NEAR (album.getIntegratedLufs(), whole.integratedLufs, 0.01);
    // The concatenation's 3 s windows that straddle two tracks are the range's only difference.
    EXPECT_NEAR (album.getLoudnessRangeLu(), whole.loudnessRangeLu, 0.3);
    EXPECT_EQ (album.getMaxTruePeakDbtp(), whole.maxTruePeakDbtp);
}

// The times of the maxima: a loud burst at 6 s in a quiet tone.
TEST_F (SurroundFiles, MaximaAreStampedWithTheirMediaTime)
{
    auto signal = signals::sine (rate, 12.0, -30.0);
    const auto burst = signals::sine (rate, 1.0, -6.0);
    for (int ch = 0; ch < 2; ++ch)
        signal.copyFrom (ch, (int) (6.0 * rate), burst, ch, 0, burst.getNumSamples());

    const auto result = measure (write ("burst.wav", signal));
    EXPECT_NEAR (result.maxTruePeakAtSeconds, 6.0, 0.02);
    EXPECT_GT (result.maxMomentaryAtSeconds, 6.3);   // the end of a 400 ms window inside the burst
    EXPECT_LE (result.maxMomentaryAtSeconds, 7.05);
    EXPECT_GT (result.maxShortTermAtSeconds, 6.9);   // the end of the 3 s window that holds the burst
    EXPECT_LE (result.maxShortTermAtSeconds, 9.05);
}
