#include "MagnitudeSpectrum.h"

#include <fftw3.h>

#include <cmath>
#include <map>
#include <mutex>

#if defined (__SSE2__)
 #include <xmmintrin.h>
#endif

namespace
{
    /** FFTW's planner is not thread-safe; every plan is made under this lock, once
        per size, and kept until the process ends. */
    struct PlanCache
    {
        std::mutex mutex;
        std::map<int, fftwf_plan> plans;
    };

    fftwf_plan sharedPlanFor (int size)
    {
        // Never destroyed: a host's audio thread may still be processing while the
        // process exits (a host that ends itself on an error calls exit() from its GUI
        // thread), and static destructors would free the plans under it.
        static auto& cache = *new PlanCache();
        const std::lock_guard<std::mutex> lock (cache.mutex);

        auto& plan = cache.plans[size];

        if (plan == nullptr)
        {
            // Planned on buffers of its own: FFTW_MEASURE overwrites them. Later
            // executions use other buffers of the same (SIMD) alignment.
            auto* in = fftwf_alloc_real ((size_t) size);
            auto* out = fftwf_alloc_complex ((size_t) size / 2 + 1);
            plan = fftwf_plan_dft_r2c_1d (size, in, out, FFTW_MEASURE | FFTW_DESTROY_INPUT);
            fftwf_free (in);
            fftwf_free (out);
        }

        return plan;
    }
}

MagnitudeSpectrum::MagnitudeSpectrum (int order)
    : size (1 << order)
{
    input = fftwf_alloc_real ((size_t) size);
    output = fftwf_alloc_complex ((size_t) size / 2 + 1);
    std::fill (input, input + size, 0.0f);
    plan = sharedPlanFor (size);
}

MagnitudeSpectrum::~MagnitudeSpectrum()
{
    fftwf_free (input);
    fftwf_free (output);
}

void MagnitudeSpectrum::perform (float* magnitudes) noexcept
{
    auto* bins = static_cast<fftwf_complex*> (output);
    fftwf_execute_dft_r2c (static_cast<fftwf_plan> (plan), input, bins);

    int k = 0;

   #if defined (__SSE2__)
    // Four bins at a time: the same products, sum and correctly rounded root.
    const float* interleaved = &bins[0][0];

    for (; k + 4 <= size / 2; k += 4)
    {
        const __m128 first = _mm_loadu_ps (interleaved + 2 * k), second = _mm_loadu_ps (interleaved + 2 * k + 4);
        const __m128 re = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        _mm_storeu_ps (magnitudes + k, _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im))));
    }
   #endif

    for (; k < size / 2; ++k)
        magnitudes[k] = std::sqrt (bins[k][0] * bins[k][0] + bins[k][1] * bins[k][1]);
}
