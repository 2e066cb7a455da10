// The cost of prismet-analyze's --csv time series against the length of a file.
//
// Usage: prismet_bench_csv PRISMET_ANALYZE [MINUTES...]   (default 5 20 70)
//
// For each length, writes a stereo programme at 8 kHz (the rows come every 100 ms
// whatever the rate, so a low rate keeps the files small and the analysis quick),
// then runs prismet-analyze on it without and with --csv and prints both wall
// times, the CSV's extra time per hour of programme and the rows written. The
// series is linear in the length when the extra time per hour stays about the
// same from the shortest file to the longest; a series that grows with the square
// of the length shows here as an extra per hour that grows with the length. Each
// run is the fastest of three.
//
// A second table builds the same rows in memory with CsvSeries and, beside it, by
// appending to a juce::String (whose storage grows by what is appended, so each
// append may copy everything before it): time per row against the length.

#include "BenchProgramme.h"
#include "cli/CsvSeries.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <iostream>

namespace
{
    constexpr double rate = 8000.0;

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void writeProgramme (const juce::File& file, double minutes)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
        juce::AudioBuffer<float> block (2, 8000);
        juce::Random random (3);

        for (juce::int64 done = 0, total = (juce::int64) (minutes * 60.0 * rate); done < total; done += block.getNumSamples())
        {
            const float level = 0.05f + 0.2f * random.nextFloat();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));

            writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
        }
    }

    double run (const juce::String& command)
    {
        double fastest = 1.0e9;

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const double start = wallSeconds();

            if (std::system (command.toRawUTF8()) != 0)
                std::cerr << "failed: " << command << "\n";

            fastest = std::min (fastest, wallSeconds() - start);
        }

        return fastest;
    }

    /** Microseconds per row for `rows` rows, built with CsvSeries or appended to a juce::String. */
    double microsecondsPerRow (int rows, bool withJuceString)
    {
        const double start = wallSeconds();
        size_t bytes = 0;

        if (withJuceString)
        {
            juce::String text;

            for (int i = 0; i < rows; ++i)
                text << "/music/a file.wav," << juce::String (i * 0.1, 3) << ",-14.000,-14.000,-14.000,5.000,-1.000\n";

            bytes = text.getNumBytesAsUTF8();
        }
        else
        {
            CsvSeries series ("/music/a file.wav");

            for (int i = 0; i < rows; ++i)
                series.add ({ i * 0.1, -14.0f, -14.0f, -14.0f, 5.0f, -1.0f });

            bytes = series.take().size();
        }

        return bytes > 0 ? (wallSeconds() - start) * 1.0e6 / rows : 0.0;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: prismet_bench_csv PRISMET_ANALYZE [MINUTES...]\n";
        return 2;
    }

    const juce::String analyze (argv[1]);
    std::vector<double> lengths;

    for (int i = 2; i < argc; ++i)
        lengths.push_back (juce::String (argv[i]).getDoubleValue());

    if (lengths.empty())
        lengths = { 5.0, 20.0, 70.0 };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("prismet-bench-csv");
    folder.createDirectory();
    std::cout << "minutes  without --csv (s)  with --csv (s)  CSV extra per hour (s)  rows\n";

    for (auto minutes : lengths)
    {
        const auto file = folder.getChildFile ("programme.wav");
        const auto csv = folder.getChildFile ("series.csv");
        writeProgramme (file, minutes);

        const auto quoted = [] (const juce::File& f) { return f.getFullPathName().quoted(); };
        const auto base = analyze.quoted() + " --quiet -j 1 --findings none " + quoted (file) + " > /dev/null";
        const double without = run (base);
        const double with = run (analyze.quoted() + " --quiet -j 1 --findings none --csv " + quoted (csv) + " " + quoted (file)
                                 + " > /dev/null");
        const int rows = juce::StringArray::fromLines (csv.loadFileAsString()).size() - 2;

        std::cout << juce::String (minutes, 0).paddedLeft (' ', 7) << juce::String (without, 2).paddedLeft (' ', 19)
                  << juce::String (with, 2).paddedLeft (' ', 16)
                  << juce::String ((with - without) / (minutes / 60.0), 2).paddedLeft (' ', 24)
                  << juce::String (rows).paddedLeft (' ', 6) << "\n";
    }

    folder.deleteRecursively();

    std::cout << "\nrows in memory: microseconds per row\nminutes  CsvSeries  juce::String appends\n";

    for (auto minutes : lengths)
    {
        const int rows = (int) (minutes * 600.0);
        std::cout << juce::String (minutes, 0).paddedLeft (' ', 7) << juce::String (microsecondsPerRow (rows, false), 3).paddedLeft (' ', 11)
                  << juce::String (microsecondsPerRow (rows, true), 3).paddedLeft (' ', 22) << "\n";
    }

    return 0;
}
