// Decoding speed of the project's AudioFileDecoder (FFmpeg) against the framework's
// own readers, on the same files in the same run: a 3-minute stereo 48 kHz programme
// as 24-bit WAV, 24-bit FLAC and (made with ffmpeg, when it is installed) MP3.
//
// Usage: prismet_bench_decode [seconds]

#include "BenchProgramme.h"
#include "analysis/AudioFileDecoder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

namespace
{
    constexpr int blockSize = 4096;

    double decodeWithModule (const juce::File& file, juce::int64& frames)
    {
        const double start = bench::cpuSeconds();
        AudioFileDecoder decoder;
        if (! decoder.open (file))
            return -1.0;
        juce::AudioBuffer<float> block (decoder.getNumChannels(), blockSize);
        while (decoder.read (block, 0, blockSize) > 0) {}
        frames = decoder.getFramesDelivered();
        return bench::cpuSeconds() - start;
    }

    double decodeWithFramework (const juce::File& file, juce::int64& frames)
    {
        const double start = bench::cpuSeconds();
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return -1.0;
        juce::AudioBuffer<float> block ((int) reader->numChannels, blockSize);
        for (juce::int64 position = 0; position < reader->lengthInSamples; position += blockSize)
            reader->read (&block, 0, blockSize, position, true, true);
        frames = reader->lengthInSamples;
        return bench::cpuSeconds() - start;
    }

    void write (juce::AudioFormat&& format, const juce::File& file, const juce::AudioBuffer<float>& programme)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), bench::sampleRate, 2, 24, {}, 5));
        stream.release();
        writer->writeFromAudioSampleBuffer (programme, 0, programme.getNumSamples());
    }
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 180.0;
    const auto folder = juce::File::createTempFile ("decode-bench");
    folder.createDirectory();
    const auto programme = bench::makeProgramme (seconds);

    const auto wav = folder.getChildFile ("programme.wav");
    const auto flac = folder.getChildFile ("programme.flac");
    const auto mp3 = folder.getChildFile ("programme.mp3");
    write (juce::WavAudioFormat(), wav, programme);
    write (juce::FlacAudioFormat(), flac, programme);
    juce::ChildProcess ffmpeg;
    if (ffmpeg.start (juce::StringArray { "ffmpeg", "-v", "error", "-y", "-i", wav.getFullPathName(), "-b:a", "192k", mp3.getFullPathName() }))
        ffmpeg.waitForProcessToFinish (120000);

    std::printf ("%.0f s stereo 48 kHz, x real time (best of 3)\n", seconds);
    std::printf ("file         AudioFileDecoder   framework reader   ratio\n");

    for (const auto& file : { wav, flac, mp3 })
    {
        if (! file.existsAsFile())
            continue;

        double best[2] = { 1.0e9, 1.0e9 };
        juce::int64 frames[2] = {};

        for (int run = 0; run < 3; ++run)
        {
            best[0] = std::min (best[0], decodeWithModule (file, frames[0]));
            best[1] = std::min (best[1], decodeWithFramework (file, frames[1]));
        }

        std::printf ("%-12s %10.0fx %17.0fx %9.2f   (%lld / %lld frames)\n", file.getFileName().toRawUTF8(), seconds / best[0],
                     seconds / best[1], best[1] / best[0], (long long) frames[0], (long long) frames[1]);
    }

    folder.deleteRecursively();
    return 0;
}
