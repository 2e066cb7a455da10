#include "MaskingRadar.h"

#include <cmath>

namespace MaskingRadar
{
    double spreadingDb (double dz) noexcept
    {
        const double d = dz + 0.474;
        return 15.81 + 7.5 * d - 17.5 * std::sqrt (1.0 + d * d);
    }

    bool couldMask (float maskerDb, float maskedDb, double dz) noexcept
    {
        return maskerDb > maskedDb && maskerDb + spreadingDb (dz) - thresholdOffsetDb >= maskedDb;
    }

    std::vector<Region> findRegions (const std::vector<SpectrumMeasurements::MaskBand>& bands)
    {
        std::vector<Region> regions;

        for (size_t i = 0; i < bands.size() && i < 32; ++i)
        {
            const auto& band = bands[i];

            if (band.level < reportGateDb)
                continue;

            double total = 0.0, strongest = 0.0;
            int masker = -1;
            std::uint32_t maskers = 0;

            for (size_t j = 0; j < bands.size(); ++j)
            {
                if (j == i)
                    continue;

                const double dz = band.bark - bands[j].bark;
                const double contribution = bands[j].power * std::pow (10.0, spreadingDb (dz) / 10.0);
                total += contribution;

                if (j >= 32 || ! couldMask (bands[j].level, band.level, dz))
                    continue;

                maskers |= 1u << j;

                if (contribution > strongest)
                {
                    strongest = contribution;
                    masker = (int) j;
                }
            }

            if (total <= 1.0e-12)
                continue;

            const auto threshold = (float) (10.0 * std::log10 (total)) - thresholdOffsetDb;
            const float margin = threshold - band.level;

            if (margin > marginGateDb && masker >= 0)
                regions.push_back ({ band.lo, band.hi, band.centre, band.level, margin, bands[(size_t) masker].centre, (int) i, masker, maskers });
        }

        return regions;
    }

    const Region* worst (const std::vector<Region>& regions) noexcept
    {
        const Region* result = nullptr;

        for (const auto& region : regions)
            if (result == nullptr || region.margin > result->margin)
                result = &region;

        return result;
    }

    juce::String label (float hz)
    {
        return hz < 1000.0f ? juce::String ((int) hz) + "Hz" : juce::String (hz / 1000.0f, 1) + "kHz";
    }

    juce::String callout (const Region& region)
    {
        return "MASK (beta): " + label (region.centre) + " buried " + juce::String ((double) region.margin, 1) + "dB by "
             + label (region.maskerCentre);
    }

    juce::uint8 shadingAlpha (float margin) noexcept
    {
        return (juce::uint8) juce::roundToInt (255.0f * std::min (margin / 24.0f, 0.55f));
    }
}
