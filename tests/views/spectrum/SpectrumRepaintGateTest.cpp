#include "views/spectrum/SpectrumRepaintGate.h"

#include <gtest/gtest.h>

#include <limits>

TEST (SpectrumRepaints, BinsMoveByTheThresholdOrByTheirCount)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { std::vector<float> before, after; bool moved; };
    const Case cases[] = {
        { { -20.0f, -50.0f }, { -20.0f, -50.0f }, false },
        { { -20.0f, -50.0f }, { -20.1f, -50.0f }, false },
        { { -20.0f, -50.0f }, { -20.0f, -50.2f }, true },
        { { -20.0f, -50.0f }, { -20.0f }, true },
        { {}, { -20.0f }, true },
        { { -inf, -20.0f }, { -inf, -20.0f }, false },
        { { -inf, -20.0f }, { -100.0f, -20.0f }, true },
        { { nan }, { -20.0f }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SpectrumRepaintGate::binsMoved (c.before, c.after, 0.2f), c.moved) << c.before.size() << " " << c.after.size();
}

TEST (SpectrumRepaints, ReadingsCountInTheirShownDigit)
{
    SpectrumRepaintGate gate;
    const std::vector<float> bins { -20.0f, -50.0f };

    EXPECT_TRUE (gate.shouldRepaint (bins, {}, 1.0f, 2.0f, 0.2f));
    EXPECT_FALSE (gate.shouldRepaint (bins, {}, 1.04f, 2.0f, 0.2f));
    EXPECT_TRUE (gate.shouldRepaint (bins, {}, 1.06f, 2.0f, 0.2f));
    EXPECT_TRUE (gate.shouldRepaint (bins, {}, 1.06f, 2.1f, 0.2f));
    EXPECT_TRUE (gate.shouldRepaint (bins, { -30.0f }, 1.06f, 2.1f, 0.2f));
    // What was shown is what the last repaint had, not the frames skipped since.
    EXPECT_FALSE (gate.shouldRepaint ({ -20.1f, -50.0f }, { -30.0f }, 1.06f, 2.1f, 0.2f));
    EXPECT_TRUE (gate.shouldRepaint ({ -20.2f, -50.0f }, { -30.0f }, 1.06f, 2.1f, 0.2f));
}
