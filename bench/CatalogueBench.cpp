// prismet-analyze over a catalogue against libebur128 in the same run.
//
// Usage: prismet_bench_catalogue PRISMET_ANALYZE [FOLDER] [FILES] [SECONDS]
//   FOLDER   where the catalogue is (made there when it holds no WAV files;
//            default build/bench-catalogue)
//   FILES    files to make (default 20), SECONDS each (default 180)
//
// Prints, with the peer measured in the same run on the same files:
// - one file on one thread: prismet-analyze -j 1 against libebur128 (integrated
//   loudness, range and true peak, as loudness scanners ask of it), CPU time;
// - the whole folder: prismet-analyze -j 2 against libebur128 single-threaded (as
//   the usual scanners run it), wall-clock time, and the peak memory (RSS) of -j 2.
// Both sides decode with the same decoder (the peer's time includes it, as a
// scanner's does).

#include "BenchProgramme.h"
#include "analysis/AudioFileDecoder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ebur128.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <vector>

namespace
{
    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    /** A programme-like stereo file: noise and tones whose levels move, a different
        piece for every seed. */
    void writeProgramme (const juce::File& file, double seconds, int seed)
    {
        const int length = (int) (seconds * bench::sampleRate);
        juce::AudioBuffer<float> buffer (2, length);
        juce::Random random (seed);
        float lowL = 0.0f, lowR = 0.0f, level = 0.1f;

        for (int i = 0; i < length; ++i)
        {
            if (i % 14400 == 0)   // a new level every 300 ms
                level = (float) std::pow (10.0, (-32.0 + 22.0 * random.nextDouble()) / 20.0);

            const double t = (double) i / bench::sampleRate;
            lowL += 0.08f * (random.nextFloat() * 2.0f - 1.0f - lowL);
            lowR += 0.08f * (random.nextFloat() * 2.0f - 1.0f - lowR);
            const float tone = (float) std::sin (juce::MathConstants<double>::twoPi * (110.0 * (1 + (seed + i / 96000) % 7)) * t);
            const float click = (i % 24000) < 40 ? 0.6f : 0.0f;
            buffer.setSample (0, i, level * (3.0f * lowL + 0.5f * tone + click));
            buffer.setSample (1, i, level * (3.0f * lowR + 0.4f * tone + click));
        }

        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), bench::sampleRate, 2, 16, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }

    /** libebur128 over one file, decoded in 4096-frame blocks. */
    void measureWithReference (const juce::File& file)
    {
        AudioFileDecoder decoder;

        if (! decoder.open (file))
            return;

        const int channels = decoder.getNumChannels();
        auto* state = ebur128_init ((unsigned int) channels, (unsigned long) decoder.getSampleRate(),
                                    EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
        juce::AudioBuffer<float> block (channels, 4096);
        std::vector<float> interleaved ((size_t) (channels * 4096));

        for (int n; (n = decoder.read (block, 0, 4096)) > 0;)
        {
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    interleaved[(size_t) (i * channels + ch)] = block.getSample (ch, i);

            ebur128_add_frames_float (state, interleaved.data(), (size_t) n);
        }

        double lufs = 0.0, range = 0.0, peak = 0.0;
        ebur128_loudness_global (state, &lufs);
        ebur128_loudness_range (state, &range);
        ebur128_true_peak (state, 0, &peak);
        ebur128_destroy (&state);
    }

    struct ChildUsage
    {
        double wall = 0.0, cpu = 0.0;
        long maxRssKb = 0;
        int status = -1;
    };

    /** Runs a program with its output discarded; its wall-clock and CPU time and peak RSS. */
    ChildUsage run (const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);

        ChildUsage usage;
        std::cout << std::flush;
        const double start = wallSeconds();
        const pid_t pid = fork();

        if (pid == 0)
        {
            if (freopen ("/dev/null", "w", stdout) == nullptr)
                _exit (127);
            execv (argv[0], argv.data());
            _exit (127);
        }

        rusage resources {};
        wait4 (pid, &usage.status, 0, &resources);
        usage.wall = wallSeconds() - start;
        usage.cpu = (double) resources.ru_utime.tv_sec + (double) resources.ru_utime.tv_usec * 1e-6
                  + (double) resources.ru_stime.tv_sec + (double) resources.ru_stime.tv_usec * 1e-6;
        usage.maxRssKb = resources.ru_maxrss;
        return usage;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: prismet_bench_catalogue PRISMET_ANALYZE [FOLDER] [FILES] [SECONDS]\n";
        return 2;
    }

    AudioFileDecoder::silenceLibraryLog();
    const std::string analyze = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName().toStdString();
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 2 ? argv[2] : "build/bench-catalogue");
    const int numFiles = argc > 3 ? std::max (1, atoi (argv[3])) : 20;
    const double seconds = argc > 4 ? std::max (1.0, atof (argv[4])) : 180.0;

    if (folder.findChildFiles (juce::File::findFiles, false, "*.wav").isEmpty())
    {
        folder.createDirectory();
        std::cout << "Writing " << numFiles << " files of " << seconds << " s into " << folder.getFullPathName() << "\n";

        for (int f = 0; f < numFiles; ++f)
            writeProgramme (folder.getChildFile ("piece-" + juce::String (f + 1).paddedLeft ('0', 3) + ".wav"), seconds, f + 1);
    }

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    files.sort();
    double audioSeconds = 0.0;

    for (const auto& file : files)
    {
        AudioFileDecoder decoder;
        if (decoder.open (file))
            audioSeconds += (double) decoder.getDeclaredLength() / decoder.getSampleRate();
    }

    std::cout << files.size() << " files, " << juce::String (audioSeconds / 60.0, 1) << " minutes of audio\n\n";

    // One file on one thread.
    const auto first = files[0];
    const double cpuBefore = bench::cpuSeconds();
    measureWithReference (first);
    const double referenceOne = bench::cpuSeconds() - cpuBefore;
    const auto prismetOne = run ({ analyze, "--quiet", "-j", "1", first.getFullPathName().toStdString() });

    std::cout << "One file, one thread (CPU seconds)\n"
              << "  libebur128 (I, LRA, true peak)  " << juce::String (referenceOne, 3) << "\n"
              << "  prismet-analyze -j 1            " << juce::String (prismetOne.cpu, 3) << "\n"
              << "  ratio                           " << juce::String (referenceOne / prismetOne.cpu, 2) << "x (goal 1.6x)\n\n";

    // The whole folder.
    const double wallBefore = wallSeconds();
    for (const auto& file : files)
        measureWithReference (file);
    const double referenceAll = wallSeconds() - wallBefore;
    const auto prismetAll = run ({ analyze, "--quiet", "--jsonl", "-j", "2", folder.getFullPathName().toStdString() });

    std::cout << "Whole folder (wall-clock seconds)\n"
              << "  libebur128, one thread          " << juce::String (referenceAll, 2) << "\n"
              << "  prismet-analyze -j 2            " << juce::String (prismetAll.wall, 2) << " (exit status " << WEXITSTATUS (prismetAll.status) << ")\n"
              << "  ratio                           " << juce::String (referenceAll / prismetAll.wall, 2) << "x (goal 3x)\n"
              << "  peak memory of -j 2             " << juce::String ((double) prismetAll.maxRssKb / 1024.0, 1) << " MB (goal under 200 MB)\n"
              << "  real time                       " << juce::String (audioSeconds / prismetAll.wall, 0) << "x\n";
    return 0;
}
