// The codec preview's speed: a stereo 48 kHz programme through each codec (encode,
// decode, loudness and true peak of the decode), in x real time of CPU, beside the
// analysis alone of the same programme (LoudnessAnalyzer) as the peer. Figures go in
// docs/command-line.md, never into a test. Usage: prismet_bench_codec [seconds]

#include "BenchProgramme.h"
#include "analysis/AudioFileDecoder.h"
#include "cli/CodecPreview.h"

#include <iostream>

int main (int argc, char** argv)
{
    AudioFileDecoder::silenceLibraryLog();
    const double seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 120.0;
    const auto programme = bench::makeProgramme (seconds);
    static constexpr int blockSize = 4096;

    const auto feed = [&programme] (auto&& consume)
    {
        for (int start = 0; start < programme.getNumSamples(); start += blockSize)
        {
            const int length = std::min (blockSize, programme.getNumSamples() - start);
            juce::AudioBuffer<float> block (const_cast<float* const*> (programme.getArrayOfReadPointers()), 2, start, length);
            consume (block, length);
        }
    };

    std::cout << "codec preview of " << seconds << " s of stereo programme at " << bench::sampleRate << " Hz (CPU time)\n";

    {
        LoudnessAnalyzer analyzer;
        analyzer.prepare (bench::sampleRate, blockSize);
        const double start = bench::cpuSeconds();
        feed ([&analyzer] (const juce::AudioBuffer<float>& block, int) { analyzer.pushBlock (block); });
        const double used = bench::cpuSeconds() - start;
        std::cout << "  analysis alone (peer)   " << juce::roundToInt (seconds / used) << "x real time\n";
    }

    for (const auto* text : { "aac:256", "aac:128", "mp3:320", "opus:160" })
    {
        std::vector<CodecChoice> choices;
        juce::String error;
        CodecChoice::parseList (text, choices, error);

        if (! CodecPreview::isEncoderAvailable (choices[0].codec))
        {
            std::cout << "  " << text << ": no encoder\n";
            continue;
        }

        const double start = bench::cpuSeconds();
        CodecPreview preview (choices[0], bench::sampleRate, 2);
        feed ([&preview] (const juce::AudioBuffer<float>& block, int length) { preview.push (block, length); });
        const auto result = preview.finish();
        const double used = bench::cpuSeconds() - start;
        std::cout << "  " << choices[0].label().paddedRight (' ', 22) << juce::roundToInt (seconds / used) << "x real time"
                  << "  (true peak " << juce::String (result.maxTruePeakDbtp, 1) << " dBTP, " << juce::String (result.integratedLufs, 1)
                  << " LUFS)\n";
    }

    return 0;
}
