// LOAD's file analysis: the time to turn a 3-minute stereo 48 kHz reference into a
// curve, as WAV, FLAC and MP3 (made with ffmpeg when it is installed), and the longest
// the message thread waits between two 16 ms ticks while a load runs in the pane.
//
// Usage: prismet_bench_reference_load [seconds]

#include "BenchProgramme.h"
#include "views/spectrum/ReferenceAnalysis.h"
#include "views/spectrum/SpectrumComponent.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cstdio>

namespace
{
    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    /** Counts the longest gap between ticks of a 16 ms timer. */
    struct TickWatch : juce::Timer
    {
        void timerCallback() override
        {
            const double now = wallSeconds();
            if (last > 0.0)
                longestMs = std::max (longestMs, (now - last) * 1000.0);
            last = now;
        }

        double last = 0.0, longestMs = 0.0;
    };
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const double seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 180.0;
    const auto folder = juce::File::createTempFile ("reference-bench");
    folder.createDirectory();

    const auto wav = folder.getChildFile ("reference.wav");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (wav);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), bench::sampleRate, 2, 24, {}, 0));
        stream.release();
        const auto programme = bench::makeProgramme (seconds);
        writer->writeFromAudioSampleBuffer (programme, 0, programme.getNumSamples());
    }

    const auto flac = folder.getChildFile ("reference.flac");
    const auto mp3 = folder.getChildFile ("reference.mp3");
    for (const auto& [target, codec] : { std::pair<juce::File, const char*> { flac, "flac" }, { mp3, "libmp3lame" } })
    {
        juce::ChildProcess ffmpeg;
        if (ffmpeg.start (juce::StringArray { "ffmpeg", "-v", "error", "-y", "-i", wav.getFullPathName(), "-c:a", codec, target.getFullPathName() }))
            ffmpeg.waitForProcessToFinish (120000);
    }

    std::printf ("%.0f s stereo 48 kHz reference, analysis time (best of 3)\n", seconds);

    for (const auto& file : { wav, flac, mp3 })
    {
        if (! file.existsAsFile())
            continue;

        double best = 1.0e9;
        int frames = 0;
        for (int run = 0; run < 3; ++run)
        {
            const double start = wallSeconds();
            frames = ReferenceAnalysis::analyseFile (file).frames;
            best = std::min (best, wallSeconds() - start);
        }

        std::printf ("  %-15s %6.3f s  (%d frames)\n", file.getFileName().toRawUTF8(), best, frames);
    }

    // The pane's LOAD: the message thread keeps ticking while the analysis runs.
    SpectrumAnalyzer analyser;
    analyser.prepare (bench::sampleRate);
    SpectrumComponent pane (analyser);
    TickWatch watch;
    watch.startTimer (16);
    pane.loadReference (flac.existsAsFile() ? flac : wav);
    const double start = wallSeconds();

    while (pane.getReferences().slots.empty() && wallSeconds() - start < 30.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    std::printf ("LOAD in the pane: %.3f s until the reference arrived; longest gap between 16 ms ticks %.1f ms\n",
                 wallSeconds() - start, watch.longestMs);

    folder.deleteRecursively();
    return 0;
}
