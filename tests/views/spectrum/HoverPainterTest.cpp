#include "views/spectrum/HoverPainter.h"

#include <gtest/gtest.h>

TEST (HoverPainter, FrequencyLabel)
{
    EXPECT_EQ (HoverPainter::frequencyLabel (1234.0f), "1.23 kHz");
    EXPECT_EQ (HoverPainter::frequencyLabel (87.9f), "87 Hz");
    EXPECT_EQ (HoverPainter::frequencyLabel (999.9f), "999 Hz");
}
