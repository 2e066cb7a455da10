#include "TimelineGeometry.h"
#include "../paint/PaneScale.h"

#include <string>

#include <cmath>
#include <cstdio>

TimelineGeometry::TimelineGeometry (int paneWidth, int paneHeight, float paintScale) noexcept
    : width (paneWidth),
      height (paneHeight),
      scale (paintScale)
{
    const int innerHeight = std::max (height - px (6), 0);
    const int minRowHeight = px (11);
    const int left = px (6), top = px (4);

    // A band too short for two rows of buttons (the smallest window) puts REPORT, CLR
    // and LIVE side by side rather than squeezing CLR and cutting LIVE off.
    if (innerHeight < 2 * minRowHeight + px (2))
    {
        const int reportWidth = px (44), smallWidth = px (28), gap = px (2);
        const int column = std::min (width, reportWidth + 2 * smallWidth + 2 * gap + px (4));
        const int innerWidth = std::max (width - 2 * left, column + px (4));
        plot = { left, top, innerWidth - column - px (4), std::max (height - 2 * top, 0) };

        const int rowHeight = std::min (innerHeight, px (13));
        const int y = px (3) + (innerHeight - rowHeight) / 2;
        const int x = width - column + px (2);
        reportButton = { x, y, reportWidth, rowHeight };
        clearButton = { x + reportWidth + gap, y, smallWidth, rowHeight };
        liveButton = { x + reportWidth + smallWidth + 2 * gap, y, smallWidth, rowHeight };
        return;
    }

    const int innerWidth = std::max (width - 2 * left, px (64));
    plot = { left, top, innerWidth - px (64), std::max (height - 2 * top, 0) };

    const int column = std::min (width, px (60));
    const int rowHeight = std::max ((innerHeight - px (4)) / 3, minRowHeight);
    const int firstRow = std::min (innerHeight, rowHeight);
    const int rest = innerHeight - firstRow;
    const int gap = std::min (rest, px (2));
    const int secondRowY = px (3) + firstRow + gap;
    const int smallWidth = px (28);

    reportButton = { width - column + px (2), px (3), std::max (column - px (4), 0), firstRow };
    clearButton = { width - column + px (2), secondRowY, std::min (std::max (column - px (4), 0), smallWidth), std::min (rest - gap, rowHeight) };
    liveButton = { width - column + px (32), secondRowY, smallWidth, rowHeight };
}

int TimelineGeometry::px (int k) const noexcept
{
    return PaneScale::px (scale, k);
}

float TimelineGeometry::xOfFrame (int index, int count) const noexcept
{
    if (count < 2)
        return (float) plot.getX();

    return (float) plot.getX() + (float) index / (float) (count - 1) * (float) plot.getWidth();
}

float TimelineGeometry::yOfLoudness (float lufs) const noexcept
{
    return (float) plot.getY() + (float) plot.getHeight() * juce::jlimit (0.0f, 1.0f, -lufs / 40.0f);
}

int TimelineGeometry::frameAt (float x, int count, const juce::Rectangle<int>& plotArea) noexcept
{
    if (count < 2)
        return 0;

    const float position = plotArea.getWidth() > 0
                             ? juce::jlimit (0.0f, 1.0f, (x - (float) plotArea.getX()) / (float) plotArea.getWidth())
                             : 0.0f;
    return juce::jlimit (0, count - 1, (int) std::round (position * (float) (count - 1)));
}

juce::String TimelineGeometry::readout (const SessionRecorder::Frame& frame, int index, int msPerFrame)
{
    const double seconds = (double) index * msPerFrame / 1000.0;

    // Levels without a value read as the meters show them.
    const auto level = [] (float db)
    {
        char text[16];
        if (db <= -99.0f)
            return std::string ("-inf");
        std::snprintf (text, sizeof (text), "%.1f", (double) db);
        return std::string (text);
    };

    char text[128];
    std::snprintf (text, sizeof (text), "%d:%04.1f  S %s  TP %s (max %s)  \xcf\x86 %.2f", (int) (seconds / 60.0),
                   std::fmod (seconds, 60.0), level (frame.shortTermLufs).c_str(), level (frame.truePeakDb).c_str(),
                   level (frame.maxTruePeakDb).c_str(), (double) frame.correlation);
    return juce::String (juce::CharPointer_UTF8 (text));
}
