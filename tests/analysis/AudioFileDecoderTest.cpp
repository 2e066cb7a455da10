#include "analysis/AudioFileDecoder.h"
#include "support/AllocationGuard.h"
#include "support/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    constexpr juce::int64 allocationCapBytes = 64 * 1024 * 1024;


    /** Noise with a tone on it, different on every channel, within ±0.7. */
    juce::AudioBuffer<float> testSignal (int channels, int frames, double rate)
    {
        juce::AudioBuffer<float> signal (channels, frames);
        juce::Random random (channels * 7 + frames);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < frames; ++i)
                signal.setSample (ch, i, 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * (440.0 + 110.0 * ch) * i / rate)
                                             + 0.3f * (random.nextFloat() * 2.0f - 1.0f));
        return signal;
    }

    bool writeWithFramework (juce::AudioFormat&& format, const juce::File& file, const juce::AudioBuffer<float>& signal,
                             double rate, int bits, int quality = 0)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned int) signal.getNumChannels(),
                                                                                 bits, {}, quality));
        if (writer == nullptr)
            return false;

        stream.release();
        return writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
    }

    /** What the framework's own reader makes of a file: the reference for lossless formats. */
    juce::AudioBuffer<float> readWithFramework (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }

    /** ffmpeg -i INPUT CODEC... OUTPUT */
    bool convertWithFfmpeg (const juce::File& input, const juce::StringArray& codec, const juce::File& output);

    bool runFfmpeg (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        juce::StringArray command { "ffmpeg", "-v", "error", "-y" };
        command.addArray (arguments);
        return process.start (command) && process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
    }

    bool convertWithFfmpeg (const juce::File& input, const juce::StringArray& codec, const juce::File& output)
    {
        juce::StringArray arguments { "-i", input.getFullPathName() };
        arguments.addArray (codec);
        arguments.add (output.getFullPathName());
        return runFfmpeg (arguments);
    }

    bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    struct Decoded
    {
        bool ok = false;
        juce::AudioBuffer<float> samples;
        double rate = 0.0;
        juce::String error;
        juce::int64 allocatedBytes = 0;
    };

    /** The whole file, read block by block as the command line reads it. */
    Decoded decode (const juce::File& file)
    {
        Decoded d;
        AllocationGuard guard;
        AudioFileDecoder decoder;

        if (decoder.open (file))
        {
            const int channels = decoder.getNumChannels();
            juce::AudioBuffer<float> block (channels, 4096);
            std::vector<std::vector<float>> samples ((size_t) channels);

            for (int got; (got = decoder.read (block, 0, 4096)) > 0;)
                for (int ch = 0; ch < channels; ++ch)
                    samples[(size_t) ch].insert (samples[(size_t) ch].end(), block.getReadPointer (ch), block.getReadPointer (ch) + got);

            d.samples.setSize (channels, (int) samples[0].size());
            for (int ch = 0; ch < channels; ++ch)
                d.samples.copyFrom (ch, 0, samples[(size_t) ch].data(), d.samples.getNumSamples());

            d.rate = decoder.getSampleRate();
        }

        d.error = decoder.getError();
        d.ok = ! decoder.hasError();
        d.allocatedBytes = guard.getAllocatedBytes();
        return d;
    }

    float rmsDb (const juce::AudioBuffer<float>& b, int channel, int start, int length)
    {
        return juce::Decibels::gainToDecibels (b.getRMSLevel (channel, start, length), -200.0f);
    }
}

// Lossless files written by the framework decode to exactly the samples its own reader
// gives: mono, stereo and 5.1, at 44.1, 48 and 96 kHz, in every PCM width and FLAC.
TEST (AudioFileDecoder, LosslessFilesDecodeBitExactly)
{
    ScratchFolder scratch;
    struct Case { const char* name; std::function<juce::AudioFormat*()> format; int bits; int channels; double rate; };
    const Case cases[] = {
        { "wav8.wav", [] { return new juce::WavAudioFormat(); }, 8, 1, 44100.0 },
        { "wav16.wav", [] { return new juce::WavAudioFormat(); }, 16, 2, 48000.0 },
        { "wav24.wav", [] { return new juce::WavAudioFormat(); }, 24, 6, 96000.0 },
        { "wav32.wav", [] { return new juce::WavAudioFormat(); }, 32, 2, 44100.0 },
        { "aiff16.aiff", [] { return new juce::AiffAudioFormat(); }, 16, 2, 44100.0 },
        { "aiff24.aiff", [] { return new juce::AiffAudioFormat(); }, 24, 1, 96000.0 },
        { "flac16.flac", [] { return new juce::FlacAudioFormat(); }, 16, 2, 48000.0 },
        { "flac24.flac", [] { return new juce::FlacAudioFormat(); }, 24, 6, 44100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch.file (c.name);
        std::unique_ptr<juce::AudioFormat> format (c.format());
        ASSERT_TRUE (writeWithFramework (std::move (*format), file, testSignal (c.channels, 30000, c.rate), c.rate, c.bits));

        const auto d = decode (file);
        ASSERT_TRUE (d.ok) << d.error;
        EXPECT_EQ (d.rate, c.rate);
        EXPECT_TRUE (bitIdentical (d.samples, readWithFramework (file)));
    }
}

// Formats the framework cannot write, made with Debian's ffmpeg from a 16-bit source:
// lossless ones decode bit-exactly, lossy ones keep the level and the length.
TEST (AudioFileDecoder, FormatsMadeByFfmpeg)
{
    ScratchFolder scratch;
    const double rate = 48000.0;
    const auto source = scratch.file ("source.wav");
    ASSERT_TRUE (writeWithFramework (juce::WavAudioFormat(), source, testSignal (2, 96000, rate), rate, 16));
    const auto reference = readWithFramework (source);
    const auto surround = scratch.file ("surround.wav");
    ASSERT_TRUE (writeWithFramework (juce::WavAudioFormat(), surround, testSignal (6, 48000, rate), rate, 16));

    struct Lossless { const char* name; juce::StringArray codec; const juce::File* from; };
    const Lossless lossless[] = {
        { "float64.wav", { "-c:a", "pcm_f64le" }, &source },
        { "rf64.wav", { "-c:a", "pcm_s16le", "-rf64", "always" }, &source },
        { "extensible.wav", { "-c:a", "pcm_s16le" }, &surround },   // more than two channels: WAVE_FORMAT_EXTENSIBLE
        { "alac.m4a", { "-c:a", "alac" }, &source },
        { "aifc.aiff", { "-c:a", "pcm_s16be" }, &source },
        { "flac.flac", { "-c:a", "flac" }, &source },
    };

    for (const auto& c : lossless)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch.file (c.name);
        ASSERT_TRUE (convertWithFfmpeg (*c.from, c.codec, file));
        const auto d = decode (file);
        ASSERT_TRUE (d.ok) << d.error;
        EXPECT_TRUE (bitIdentical (d.samples, readWithFramework (*c.from)));
    }

    struct Lossy { const char* name; juce::StringArray codec; double rate; };
    const Lossy lossy[] = {
        { "mp3.mp3", { "-c:a", "libmp3lame", "-b:a", "192k" }, rate },
        { "aac.m4a", { "-c:a", "aac", "-b:a", "192k" }, rate },
        { "opus.opus", { "-c:a", "libopus", "-b:a", "160k" }, rate },
        { "vorbis.ogg", { "-c:a", "libvorbis", "-q:a", "6" }, rate },
        { "mp3-44k.mp3", { "-c:a", "libmp3lame", "-ar", "44100" }, 44100.0 },
    };

    for (const auto& c : lossy)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch.file (c.name);
        ASSERT_TRUE (convertWithFfmpeg (source, c.codec, file));
        const auto d = decode (file);
        ASSERT_TRUE (d.ok) << d.error;
        EXPECT_EQ (d.samples.getNumChannels(), 2);
        // Opus always decodes at 48 kHz; the others keep the rate they were made at.
        EXPECT_EQ (d.rate, c.rate);
        const double seconds = d.samples.getNumSamples() / d.rate;
        EXPECT_NEAR (seconds, 2.0, 0.06);
        const int middle = (int) d.rate / 2;
        // Within a dB: the encoders low-pass the noise part of the signal.
        EXPECT_NEAR (rmsDb (d.samples, 0, middle, (int) d.rate / 2), rmsDb (reference, 0, 24000, 24000), 1.0);
    }
}

TEST (AudioFileDecoder, UnreadableInputsSayWhy)
{
    ScratchFolder scratch;
    const auto empty = scratch.file ("empty.wav");
    ASSERT_TRUE (empty.create());
    const auto text = scratch.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("These are my mixing notes, not audio."));

    struct Case { juce::File file; const char* reason; };
    const Case cases[] = {
        { scratch.file ("missing.wav"), "no such file" },
        { scratch.folder, "is a directory" },
        { empty, "empty file" },
        { text, "not a decodable audio file" },
    };

    for (const auto& c : cases)
    {
        AudioFileDecoder decoder;
        EXPECT_FALSE (decoder.open (c.file)) << c.reason;
        EXPECT_TRUE (decoder.getError().startsWith (c.reason)) << decoder.getError();
    }

    // A path is a path, never a URL or a protocol.
    AudioFileDecoder decoder;
    EXPECT_FALSE (decoder.open (juce::File ("/tmp/concat:/etc/passwd|/etc/hosts")));
}

// Damaged files: truncated at every chunk boundary and at random points, headers that
// disagree with the data. Each gives an error or the audio before the damage, never a
// crash, and never allocates beyond what the data could need.
TEST (AudioFileDecoder, DamagedFilesEndInAnErrorOrAPartialResult)
{
    ScratchFolder scratch;
    const double rate = 44100.0;
    const auto signal = testSignal (2, 44100, rate);

    const auto wav = scratch.file ("good.wav");
    const auto flac = scratch.file ("good.flac");
    const auto aiff = scratch.file ("good.aiff");
    ASSERT_TRUE (writeWithFramework (juce::WavAudioFormat(), wav, signal, rate, 16));
    ASSERT_TRUE (writeWithFramework (juce::FlacAudioFormat(), flac, signal, rate, 16));
    ASSERT_TRUE (writeWithFramework (juce::AiffAudioFormat(), aiff, signal, rate, 16));
    const auto mp3 = scratch.file ("good.mp3");
    ASSERT_TRUE (runFfmpeg ({ "-i", wav.getFullPathName(), "-c:a", "libmp3lame", mp3.getFullPathName() }));
    const auto m4a = scratch.file ("good.m4a");
    ASSERT_TRUE (runFfmpeg ({ "-i", wav.getFullPathName(), "-c:a", "aac", m4a.getFullPathName() }));

    const auto check = [&] (const juce::MemoryBlock& bytes, const juce::String& what, juce::int64 maxFrames)
    {
        const auto file = scratch.file ("damaged");
        file.replaceWithData (bytes.getData(), bytes.getSize());
        const auto d = decode (file);
        EXPECT_LE (d.samples.getNumSamples(), maxFrames) << what;
        EXPECT_LT (d.allocatedBytes, allocationCapBytes) << what;
        EXPECT_TRUE (d.ok || d.error.isNotEmpty()) << what;
        return d;
    };

    for (const auto* original : { &wav, &flac, &aiff, &mp3, &m4a })
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (original->loadFileAsData (bytes));
        const auto size = (int) bytes.getSize();

        // Every boundary of the first 200 bytes (the headers and chunk starts), then 40 random cuts.
        std::vector<int> cuts;
        for (int cut = 0; cut < std::min (size, 200); ++cut)
            cuts.push_back (cut);
        juce::Random random (size);
        for (int i = 0; i < 40; ++i)
            cuts.push_back (random.nextInt (size));

        for (const int cut : cuts)
            check (juce::MemoryBlock (bytes.getData(), (size_t) cut), original->getFileName() + " cut at " + juce::String (cut), 48000);
    }

    juce::MemoryBlock wavBytes;
    ASSERT_TRUE (wav.loadFileAsData (wavBytes));
    const auto chunkAt = [&] (const char* id)
    {
        const auto* bytes = static_cast<const char*> (wavBytes.getData());
        for (size_t at = 12; at + 8 <= wavBytes.getSize(); at += 8 + (size_t) juce::ByteOrder::littleEndianInt (bytes + at + 4))
            if (std::memcmp (bytes + at, id, 4) == 0)
                return at;
        return (size_t) 0;
    };
    const size_t fmt = chunkAt ("fmt "), data = chunkAt ("data");
    ASSERT_GT (fmt, 0u);
    ASSERT_GT (data, 0u);
    const auto patched = [&] (size_t offset, std::initializer_list<std::uint8_t> values)
    {
        juce::MemoryBlock copy (wavBytes);
        std::copy (values.begin(), values.end(), static_cast<std::uint8_t*> (copy.getData()) + offset);
        return copy;
    };

    // A data chunk that claims far more than the file holds: what is there decodes.
    const auto longData = check (patched (data + 4, { 0xF0, 0xFF, 0xFF, 0x7F }), "data length beyond the file", 44100);
    EXPECT_EQ (longData.samples.getNumSamples(), 44100);
    EXPECT_EQ (longData.rate, rate);

    // A zero sample rate and a huge channel count are refused.
    EXPECT_FALSE (check (patched (fmt + 12, { 0, 0, 0, 0 }), "zero sample rate", 0).ok);
    EXPECT_FALSE (check (patched (fmt + 10, { 0xFF, 0xFF }), "65535 channels", 0).ok);

    // A FLAC stream header that disagrees with its frames: one channel declared for
    // stereo frames, and a block size far larger than any frame.
    juce::MemoryBlock flacBytes;
    ASSERT_TRUE (flac.loadFileAsData (flacBytes));
    ASSERT_EQ (std::memcmp (flacBytes.getData(), "fLaC", 4), 0);
    {
        juce::MemoryBlock mono (flacBytes);
        auto* f = static_cast<std::uint8_t*> (mono.getData());
        f[8 + 12] = (std::uint8_t) (f[8 + 12] & 0xF1);   // STREAMINFO: channels - 1 = 0
        check (mono, "FLAC header says mono", 44100);

        juce::MemoryBlock blocks (flacBytes);
        auto* g = static_cast<std::uint8_t*> (blocks.getData());
        g[8 + 2] = 0xFF;   // maximum block size 65535
        g[8 + 3] = 0xFF;
        g[8 + 0] = 0x00;   // minimum block size 16
        g[8 + 1] = 0x10;
        check (blocks, "FLAC block sizes", 44100);
    }
}

// Reading block by block gives the same samples as reading the whole file at once,
// whatever the block size.
TEST (AudioFileDecoder, BlocksOfAnySizeJoinUp)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("blocks.flac");
    ASSERT_TRUE (writeWithFramework (juce::FlacAudioFormat(), file, testSignal (2, 50000, 48000.0), 48000.0, 24));
    const auto whole = decode (file);
    ASSERT_TRUE (whole.ok);

    for (const int blockSize : { 1, 7, 512, 4096, 65536 })
    {
        AudioFileDecoder decoder;
        ASSERT_TRUE (decoder.open (file));
        EXPECT_EQ (decoder.getDeclaredLength(), 50000);
        juce::AudioBuffer<float> joined (2, 50000 + blockSize), block (2, blockSize);
        int total = 0;

        for (int got; (got = decoder.read (block, 0, blockSize)) > 0; total += got)
            for (int ch = 0; ch < 2; ++ch)
                joined.copyFrom (ch, total, block, ch, 0, got);

        joined.setSize (2, total, true);
        EXPECT_TRUE (bitIdentical (joined, whole.samples)) << blockSize;
        EXPECT_FALSE (decoder.hasError());
        EXPECT_EQ (decoder.getFramesDelivered(), 50000);
    }
}
