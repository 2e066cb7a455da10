#include "SpectrumAnalyzer.h"

#include "FastLog.h"

#include <algorithm>
#include <cmath>

SpectrumAnalyzer::SpectrumAnalyzer()
    : fifo ((size_t) fftSize, 0.0f),
      magnitudesDb ((size_t) numBins, floorDb),
      peakHoldDb ((size_t) numBins, floorDb),
      holdCounters ((size_t) numBins, 0),
      powerSum ((size_t) numBins, 0.0),
      frameLevelsDb ((size_t) numBins, floorDb),
      frameMagnitudes ((size_t) numBins, 0.0f)
{
    const auto coefficients = makeWindow();
    window.addArray (coefficients.data(), (int) coefficients.size());
}

std::vector<float> SpectrumAnalyzer::makeWindow()
{
    // Symmetric Hann window, scaled so that it sums to fftSize (mean 1).
    std::vector<float> coefficients ((size_t) fftSize);
    double sum = 0.0;

    for (int i = 0; i < fftSize; ++i)
    {
        coefficients[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (fftSize - 1)));
        sum += coefficients[(size_t) i];
    }

    juce::FloatVectorOperations::multiply (coefficients.data(), (float) (fftSize / sum), fftSize);
    return coefficients;
}

void SpectrumAnalyzer::prepare (double newSampleRate)
{
    sampleRate.store (newSampleRate);

    if (transform == nullptr)
        transform = std::make_unique<MagnitudeSpectrum> (fftOrder);

    reset();
}

void SpectrumAnalyzer::reset()
{
    std::fill (fifo.begin(), fifo.end(), 0.0f);
    fifoIndex = 0;
    hopCounter = 0;

    const juce::ScopedLock sl (resultLock);
    std::fill (magnitudesDb.begin(), magnitudesDb.end(), floorDb);
    std::fill (peakHoldDb.begin(), peakHoldDb.end(), floorDb);
    std::fill (holdCounters.begin(), holdCounters.end(), 0);
    std::fill (powerSum.begin(), powerSum.end(), 0.0);
    frameCount = 0;
    newFrame.store (false);
}

void SpectrumAnalyzer::setAveragingMode (int mode) noexcept
{
    if (mode < 0 || mode > 2)
        return;

    averagingMode.store (mode, std::memory_order_relaxed);
    riseCoeff.store (averagingPresets[mode].riseCoeff, std::memory_order_relaxed);
    fallCoeff.store (averagingPresets[mode].fallCoeff, std::memory_order_relaxed);
}

void SpectrumAnalyzer::cycleAveragingMode() noexcept
{
    const int mode = averagingMode.load();
    setAveragingMode (mode == 0 ? 1 : (mode == 1 ? 2 : 0));
}

int SpectrumAnalyzer::holdFramesFor (double rate, float holdSeconds) noexcept
{
    return std::max (1, (int) std::round (rate / hopSize * (double) holdSeconds));
}

void SpectrumAnalyzer::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();

    if (numChannels < 1 || numSamples < 1 || transform == nullptr)
        return;

    const float* left = block.getReadPointer (0);
    const float* right = numChannels >= 2 ? block.getReadPointer (1) : nullptr;

    for (int i = 0; i < numSamples;)
    {
        // Copy up to the next hop (and the ring's end) in one run.
        const int run = std::min ({ numSamples - i, hopSize - hopCounter, fftSize - fifoIndex });
        float* destination = fifo.data() + fifoIndex;

        if (right != nullptr)
            for (int k = 0; k < run; ++k)
                destination[k] = (left[i + k] + right[i + k]) * 0.5f;
        else
            std::copy (left + i, left + i + run, destination);

        fifoIndex = (fifoIndex + run) % fftSize;
        hopCounter += run;
        i += run;

        if (hopCounter == hopSize)
        {
            hopCounter = 0;
            performFFT();
        }
    }
}

void SpectrumAnalyzer::performFFT() noexcept
{
    // Unroll the ring, oldest sample first, and window it.
    float* input = transform->getInput();
    const auto oldest = (std::ptrdiff_t) fifoIndex;
    std::copy (fifo.begin() + oldest, fifo.end(), input);
    std::copy (fifo.begin(), fifo.begin() + oldest, input + (fftSize - oldest));
    juce::FloatVectorOperations::multiply (input, window.getRawDataPointer(), fftSize);

    transform->perform (frameMagnitudes.data());

    const int hold = holdFramesFor (sampleRate.load(), peakHoldSeconds.load (std::memory_order_relaxed));
    const float rise = riseCoeff.load (std::memory_order_relaxed);
    const float fall = fallCoeff.load (std::memory_order_relaxed);

    // The logarithms need no lock. Magnitudes below 1e-6 (-120 dB), zero and NaN all
    // land on the floor; the branch-free logarithm lets the loop vectorise.
    constexpr float decibelsPerNeper = 8.68588963806503655f;   // 20 / ln 10

    for (int k = 0; k < numBins; ++k)
    {
        const float m = frameMagnitudes[(size_t) k] / (float) hopSize;
        const float d = std::max (floorDb, decibelsPerNeper * fastLog (std::max (1.0e-6f, m)));
        frameMagnitudes[(size_t) k] = m;
        frameLevelsDb[(size_t) k] = std::min (d, 0.0f);
    }

    const juce::ScopedLock sl (resultLock);
    ++frameCount;

    for (int k = 0; k < numBins; ++k)
    {
        const float level = frameLevelsDb[(size_t) k];
        const double m = frameMagnitudes[(size_t) k];
        powerSum[(size_t) k] += m * m;

        const float old = magnitudesDb[(size_t) k];
        const float a = level > old ? rise : fall;
        magnitudesDb[(size_t) k] = a * old + (1.0f - a) * level;

        if (level >= peakHoldDb[(size_t) k])
        {
            peakHoldDb[(size_t) k] = level;
            holdCounters[(size_t) k] = hold;
        }
        else if (holdCounters[(size_t) k] >= 1)
        {
            --holdCounters[(size_t) k];
        }
        else
        {
            peakHoldDb[(size_t) k] = std::max (peakHoldDb[(size_t) k] - peakDecayDb, floorDb);
        }
    }

    newFrame.store (true);
}

void SpectrumAnalyzer::getMagnitudesDb (std::vector<float>& destination) const
{
    const juce::ScopedLock sl (resultLock);
    destination = magnitudesDb;
}

void SpectrumAnalyzer::getPeakHoldDb (std::vector<float>& destination) const
{
    const juce::ScopedLock sl (resultLock);
    destination = peakHoldDb;
}

std::int64_t SpectrumAnalyzer::copyPowerSum (std::vector<double>& destination) const
{
    const juce::ScopedLock sl (resultLock);
    destination = powerSum;
    return frameCount;
}

std::int64_t SpectrumAnalyzer::getFrameCount() const
{
    const juce::ScopedLock sl (resultLock);
    return frameCount;
}

void SpectrumAnalyzer::resetPeakHold()
{
    const juce::ScopedLock sl (resultLock);
    std::fill (peakHoldDb.begin(), peakHoldDb.end(), floorDb);
    std::fill (holdCounters.begin(), holdCounters.end(), 0);
}

void SpectrumAnalyzer::resetAverage()
{
    const juce::ScopedLock sl (resultLock);
    std::fill (powerSum.begin(), powerSum.end(), 0.0);
    frameCount = 0;
}
