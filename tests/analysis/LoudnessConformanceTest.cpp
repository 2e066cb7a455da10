// EBU Tech 3341 (loudness meters) and Tech 3342 (loudness range) conformance, with
// every signal synthesised here from its description in the test set. Case 6 is
// 5.0 surround: only the first two channels are measured, so it is left out.

#include "analysis/LoudnessAnalyzer.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // 4800 samples at 48 kHz is one 100 ms sub-block, the step at which readings are taken.
    constexpr double rate = 48000.0;
    constexpr int subBlock = 4800;

    /** What a meter shows while a signal plays, read after every 100 ms sub-block. */
    struct Readings
    {
        // Each pair is the time at which a sub-block ended, in seconds, and the value read then;
        // only values above -100 are stored.
        std::vector<std::pair<double, float>> momentary;   // (end time in s, LUFS)
        std::vector<std::pair<double, float>> shortTerm;
        float integrated = -100.0f;
        float range = 0.0f;
        float maxTruePeak = -100.0f;
        float maxMomentary = -100.0f;                      // 400 ms window every 10 ms

        float maxShortTermBetween (double from, double to) const { return maxBetween (shortTerm, from, to); }
        float maxMomentaryBetween (double from, double to) const { return maxBetween (momentary, from, to); }

        // Takes the largest value whose time lies in (from, to]. The 1e-9 slack keeps a reading
        // that falls exactly on `to` after division. For example, segment 1 of case 11 takes the
        // readings in (6, 12]. With no reading in range it returns -100.
        static float maxBetween (const std::vector<std::pair<double, float>>& values, double from, double to)
        {
            float result = -100.0f;
            for (const auto& [time, value] : values)
                if (time > from && time <= to + 1.0e-9)
                    result = std::max (result, value);
            return result;
        }
    };

    /** Plays the signal into a fresh analyser; `segmentSeconds` > 0 restarts the held
        maxima at each segment boundary and collects the fine maximum per segment. */
    Readings measure (const juce::AudioBuffer<float>& signal, std::vector<float>* fineMaxPerSegment = nullptr,
                      double segmentSeconds = 0.0)
    {
        // A fresh analyser per call, so nothing from an earlier signal leaks into the figures.
        LoudnessAnalyzer analyzer;
        analyzer.prepare (rate, subBlock);
        Readings readings;
        // Rounded to whole samples: 0.8 s gives 38400 samples. It is 0 when no segments are asked
        // for.
        const int segmentLength = (int) std::llround (segmentSeconds * rate);

        signals::feed (signal, subBlock, [&] (const auto& block) { analyzer.pushBlock (block); }, [&] (int start, int length)
        {
            // For example, start 4800 and length 4800 give 0.2 s.
            const double end = (double) (start + length) / rate;

            // -100 is the value before anything is published, during warm-up or silence, so it is
            // not stored as a reading.
            if (analyzer.momentaryLufs.load() > -100.0f)
                readings.momentary.emplace_back (end, analyzer.momentaryLufs.load());

            if (analyzer.shortTermLufs.load() > -100.0f)
                readings.shortTerm.emplace_back (end, analyzer.shortTermLufs.load());

            // The pointer test is evaluated first, so the modulo by a zero segmentLength is never
            // reached when no vector is passed. With 0.8 s segments, every eighth 100 ms callback
            // ends on a boundary.
            if (fineMaxPerSegment != nullptr && (start + length) % segmentLength == 0)
            {
                // Read before resetIntegration, which restarts the held maximum for the next
                // segment.
                fineMaxPerSegment->push_back (analyzer.getMaxMomentaryLufs());
                analyzer.resetIntegration();
            }
        });

        // The final figures cover the whole signal.
        readings.integrated = analyzer.getIntegratedLufs();
        readings.range = analyzer.getLoudnessRange();
        readings.maxTruePeak = analyzer.maxTruePeakDb.load();
        readings.maxMomentary = analyzer.getMaxMomentaryLufs();
        return readings;
    }

    // The bounds of -1 s and 1e9 s enclose every reading time.
    float maxOf (const std::vector<std::pair<double, float>>& values)
    {
        return Readings::maxBetween (values, -1.0, 1.0e9);
    }

    /** Asserts expected - minus <= actual <= expected + plus. */
    void expectWithin (float actual, double expected, double minus, double plus, const char* what)
    {
        // The 1e-6 slack keeps float rounding at the exact edge of a tolerance from failing the
        // check.
        EXPECT_GE (actual, expected - minus - 1.0e-6) << what;
        EXPECT_LE (actual, expected + plus + 1.0e-6) << what;
    }
}

TEST (Tech3341, SteadyTonesAndCalibration)
{
    // Steady 20 s stereo tones: every figure, including the 10 ms-stepped maximum, must match the
    // tone level within ±0.1.
    struct Case { const char* name; double levelDb; };
    const Case cases[] = { { "3341-1", -23.0 }, { "3341-2", -33.0 }, { "calibration -18 dBFS", -18.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = measure (signals::sine (rate, 20.0, c.levelDb));

        expectWithin (r.integrated, c.levelDb, 0.1, 0.1, "I");
        expectWithin (maxOf (r.momentary), c.levelDb, 0.1, 0.1, "max M");
        expectWithin (r.maxMomentary, c.levelDb, 0.1, 0.1, "max M, 10 ms steps");
        expectWithin (maxOf (r.shortTerm), c.levelDb, 0.1, 0.1, "max S");
    }
}

TEST (Tech3341, IntegratedLoudnessIsGated)
{
    struct Case { const char* name; std::vector<signals::Segment> segments; };
    // All three must read -23. The -72 segments lie below the standard -70 LUFS absolute gate, and
    // the quieter segments must not pull the gated mean down.
    const Case cases[] = {
        { "3341-3", { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } } },
        { "3341-4", { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } } },
        { "3341-5", { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectWithin (measure (signals::sineSequence (rate, c.segments)).integrated, -23.0, 0.1, 0.1, "I");
    }
}

TEST (Tech3341, Case9ShortTermIsSteadyAfterThreeSeconds)
{
    // Each period is 3 s: 1.34 s at power 0.01 plus 1.66 s at 0.001 gives a mean of 0.01506 / 3 =
    // 0.00502, about -23.0 dB. So any 3 s window reads -23 once it is full.
    std::vector<signals::Segment> segments;
    for (int i = 0; i < 5; ++i)
    {
        segments.push_back ({ 1.34, -20.0 });
        segments.push_back ({ 1.66, -30.0 });
    }

    const auto r = measure (signals::sineSequence (rate, segments));
    // Ten periods make 30 s, or 300 sub-blocks, so well over 100 short-term readings are published
    // after warm-up.
    ASSERT_GE (r.shortTerm.size(), 100u);

    for (const auto& [time, value] : r.shortTerm)
        if (time >= 3.0)
            expectWithin (value, -23.0, 0.1, 0.1, ("S at " + std::to_string (time)).c_str());
}

TEST (Tech3341, Case10MaximumShortTermOfATimeShiftedBurst)
{
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        // The burst starts at multiples of 0.15 s, which are off the 100 ms grid by 0 or 50 ms. In
        // the worst case the best window holds 2.95 of the 3 s, 10·log10(2.95/3) ≈ -0.07 dB, still
        // within 0.1.
        const auto r = measure (signals::sineSequence (rate, { { i * 0.15, signals::silence }, { 3.0, -23.0 }, { 1.0, signals::silence } }));
        expectWithin (maxOf (r.shortTerm), -23.0, 0.1, 0.1, "max S");
    }
}

TEST (Tech3341, Case11MaximumShortTermPerSegment)
{
    // Each segment lasts i·0.15 + 3 + (3 − i·0.15) = 6 s, so segment i spans 6i to 6i + 6 s at
    // level -38 + i.
    std::vector<signals::Segment> segments;
    for (int i = 0; i < 20; ++i)
    {
        segments.push_back ({ i * 0.15, signals::silence });
        segments.push_back ({ 3.0, -38.0 + i });
        segments.push_back ({ 3.0 - i * 0.15, signals::silence });
    }

    const auto r = measure (signals::sineSequence (rate, segments));

    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        expectWithin (r.maxShortTermBetween (6.0 * i, 6.0 * (i + 1)), -38.0 + i, 0.1, 0.1, "max S");
    }
}

TEST (Tech3341, Case12MomentaryIsSteadyAfterOneSecond)
{
    // Each period is 0.4 s: 0.18·0.01 + 0.22·0.001 = 0.00202, over 0.4 gives 0.00505, about -23.0
    // dB, so any full 400 ms window reads -23.
    std::vector<signals::Segment> segments;
    for (int i = 0; i < 25; ++i)
    {
        segments.push_back ({ 0.18, -20.0 });
        segments.push_back ({ 0.22, -30.0 });
    }

    const auto r = measure (signals::sineSequence (rate, segments));
    // 25 periods make 10 s, or 100 sub-blocks, so at least 90 momentary readings are expected.
    ASSERT_GE (r.momentary.size(), 90u);

    for (const auto& [time, value] : r.momentary)
        if (time >= 1.0)
            expectWithin (value, -23.0, 0.1, 0.1, ("M at " + std::to_string (time)).c_str());
}

// A 400 ms burst evaluated only every 100 ms can be missed by up to 0.5 dB; the
// maximum is taken from the window stepped every 10 ms.
TEST (Tech3341, Case13MaximumMomentaryOfATimeShiftedBurst)
{
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        // Offsets of i·0.02 s always fall on the 10 ms grid, so the finely stepped maximum can
        // hold the whole 400 ms burst.
        const auto r = measure (signals::sineSequence (rate, { { i * 0.02, signals::silence }, { 0.4, -23.0 }, { 1.0, signals::silence } }));
        expectWithin (r.maxMomentary, -23.0, 0.1, 0.1, "max M");
    }
}

TEST (Tech3341, Case14MaximumMomentaryPerSegment)
{
    std::vector<signals::Segment> segments;
    // Each segment lasts i·0.02 + 0.4 + (0.4 − i·0.02) = 0.8 s. This matches the 0.8 s passed to
    // measure, so each boundary reset isolates one burst and 16 s of signal yields 20 maxima.
    for (int i = 0; i < 20; ++i)
    {
        segments.push_back ({ i * 0.02, signals::silence });
        segments.push_back ({ 0.4, -38.0 + i });
        segments.push_back ({ 0.4 - i * 0.02, signals::silence });
    }

    std::vector<float> perSegment;
    measure (signals::sineSequence (rate, segments), &perSegment, 0.8);
    ASSERT_EQ (perSegment.size(), 20u);

    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        expectWithin (perSegment[(size_t) i], -38.0 + i, 0.1, 0.1, "max M");
    }
}

TEST (Tech3341, TruePeakOfSines)
{
    struct Case { const char* name; double frequencyHz; double amplitude; double phaseDegrees; double expectedDb; };
    const Case cases[] = {
        { "3341-15", rate / 4.0, 0.5, 0.0, -6.0 },
        { "3341-16", rate / 4.0, 0.5, 45.0, -6.0 },
        { "3341-17", rate / 6.0, 0.5, 60.0, -6.0 },
        { "3341-18", rate / 8.0, 0.5, 67.5, -6.0 },
        { "3341-19", rate / 4.0, 1.41, 45.0, 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The amplitude is given in dB; 1.41 is about +2.98 dB, which matches the +3 expected for
        // case 19. The tolerance is -0.4 to +0.2 dB.
        auto tone = signals::sine (rate, 1.0, juce::Decibels::gainToDecibels (c.amplitude), 2, c.frequencyHz, c.phaseDegrees);
        signals::fadeInAndOut (tone, rate, 0.01);

        expectWithin (measure (tone).maxTruePeak, c.expectedDb, 0.4, 0.2, "TP");
    }
}

// Cases 20-23: an fs/6 sine at 0.5 with one period of fs/4 at 1.0, made at 4 fs,
// low-pass filtered and decimated at four offsets; the inter-sample peak is 0 dBTP.
TEST (Tech3341, TruePeakOfInterSamplePeaks)
{
    // The signal is built at 192 kHz, where one period of 12 kHz (fs/4) takes 192000 / 12000 = 16
    // samples.
    constexpr int factor = 4;
    const double highRate = rate * factor;
    const int length = (int) highRate; // 1 s

    std::vector<double> high ((size_t) length, 0.0);
    const int burstStart = length / 2;
    const int burstLength = 16; // one period of fs/4 at 4 fs

    for (int n = 0; n < length; ++n)
    {
        const bool inBurst = n >= burstStart && n < burstStart + burstLength;
        const double frequency = inBurst ? rate / 4.0 : rate / 6.0;
        const double amplitude = inBurst ? 1.0 : 0.5;
        // Inside the burst the sine restarts at phase zero from burstStart; outside it, it runs
        // from sample 0.
        high[(size_t) n] = amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (inBurst ? n - burstStart : n) / highRate);
    }

    // Windowed-sinc low-pass at 0.45 fs (of the final rate), 255 taps, Blackman window.
    const int taps = 255;
    std::vector<double> kernel ((size_t) taps);
    // 0.45 fs at 48 kHz, normalised to the 192 kHz rate, is 0.1125 cycles per sample; the sinc
    // centre value 2·cutoff is its limit at m = 0.
    const double cutoff = 0.45 * rate / highRate;
    double kernelSum = 0.0;

    for (int k = 0; k < taps; ++k)
    {
        const double m = k - (taps - 1) / 2.0;
        const double sinc = m == 0.0 ? 2.0 * cutoff : std::sin (juce::MathConstants<double>::twoPi * cutoff * m) / (juce::MathConstants<double>::pi * m);
        // Three-term Blackman window over the 255 taps, zero-valued at both ends.
        const double window = 0.42 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * k / (taps - 1))
                                    + 0.08 * std::cos (2.0 * juce::MathConstants<double>::twoPi * k / (taps - 1));
        kernel[(size_t) k] = sinc * window;
        kernelSum += kernel[(size_t) k];
    }

    std::vector<double> filtered ((size_t) length, 0.0);
    double filteredPeak = 0.0;

    for (int n = 0; n < length; ++n)
    {
        double sum = 0.0;
        for (int k = 0; k < taps; ++k)
        {
            const int index = n + (taps - 1) / 2 - k;
            if (index >= 0 && index < length)
                sum += kernel[(size_t) k] * high[(size_t) index];
        }
        // Dividing by the kernel sum gives the filter unity gain at DC. The tap index is centred,
        // so the output is not delayed, and samples outside the signal count as zero.
        filtered[(size_t) n] = sum / kernelSum;
        filteredPeak = std::max (filteredPeak, std::abs (filtered[(size_t) n]));
    }

    // The made signal's own peak is the reference: 0 dBTP within a few hundredths.
    ASSERT_NEAR (juce::Decibels::gainToDecibels (filteredPeak), 0.0, 0.3);

    // Each offset keeps every fourth sample starting at 0, 1, 2 or 3, giving four 48 kHz versions
    // whose samples miss the peak by different amounts.
    for (int offset = 0; offset < factor; ++offset)
    {
        SCOPED_TRACE ("3341-" + std::to_string (20 + offset));
        juce::AudioBuffer<float> decimated (2, length / factor);

        for (int i = 0; i < decimated.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                decimated.setSample (ch, i, (float) filtered[(size_t) std::min (length - 1, i * factor + offset)]);

        expectWithin (measure (decimated).maxTruePeak, 0.0, 0.4, 0.2, "TP");
    }
}

TEST (Tech3342, LoudnessRange)
{
    // Loudness range of tone sequences, each case within ±1 LU of the listed value.
    struct Case { const char* name; std::vector<signals::Segment> segments; double expectedLu; };
    const Case cases[] = {
        { "3342-1", { { 20.0, -20.0 }, { 20.0, -30.0 } }, 10.0 },
        { "3342-2", { { 20.0, -20.0 }, { 20.0, -15.0 } }, 5.0 },
        { "3342-3", { { 20.0, -40.0 }, { 20.0, -20.0 } }, 20.0 },
        { "3342-4", { { 20.0, -50.0 }, { 20.0, -35.0 }, { 20.0, -20.0 }, { 20.0, -35.0 }, { 20.0, -50.0 } }, 15.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectWithin (measure (signals::sineSequence (rate, c.segments)).range, c.expectedLu, 1.0, 1.0, "LRA");
    }
}
