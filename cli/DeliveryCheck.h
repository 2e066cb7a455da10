#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/**
    Whether a file meets a delivery specification: an integrated loudness target
    with a tolerance and a true-peak ceiling, either or both. Plain data, no I/O.
*/
struct DeliveryCheck
{
    /** Target integrated loudness, LUFS; none when only the ceiling is checked. */
    std::optional<float> targetLufs;
    /** Allowed deviation from the target either way, LU. */
    float toleranceLu = defaultToleranceLu;
    /** Highest allowed maximum true peak, dBTP; none when only the target is checked. */
    std::optional<float> maxTruePeakDbtp;
    /** Highest allowed maximum short-term loudness, LUFS (EBU R 128 s1); none unchecked. */
    std::optional<float> maxShortTermLufs;
    /** The preset the check came from ("EBU R 128 (2020)", ...); empty for explicit values. */
    juce::String presetTitle;

    /** A published delivery specification, by the name `--preset` takes. */
    struct PublishedSpec
    {
        const char* name;
        const char* title;      ///< the published document and its version
        float targetLufs;
        float toleranceLu;
        float maxTruePeakDbtp;
        std::optional<float> maxShortTermLufs;
        const char* source;     ///< where the figures are published
    };

    /** EBU R 128, its short-form supplement s1, ATSC A/85, and the streaming and
        podcast targets their services publish. */
    static const std::vector<PublishedSpec>& getPublishedSpecs();

    /** One line per preset, factory and published, with its figures (`--preset list`). */
    static juce::String describePresets();

    static constexpr float defaultToleranceLu = 1.0f;
    /** The ceiling a factory preset's delivery check uses, dBTP. */
    static constexpr float presetTruePeakCeilingDbtp = -1.0f;

    struct Verdict
    {
        bool pass = true;
        /** One sentence per failed condition. Its figures carry as many decimals as
            the comparison needs (one at least): a measured value never reads equal to
            the limit it exceeds, and a limit reads as it was set (-23.04, 0.04). */
        juce::StringArray reasons;
    };

    /** True when a target or a ceiling is set. */
    bool isRequested() const noexcept { return targetLufs.has_value() || maxTruePeakDbtp.has_value() || maxShortTermLufs.has_value(); }

    /** Judges the measured figures. A file without an integrated loudness (-100:
        silent or too short) fails a target; a measured value exactly at the edge of
        the tolerance or at a ceiling passes. */
    Verdict judge (float integratedLufs, float maxTruePeakDb, float maxShortTerm = -100.0f) const;

    /** The gain that brings `integratedLufs` to the target, dB; none without a target
        or without an integrated loudness (-100). */
    std::optional<float> gainToTargetDb (float integratedLufs) const;

    /** Reads "LUFS" or "LUFS:TOLERANCE" into the target and tolerance; false (nothing
        changed) unless both are finite numbers, the target within -70 ... 0 LUFS and
        the tolerance within 0 ... 20 LU. */
    bool parseTarget (const juce::String& text);

    /** Reads a ceiling within -70 ... +20 dBTP; false (nothing changed) otherwise. */
    bool parseCeiling (const juce::String& text);

    /** Takes a factory preset's target (by name, any case: "streaming", "broadcast",
        "podcast", "club") with the default tolerance and the -1 dBTP ceiling, or a
        published spec's figures (by its name, any case); false for an unknown name. */
    bool applyPreset (const juce::String& name);
};
