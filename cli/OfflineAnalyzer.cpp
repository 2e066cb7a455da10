#include "OfflineAnalyzer.h"

#include "../analysis/AudioFileDecoder.h"
#include "../plugin/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Longest file analysed: beyond this the sample counts would not fit the framework's ints. */
    constexpr juce::int64 maxSamplesPerFile = (juce::int64) 1 << 40;
    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 768000.0;

    /** Formats whose header states the exact length: a stream that ends before it is cut short. */
    bool declaresExactLength (const juce::String& formatDescription)
    {
        return formatDescription.contains ("pcm_") || formatDescription.contains ("flac") || formatDescription.contains ("alac")
            || formatDescription.contains ("wavpack");
    }

    /** Sample peak, clipped runs and DC of every channel of the file. */
    struct SampleFigures
    {
        explicit SampleFigures (int numChannels) : runs ((size_t) numChannels, 0), sums ((size_t) numChannels, 0.0) {}

        void add (const juce::AudioBuffer<float>& block, int numSamples)
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
            {
                const auto* data = block.getReadPointer (ch);
                auto& run = runs[(size_t) ch];
                double sum = 0.0;

                for (int i = 0; i < numSamples; ++i)
                {
                    const float magnitude = std::abs (data[i]);
                    peak = std::max (peak, magnitude);
                    sum += data[i];

                    if (magnitude >= OfflineAnalyzer::fullScale)
                    {
                        // The run's first samples count once it is long enough.
                        if (++run == OfflineAnalyzer::clipRunLength)
                            clipped += OfflineAnalyzer::clipRunLength;
                        else if (run > OfflineAnalyzer::clipRunLength)
                            ++clipped;
                    }
                    else
                    {
                        run = 0;
                    }
                }

                sums[(size_t) ch] += sum;
            }
        }

        std::vector<int> runs;
        std::vector<double> sums;
        float peak = 0.0f;
        juce::int64 clipped = 0;
    };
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
    decoder.setAudioStream (audioStream);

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

    // The processor sees the front pair first (its stereo analyser reads channels 0
    // and 1), then the file's other channels in order.
    const auto& fileLayout = decoder.getChannelLayout();
    const bool asDualMono = dualMono && numChannels == 1;
    const auto layout = asDualMono ? ChannelLayout::dualMono() : fileLayout;
    std::vector<int> order;

    if (asDualMono)
        order = { 0, 0 };
    else if (layout.hasStereoPair())
        order = { layout.getFrontLeft(), layout.getFrontRight() };

    for (int ch = 0; ch < numChannels && ! asDualMono; ++ch)
        if (std::find (order.begin(), order.end(), ch) == order.end())
            order.push_back (ch);

    const auto fileWeights = layout.loudnessWeights();
    std::vector<float> processorWeights;

    for (auto ch : order)
        processorWeights.push_back (fileWeights[(size_t) (asDualMono ? 0 : ch)]);

    NimbrelAudioProcessor processor;
    processor.setDisplayAnalysersEnabled (false);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.loudnessAnalyzer.setChannelWeights (processorWeights);

    if (levelRulesGiveWay)
    {
        processor.healthMonitor.setRuleEnabled (HealthMonitor::loudMasterRule, false);
        processor.healthMonitor.setRuleEnabled (HealthMonitor::quietMasterRule, false);
    }

    auto& loudness = processor.loudnessAnalyzer;
    const int subBlockLength = loudness.getSubBlockLength();

    Result result;
    result.file = file.getFullPathName();
    result.sampleRate = sampleRate;
    result.channels = numChannels;
    result.layout = layout.getName();
    result.channelWeights = asDualMono ? std::vector<float> { 1.0f } : fileWeights;
    result.layoutGuessed = layout.isGuessed();
    result.layoutAssumed = ! asDualMono && decoder.isLayoutAssumed();
    result.hasStereoFigures = layout.hasStereoPair();

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    SampleFigures sampleFigures (numChannels);
    std::vector<float*> orderedChannels (order.size());
    juce::MidiBuffer midi;
    float subBlockPeak = -100.0f;

    // The health step k falls on the first sample at or after k x 96 ms.
    juce::int64 healthStep = 1;
    const auto healthStepPosition = [sampleRate] (juce::int64 step)
    {
        return (juce::int64) std::ceil ((double) step * HealthCadence::stepMs * sampleRate / 1000.0);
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

        for (size_t i = 0; i < order.size(); ++i)
            orderedChannels[i] = buffer.getWritePointer (order[i]);

        sampleFigures.add (buffer, numSamples);
        juce::AudioBuffer<float> ordered (orderedChannels.data(), (int) orderedChannels.size(), numSamples);
        const float maxTruePeakBefore = loudness.maxTruePeakDb.load();
        processor.processBlock (ordered, midi);

        if (loudness.maxTruePeakDb.load() > maxTruePeakBefore)
            result.maxTruePeakAtSeconds = (double) position / sampleRate;

        position += numSamples;

        // Before the 1024-frame ring has filled, the correlation is the reset value, not a measurement.
        if (result.hasStereoFigures && position >= StereoImageAnalyzer::ringSize)
            result.minCorrelation = std::min (result.minCorrelation, processor.stereoAnalyzer.correlation.load());
        subBlockPeak = std::max (subBlockPeak, loudness.truePeakDb.load());

        if (position == nextHealthPosition)
        {
            const juce::int64 stepMs = healthStep * HealthCadence::stepMs;
            const auto metrics = processor.takeHealthSnapshot();

            if (metrics.hasSignal)
            {
                const auto judged = processor.healthMonitor.evaluate (metrics, stepMs);
                result.findingsSummary.addStep (processor.healthMonitor, judged, stepMs);
            }

            collectFindings (processor.healthMonitor, stepMs, result.findings);
            nextHealthPosition = healthStepPosition (++healthStep);
        }

        if (position % subBlockLength == 0)
        {
            if (recorder != nullptr)
                recorder->record (processor.takeHealthSnapshot(), processor.healthMonitor.getMaxActiveSeverity(), {});

            const float shortTerm = loudness.shortTermLufs.load();

            if (shortTerm > result.maxShortTermLufs)
            {
                result.maxShortTermLufs = shortTerm;
                result.maxShortTermAtSeconds = (double) position / sampleRate;
            }

            if (onProgress)
                onProgress ((double) subBlockLength / sampleRate);

            if (onRow)
                onRow ({ (double) position / sampleRate, loudness.momentaryLufs.load(), shortTerm,
                         loudness.getIntegratedLufs(), loudness.getLoudnessRange(), subBlockPeak });

            subBlockPeak = -100.0f;
        }
    }

    const auto delivered = decoder.getFramesDelivered();
    result.seconds = (double) delivered / sampleRate;
    result.warning = decoder.getError();

    if (result.warning.isEmpty() && delivered > 0 && delivered < decoder.getDeclaredLength()
        && declaresExactLength (decoder.getFormatDescription()))
        result.warning = "damaged at sample " + juce::String (delivered) + " (cut short: the header declares "
                       + juce::String (decoder.getDeclaredLength()) + " samples)";

    if (result.warning.isNotEmpty())
        result.damagedAtSeconds = result.seconds;

    result.samplePeakDbfs = sampleFigures.peak > 0.0f ? std::max (-100.0f, juce::Decibels::gainToDecibels (sampleFigures.peak, -100.0f))
                                                      : -100.0f;
    result.clippedSamples = sampleFigures.clipped;

    for (auto sum : sampleFigures.sums)
    {
        const double mean = delivered > 0 ? sum / (double) delivered : 0.0;

        if (std::abs (mean) > std::abs (result.dcOffset))
            result.dcOffset = mean;
    }

    if (decoder.getFramesDelivered() == 0)
    {
        error = result.warning.isNotEmpty() ? result.warning : juce::String ("empty (no audio)");
        return std::nullopt;
    }

    result.integratedLufs = loudness.getIntegratedLufs();
    result.loudnessRangeLu = loudness.getLoudnessRange();
    result.maxMomentaryLufs = loudness.getMaxMomentaryLufs();
    result.maxTruePeakDbtp = loudness.maxTruePeakDb.load();

    if (const auto endSample = loudness.getMaxMomentaryEndSample(); endSample >= 0)
        result.maxMomentaryAtSeconds = (double) endSample / sampleRate;

    if (result.maxTruePeakDbtp <= LoudnessAnalyzer::noValue)
        result.maxTruePeakAtSeconds = -1.0;

    result.findingsSummary.judgeWholeFile (processor.healthMonitor, processor.takeHealthSnapshot());

    if (keepHistories)
        loudness.copyHistories (result.momentaryBlocks, result.shortTermValues);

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
