#include "DeliveryCheck.h"

#include "../plugin/Presets.h"

#include <cmath>

namespace
{
    /** A whole decimal number ("-23", "0.5", "+1"); nothing else, so that "1e9",
        "inf" and "12abc" are refused. */
    std::optional<float> parseNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        const auto digits = trimmed.trimCharactersAtStart ("+-");

        if (digits.isEmpty() || trimmed.length() - digits.length() > 1 || ! digits.containsOnly ("0123456789.")
            || digits.indexOfChar ('.') != digits.lastIndexOfChar ('.') || digits == ".")
            return std::nullopt;

        const auto value = (float) trimmed.getDoubleValue();
        return std::isfinite (value) ? std::optional<float> (value) : std::nullopt;
    }

    juce::String figure (float value, int decimals = 1)
    {
        return juce::String (value, decimals);
    }

    double roundedTo (double value, int decimals)
    {
        const double scale = std::pow (10.0, decimals);
        return std::round (value * scale) / scale;
    }

    constexpr int mostDecimals = 6;

    /** The fewest decimals (one at least) that write a limit the user set as it is:
        2 for -23.04, 1 for -1. Limits are floats, so "as it is" is within 1e-4. */
    int decimalsOf (float limit)
    {
        int d = 1;

        while (d < 3 && std::abs (roundedTo (limit, d) - (double) limit) > 1.0e-4)
            ++d;

        return d;
    }

    /** The fewest decimals, from `atLeast` on, at which `measured` still reads above
        `limit` (a measured -0.961 dBTP against a -1 dBTP ceiling needs two: -0.96 and
        -1.00, where one would show -1.0 against -1.0). */
    int decimalsToShowAbove (double measured, double limit, int atLeast)
    {
        int d = atLeast;

        while (d < mostDecimals && roundedTo (measured, d) <= roundedTo (limit, d))
            ++d;

        return d;
    }
}

DeliveryCheck::Verdict DeliveryCheck::judge (float integratedLufs, float maxTruePeakDb, float maxShortTerm) const
{
    Verdict verdict;

    if (targetLufs.has_value())
    {
        const float target = *targetLufs;

        if (integratedLufs <= -99.0f)
        {
            verdict.reasons.add ("no integrated loudness (silent or shorter than 400 ms); target "
                                 + figure (target, decimalsOf (target)) + " LUFS");
        }
        else if (std::abs (integratedLufs - target) > toleranceLu)
        {
            const float off = integratedLufs - target;
            const int d = decimalsToShowAbove (std::abs (off), toleranceLu,
                                               std::max (decimalsOf (target), decimalsOf (toleranceLu)));
            verdict.reasons.add ("integrated loudness " + figure (integratedLufs, d) + " LUFS is " + figure (std::abs (off), d)
                                 + " LU " + (off > 0.0f ? "above" : "below") + " the target " + figure (target, d)
                                 + " LUFS (tolerance " + figure (toleranceLu, d) + " LU)");
        }
    }

    if (maxTruePeakDbtp.has_value() && maxTruePeakDb > *maxTruePeakDbtp)
    {
        const int d = decimalsToShowAbove (maxTruePeakDb, *maxTruePeakDbtp, decimalsOf (*maxTruePeakDbtp));
        verdict.reasons.add ("maximum true peak " + figure (maxTruePeakDb, d) + " dBTP is above the ceiling "
                             + figure (*maxTruePeakDbtp, d) + " dBTP");
    }

    if (maxShortTermLufs.has_value() && maxShortTerm > *maxShortTermLufs)
    {
        const int d = decimalsToShowAbove (maxShortTerm, *maxShortTermLufs, decimalsOf (*maxShortTermLufs));
        verdict.reasons.add ("maximum short-term loudness " + figure (maxShortTerm, d) + " LUFS is above the limit "
                             + figure (*maxShortTermLufs, d) + " LUFS");
    }

    verdict.pass = verdict.reasons.isEmpty();
    return verdict;
}

std::optional<float> DeliveryCheck::gainToTargetDb (float integratedLufs) const
{
    if (! targetLufs.has_value() || integratedLufs <= -99.0f)
        return std::nullopt;

    return *targetLufs - integratedLufs;
}

bool DeliveryCheck::parseTarget (const juce::String& text)
{
    const auto target = parseNumber (text.upToFirstOccurrenceOf (":", false, false));
    std::optional<float> tolerance = toleranceLu;

    if (text.containsChar (':'))
        tolerance = parseNumber (text.fromFirstOccurrenceOf (":", false, false));

    if (! target || ! tolerance || *target < -70.0f || *target > 0.0f || *tolerance < 0.0f || *tolerance > 20.0f)
        return false;

    targetLufs = *target;
    toleranceLu = *tolerance;
    return true;
}

bool DeliveryCheck::parseCeiling (const juce::String& text)
{
    const auto ceiling = parseNumber (text);

    if (! ceiling || *ceiling < -70.0f || *ceiling > 20.0f)
        return false;

    maxTruePeakDbtp = *ceiling;
    return true;
}

const std::vector<DeliveryCheck::PublishedSpec>& DeliveryCheck::getPublishedSpecs()
{
    static const std::vector<PublishedSpec> specs {
        { "ebu-r128", "EBU R 128 (2020)", -23.0f, 1.0f, -1.0f, std::nullopt,
          "EBU R 128 v4.0 (August 2020), Loudness normalisation and permitted maximum level of audio signals" },
        { "ebu-r128-s1", "EBU R 128 s1 (2014), short-form content", -23.0f, 1.0f, -1.0f, -18.0f,
          "EBU R 128 s1 (December 2014), Loudness parameters for short-form content (advertisements, promos)" },
        { "atsc-a85", "ATSC A/85:2013", -24.0f, 2.0f, -2.0f, std::nullopt,
          "ATSC A/85:2013, Techniques for establishing and maintaining audio loudness for digital television" },
        { "spotify", "Spotify loudness normalization", -14.0f, 1.0f, -1.0f, std::nullopt,
          "Spotify for Artists, Loudness normalization (target -14 LUFS integrated, below -1 dBTP)" },
        { "apple-podcasts", "Apple Podcasts audio requirements", -16.0f, 1.0f, -1.0f, std::nullopt,
          "Apple Podcasts for Creators, Audio requirements (-16 LKFS +/- 1 dB, true peak at most -1 dBFS)" },
    };

    return specs;
}

juce::String DeliveryCheck::describePresets()
{
    juce::String text;

    for (const auto& preset : Presets::getFactoryPresets())
        text << juce::String (preset.name.toLowerCase()).paddedRight (' ', 16) << "factory preset: " << figure (preset.targetLufs)
             << " LUFS +/- " << figure (defaultToleranceLu) << " LU, true peak at most " << figure (presetTruePeakCeilingDbtp) << " dBTP\n";

    for (const auto& spec : getPublishedSpecs())
    {
        text << juce::String (spec.name).paddedRight (' ', 16) << spec.title << ": " << figure (spec.targetLufs) << " LUFS +/- "
             << figure (spec.toleranceLu) << " LU, true peak at most " << figure (spec.maxTruePeakDbtp) << " dBTP";

        if (spec.maxShortTermLufs.has_value())
            text << ", short-term at most " << figure (*spec.maxShortTermLufs) << " LUFS";

        text << "\n";
    }

    return text;
}

bool DeliveryCheck::applyPreset (const juce::String& name)
{
    for (const auto& preset : Presets::getFactoryPresets())
    {
        if (preset.name.equalsIgnoreCase (name))
        {
            targetLufs = preset.targetLufs;
            toleranceLu = defaultToleranceLu;
            maxTruePeakDbtp = presetTruePeakCeilingDbtp;
            maxShortTermLufs.reset();
            presetTitle = preset.name;
            return true;
        }
    }

    for (const auto& spec : getPublishedSpecs())
    {
        if (name.equalsIgnoreCase (spec.name))
        {
            targetLufs = spec.targetLufs;
            toleranceLu = spec.toleranceLu;
            maxTruePeakDbtp = spec.maxTruePeakDbtp;
            maxShortTermLufs = spec.maxShortTermLufs;
            presetTitle = spec.title;
            return true;
        }
    }

    return false;
}
