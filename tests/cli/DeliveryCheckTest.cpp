#include "cli/DeliveryCheck.h"

#include <gtest/gtest.h>

TEST (DeliveryCheck, JudgesTargetToleranceAndCeiling)
{
    DeliveryCheck broadcast;
    ASSERT_TRUE (broadcast.applyPreset ("Broadcast"));
    EXPECT_EQ (*broadcast.targetLufs, -23.0f);
    EXPECT_EQ (broadcast.toleranceLu, 1.0f);
    EXPECT_EQ (*broadcast.maxTruePeakDbtp, -1.0f);

    struct Case { float integrated, truePeak; bool pass; int reasons; };
    const Case cases[] = {
        { -23.0f, -10.0f, true, 0 },
        { -22.0f, -10.0f, true, 0 },      // at the edge of the tolerance
        { -24.0f, -1.0f, true, 0 },       // at the ceiling
        { -21.0f, -10.0f, false, 1 },     // 2 LU too loud
        { -24.5f, -10.0f, false, 1 },
        { -23.0f, -0.9f, false, 1 },
        { -20.0f, 0.5f, false, 2 },
        { -100.0f, -100.0f, false, 1 },   // silent: no integrated loudness to judge
    };

    for (const auto& c : cases)
    {
        const auto verdict = broadcast.judge (c.integrated, c.truePeak);
        EXPECT_EQ (verdict.pass, c.pass) << c.integrated << " / " << c.truePeak;
        EXPECT_EQ (verdict.reasons.size(), c.reasons) << c.integrated << " / " << c.truePeak;
    }

    EXPECT_EQ (broadcast.judge (-21.0f, -10.0f).reasons[0],
               "integrated loudness -21.0 LUFS is 2.0 LU above the target -23.0 LUFS (tolerance 1.0 LU)");

    // The figures carry the decimals their comparison needs: a value never reads equal
    // to the limit it exceeds, and a limit reads as it was set.
    struct ReasonCase { const char* target; const char* ceiling; float integrated, truePeak; const char* reason; };
    const ReasonCase reasonCases[] = {
        { "-23", "-1", -23.0f, -0.961f, "maximum true peak -0.96 dBTP is above the ceiling -1.00 dBTP" },
        { "-23", "-1", -23.0f, -0.9996f, "maximum true peak -0.9996 dBTP is above the ceiling -1.0000 dBTP" },
        { "-23", "-1", -23.0f, 0.5f, "maximum true peak 0.5 dBTP is above the ceiling -1.0 dBTP" },
        { "-23.04:0.04", "0", -23.1f, -3.0f,
          "integrated loudness -23.10 LUFS is 0.06 LU below the target -23.04 LUFS (tolerance 0.04 LU)" },
        { "-23:1", "0", -24.04f, -3.0f, "integrated loudness -24.04 LUFS is 1.04 LU below the target -23.00 LUFS (tolerance 1.00 LU)" },
    };

    for (const auto& c : reasonCases)
    {
        DeliveryCheck check;
        ASSERT_TRUE (check.parseTarget (c.target) && check.parseCeiling (c.ceiling));
        const auto verdict = check.judge (c.integrated, c.truePeak);
        ASSERT_EQ (verdict.reasons.size(), 1) << c.reason;
        EXPECT_EQ (verdict.reasons[0], c.reason);
    }

    // Only a ceiling: any loudness passes.
    DeliveryCheck ceilingOnly;
    EXPECT_FALSE (ceilingOnly.isRequested());
    ASSERT_TRUE (ceilingOnly.parseCeiling ("-2"));
    EXPECT_TRUE (ceilingOnly.judge (-100.0f, -3.0f).pass);
    EXPECT_FALSE (ceilingOnly.judge (-30.0f, -1.5f).pass);
}

TEST (DeliveryCheck, ParsesTargetsAndCeilingsStrictly)
{
    struct Case { const char* text; bool accepted; float target; float tolerance; };
    const Case targets[] = {
        { "-23", true, -23.0f, 1.0f },   { "-23:0.5", true, -23.0f, 0.5f }, { "-14.5:2", true, -14.5f, 2.0f },
        { "-23:0", true, -23.0f, 0.0f }, { "-23:", false, 0, 0 },           { ":1", false, 0, 0 },
        { "-23:-1", false, 0, 0 },       { "5", false, 0, 0 },              { "-80", false, 0, 0 },
        { "1e3", false, 0, 0 },          { "nan", false, 0, 0 },            { "--23", false, 0, 0 },
        { "-2.3.1", false, 0, 0 },       { "", false, 0, 0 },               { "-23:25", false, 0, 0 },
    };

    for (const auto& c : targets)
    {
        DeliveryCheck check;
        EXPECT_EQ (check.parseTarget (c.text), c.accepted) << c.text;
        EXPECT_EQ (check.targetLufs.has_value(), c.accepted) << c.text;

        if (c.accepted)
        {
            EXPECT_EQ (*check.targetLufs, c.target) << c.text;
            EXPECT_EQ (check.toleranceLu, c.tolerance) << c.text;
        }
    }

    DeliveryCheck check;
    EXPECT_FALSE (check.parseCeiling ("inf"));
    EXPECT_FALSE (check.parseCeiling ("-1dB"));
    EXPECT_FALSE (check.applyPreset ("radio"));
    EXPECT_FALSE (check.isRequested());
    EXPECT_TRUE (check.parseCeiling ("+0.5"));
    EXPECT_EQ (*check.maxTruePeakDbtp, 0.5f);
}
