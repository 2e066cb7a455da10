#include "SpectrumAnalyzer.h"

#include "FastLog.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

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

namespace
{
    struct BinResults
    {
        float* smoothedDb;
        float* heldDb;
        int* holdCounters;
        double* powerSums;
    };

    struct BinSettings
    {
        float rise, fall, decayDb;
        int holdFrames;
    };

    /** One frame's update of bins [begin, end), one bin at a time. */
    void updateBinsOneByOne (const BinResults& bins, const float* levelsDb, const float* magnitudes,
                             const BinSettings& settings, int begin, int end) noexcept
    {
        for (int k = begin; k < end; ++k)
        {
            const double m = magnitudes[k];
            bins.powerSums[k] += m * m;

            const float level = levelsDb[k];
            const float old = bins.smoothedDb[k];
            const float a = level > old ? settings.rise : settings.fall;
            bins.smoothedDb[k] = a * old + (1.0f - a) * level;

            const float peak = bins.heldDb[k];
            const int counter = bins.holdCounters[k];

            if (level >= peak)
            {
                bins.heldDb[k] = level;
                bins.holdCounters[k] = settings.holdFrames;
            }
            else if (counter >= 1)
            {
                bins.holdCounters[k] = counter - 1;
            }
            else
            {
                bins.heldDb[k] = std::max (peak - settings.decayDb, SpectrumAnalyzer::floorDb);
            }
        }
    }

    /** One frame's update of every bin: the power sum; the smoothed level, rising with
        `rise` and falling with `fall`; the held peak, which a level at or above it
        renews for `holdFrames` frames and which, once its count has run out, falls by
        `decayDb` a frame. With SSE2, four bins at a time, the choices made as masks
        (a noisy spectrum makes them unpredictable branches); each lane does the
        arithmetic of `updateBinsOneByOne`, so the results are the same to the bit. */
    void updateBins (const BinResults& bins, const float* levelsDb, const float* magnitudes,
                     const BinSettings& settings) noexcept
    {
        int k = 0;

       #if defined (__SSE2__)
        const __m128 rise = _mm_set1_ps (settings.rise), fall = _mm_set1_ps (settings.fall);
        const __m128 oneMinusRise = _mm_set1_ps (1.0f - settings.rise), oneMinusFall = _mm_set1_ps (1.0f - settings.fall);
        const __m128 decay = _mm_set1_ps (settings.decayDb), floor = _mm_set1_ps (SpectrumAnalyzer::floorDb);
        const __m128i hold = _mm_set1_epi32 (settings.holdFrames), zero = _mm_setzero_si128(), one = _mm_set1_epi32 (1);
        const auto select = [] (__m128 mask, __m128 whenSet, __m128 otherwise)
        {
            return _mm_or_ps (_mm_and_ps (mask, whenSet), _mm_andnot_ps (mask, otherwise));
        };
        const auto selectInt = [] (__m128i mask, __m128i whenSet, __m128i otherwise)
        {
            return _mm_or_si128 (_mm_and_si128 (mask, whenSet), _mm_andnot_si128 (mask, otherwise));
        };

        for (; k + 4 <= SpectrumAnalyzer::numBins; k += 4)
        {
            const __m128 m = _mm_loadu_ps (magnitudes + k);
            const __m128d mLow = _mm_cvtps_pd (m), mHigh = _mm_cvtps_pd (_mm_movehl_ps (m, m));
            _mm_storeu_pd (bins.powerSums + k, _mm_add_pd (_mm_loadu_pd (bins.powerSums + k), _mm_mul_pd (mLow, mLow)));
            _mm_storeu_pd (bins.powerSums + k + 2, _mm_add_pd (_mm_loadu_pd (bins.powerSums + k + 2), _mm_mul_pd (mHigh, mHigh)));

            const __m128 level = _mm_loadu_ps (levelsDb + k);
            const __m128 old = _mm_loadu_ps (bins.smoothedDb + k);
            const __m128 rising = _mm_cmpgt_ps (level, old);
            _mm_storeu_ps (bins.smoothedDb + k, _mm_add_ps (_mm_mul_ps (select (rising, rise, fall), old),
                                                            _mm_mul_ps (select (rising, oneMinusRise, oneMinusFall), level)));

            const __m128 peak = _mm_loadu_ps (bins.heldDb + k);
            const __m128i counter = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bins.holdCounters + k));
            const __m128 renewed = _mm_cmpge_ps (level, peak);
            const __m128 holding = _mm_castsi128_ps (_mm_cmpgt_epi32 (counter, zero));
            // max (peak - decay, floor) as std::max takes it: the floor only when lower.
            const __m128 lowered = _mm_sub_ps (peak, decay);
            const __m128 fallen = select (_mm_cmplt_ps (lowered, floor), floor, lowered);
            _mm_storeu_ps (bins.heldDb + k, select (renewed, level, select (holding, peak, fallen)));
            const __m128i counted = selectInt (_mm_castps_si128 (holding), _mm_sub_epi32 (counter, one), counter);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (bins.holdCounters + k),
                              selectInt (_mm_castps_si128 (renewed), hold, counted));
        }
       #endif

        updateBinsOneByOne (bins, levelsDb, magnitudes, settings, k, SpectrumAnalyzer::numBins);
    }
}

void SpectrumAnalyzer::performFFT() noexcept
{
    // Unroll the ring, oldest sample first, and window it, in one pass.
    float* input = transform->getInput();
    const float* coefficients = window.getRawDataPointer();
    const float* ring = fifo.data();
    const int oldest = fifoIndex, newerPart = fftSize - oldest;

    for (int j = 0; j < newerPart; ++j)
        input[j] = ring[oldest + j] * coefficients[j];

    for (int j = newerPart; j < fftSize; ++j)
        input[j] = ring[j - newerPart] * coefficients[j];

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

    updateBins ({ magnitudesDb.data(), peakHoldDb.data(), holdCounters.data(), powerSum.data() },
                frameLevelsDb.data(), frameMagnitudes.data(), { rise, fall, peakDecayDb, hold });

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
