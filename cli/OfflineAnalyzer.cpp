#include "OfflineAnalyzer.h"

#include "../plugin/PluginProcessor.h"

#include <cmath>

namespace
{
    /** Longest file analysed: beyond this the sample counts would not fit the framework's ints. */
    constexpr juce::int64 maxSamplesPerFile = (juce::int64) 1 << 40;
    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 768000.0;

    /** Sample frames a compressed file of this size can plausibly hold: even digital
        silence takes some bytes per frame of every codec read here. */
    constexpr juce::int64 maxFramesPerCompressedByte = 512;

    /** The length in frames that the file's bytes can hold. Readers fill a damaged
        file's missing tail with silence, so a header claiming more than the data
        could otherwise keep the analysis running for days. */
    juce::int64 plausibleLength (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
    {
        const auto format = reader.getFormatName();

        if (format == "WAV file" || format == "AIFF file")
        {
            const auto bytesPerFrame = (juce::int64) std::max (1u, reader.bitsPerSample / 8) * reader.numChannels;
            return std::min (reader.lengthInSamples, fileBytes / bytesPerFrame);
        }

        return std::min (reader.lengthInSamples, fileBytes * maxFramesPerCompressedByte);
    }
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

OfflineAnalyzer::OfflineAnalyzer()
{
    formats.registerBasicFormats();
}

std::optional<OfflineAnalyzer::Result> OfflineAnalyzer::analyse (const juce::File& file, int blockSize, juce::String& error,
                                                                 const std::function<void (const Row&)>& onRow,
                                                                 SessionRecorder* recorder)
{
    jassert (blockSize >= 1 && blockSize <= maxBlockSize);

    if (! file.existsAsFile())
    {
        error = file.isDirectory() ? "is a directory, not an audio file" : "no such file";
        return std::nullopt;
    }

    if (! file.hasReadAccess())
    {
        error = "cannot be read (permission denied)";
        return std::nullopt;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "not a decodable audio file (unknown format or damaged data)";
        return std::nullopt;
    }

    const int numChannels = (int) reader->numChannels;
    const double sampleRate = reader->sampleRate;
    const juce::int64 length = plausibleLength (*reader, file.getSize());

    if (numChannels < 1 || ! std::isfinite (sampleRate) || sampleRate < lowestSampleRate || sampleRate > highestSampleRate
        || length < 0 || length > maxSamplesPerFile)
    {
        error = "damaged header (" + juce::String (numChannels) + " channels, "
              + juce::String (sampleRate) + " Hz, " + juce::String (length) + " samples)";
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
    result.seconds = (double) length / sampleRate;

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

    for (juce::int64 position = 0; position < length;)
    {
        const auto toBoundary = subBlockLength - (int) (position % subBlockLength);
        const int numSamples = (int) std::min<juce::int64> ({ (juce::int64) blockSize, (juce::int64) toBoundary,
                                                              nextHealthPosition - position, length - position });

        buffer.setSize (numChannels, numSamples, false, false, true);

        if (! reader->read (&buffer, 0, numSamples, position, true, true))
        {
            error = "read failed at sample " + juce::String (position);
            return std::nullopt;
        }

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
