#include "DeliveryCheck.h"

#include "../plugin/PluginEditor.h"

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
}

DeliveryCheck::Verdict DeliveryCheck::judge (float integratedLufs, float maxTruePeakDb) const
{
    Verdict verdict;

    if (targetLufs.has_value())
    {
        const float target = *targetLufs;

        if (integratedLufs <= -99.0f)
        {
            verdict.reasons.add ("no integrated loudness (silent or shorter than 400 ms); target " + figure (target) + " LUFS");
        }
        else if (std::abs (integratedLufs - target) > toleranceLu)
        {
            const float off = integratedLufs - target;
            verdict.reasons.add ("integrated loudness " + figure (integratedLufs) + " LUFS is " + figure (std::abs (off), 2)
                                 + " LU " + (off > 0.0f ? "above" : "below") + " the target " + figure (target)
                                 + " LUFS (tolerance " + figure (toleranceLu) + " LU)");
        }
    }

    if (maxTruePeakDbtp.has_value() && maxTruePeakDb > *maxTruePeakDbtp)
        verdict.reasons.add ("maximum true peak " + figure (maxTruePeakDb) + " dBTP is above the ceiling "
                             + figure (*maxTruePeakDbtp) + " dBTP");

    verdict.pass = verdict.reasons.isEmpty();
    return verdict;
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

bool DeliveryCheck::applyPreset (const juce::String& name)
{
    for (const auto& preset : NimbrelAudioProcessorEditor::getFactoryPresets())
    {
        if (preset.name.equalsIgnoreCase (name))
        {
            targetLufs = preset.targetLufs;
            toleranceLu = defaultToleranceLu;
            maxTruePeakDbtp = presetTruePeakCeilingDbtp;
            return true;
        }
    }

    return false;
}
