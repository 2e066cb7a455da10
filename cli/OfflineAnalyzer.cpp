#include "OfflineAnalyzer.h"

#include "../analysis/AudioFileDecoder.h"
#include "../plugin/PluginProcessor.h"

#include <cmath>

namespace
{
    /** Longest file analysed: beyond this the sample counts would not fit the framework's ints. */
    constexpr juce::int64 maxSamplesPerFile = (juce::int64) 1 << 40;
    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 768000.0;
}

/** Appends the findings logged at `stepMs`. The monitor's log keeps only its newest
    200, so a long file's findings are collected step by step; every earlier step
    has an earlier time stamp. */
static void collectFindings (const HealthMonitor& monitor, juce::int64 stepMs, std::vector<HealthMonitor::Finding>& destination)
{
    const juce::ScopedLock sl (monitor.lock);
    auto first = monitor.findings.end();

    while (first != monitor.findings.begin() && std::prev (first)->timeMs == stepMs)
        --first;

    destination.insert (destination.end(), first, monitor.findings.end());
}

OfflineAnalyzer::OfflineAnalyzer() = default;

std::optional<OfflineAnalyzer::Result> OfflineAnalyzer::analyse (const juce::File& file, int blockSize, juce::String& error,
                                                                 const std::function<void (const Row&)>& onRow,
                                                                 SessionRecorder* recorder)
{
    jassert (blockSize >= 1 && blockSize <= maxBlockSize);

    AudioFileDecoder decoder;

    if (! decoder.open (file))
    {
        error = decoder.getError();
        return std::nullopt;
    }

    const int numChannels = decoder.getNumChannels();
    const double sampleRate = decoder.getSampleRate();

    if (sampleRate < lowestSampleRate || sampleRate > highestSampleRate)
    {
        error = "sample rate " + juce::String (sampleRate) + " Hz is outside 8 kHz ... 768 kHz";
        return std::nullopt;
    }

    NimbrelAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto& loudness = processor.loudnessAnalyzer;
    const int subBlockLength = loudness.getSubBlockLength();

    Result result;
    result.file = file.getFullPathName();
    result.sampleRate = sampleRate;
    result.channels = numChannels;

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    float subBlockPeak = -100.0f;

    // The health step k falls on the first sample at or after k x 96 ms.
    juce::int64 healthStep = 1;
    const auto healthStepPosition = [sampleRate] (juce::int64 step)
    {
        return (juce::int64) std::ceil ((double) step * NimbrelAudioProcessor::healthStepMs * sampleRate / 1000.0);
    };
    juce::int64 nextHealthPosition = healthStepPosition (healthStep);

    // The file is decoded until its stream ends, whatever its header says.
    for (juce::int64 position = 0; position < maxSamplesPerFile;)
    {
        const auto toBoundary = subBlockLength - (int) (position % subBlockLength);
        const int wanted = (int) std::min<juce::int64> ({ (juce::int64) blockSize, (juce::int64) toBoundary,
                                                          nextHealthPosition - position });

        buffer.setSize (numChannels, wanted, false, false, true);
        const int numSamples = decoder.read (buffer, 0, wanted);

        if (numSamples == 0)
            break;

        buffer.setSize (numChannels, numSamples, true, false, true);

        processor.processBlock (buffer, midi);
        position += numSamples;

        // Before the 1024-frame ring has filled, the correlation is the reset value, not a measurement.
        if (numChannels >= 2 && position >= StereoImageAnalyzer::ringSize)
            result.minCorrelation = std::min (result.minCorrelation, processor.stereoAnalyzer.correlation.load());
        subBlockPeak = std::max (subBlockPeak, loudness.truePeakDb.load());

        if (position == nextHealthPosition)
        {
            const juce::int64 stepMs = healthStep * NimbrelAudioProcessor::healthStepMs;
            const auto metrics = processor.takeHealthSnapshot();

            if (metrics.hasSignal)
                processor.healthMonitor.evaluate (metrics, stepMs);

            collectFindings (processor.healthMonitor, stepMs, result.findings);
            nextHealthPosition = healthStepPosition (++healthStep);
        }

        if (position % subBlockLength == 0)
        {
            if (recorder != nullptr)
                recorder->record (processor.takeHealthSnapshot(), processor.healthMonitor.getMaxActiveSeverity(), {});

            const float shortTerm = loudness.shortTermLufs.load();
            result.maxShortTermLufs = std::max (result.maxShortTermLufs, shortTerm);

            if (onRow)
                onRow ({ (double) position / sampleRate, loudness.momentaryLufs.load(), shortTerm,
                         loudness.getIntegratedLufs(), loudness.getLoudnessRange(), subBlockPeak });

            subBlockPeak = -100.0f;
        }
    }

    result.seconds = (double) decoder.getFramesDelivered() / sampleRate;
    result.warning = decoder.getError();

    if (decoder.getFramesDelivered() == 0)
    {
        error = result.warning.isNotEmpty() ? result.warning : juce::String ("empty (no audio)");
        return std::nullopt;
    }

    result.integratedLufs = loudness.getIntegratedLufs();
    result.loudnessRangeLu = loudness.getLoudnessRange();
    result.maxMomentaryLufs = loudness.getMaxMomentaryLufs();
    result.maxTruePeakDbtp = loudness.maxTruePeakDb.load();

    const auto& stereo = processor.stereoAnalyzer;
    result.correlation = stereo.correlation.load();
    result.balance = stereo.balance.load();
    result.width = stereo.width.load();

    for (size_t k = 0; k < result.bandCorrelations.size(); ++k)
    {
        result.bandCorrelations[k] = stereo.bandCorrelation[k].load();
        result.bandLevelsDb[k] = stereo.bandLevelDb[k].load();
    }

    return result;
}
