#include "TimelineGeometry.h"

#include <string>

#include <cmath>
#include <cstdio>

TimelineGeometry::TimelineGeometry (int paneWidth, int paneHeight) noexcept
    : width (paneWidth),
      height (paneHeight)
{
    const int innerHeight = std::max (height - 6, 0);
    constexpr int minRowHeight = 11;

    // A band too short for two rows of buttons (the smallest window) puts REPORT, CLR
    // and LIVE side by side rather than squeezing CLR and cutting LIVE off.
    if (innerHeight < 2 * minRowHeight + 2)
    {
        constexpr int reportWidth = 44, smallWidth = 28, gap = 2;
        const int column = std::min (width, reportWidth + 2 * smallWidth + 2 * gap + 4);
        const int innerWidth = std::max (width - 12, column + 4);
        plot = { 6, 4, innerWidth - column - 4, std::max (height - 8, 0) };

        const int rowHeight = std::min (innerHeight, 13);
        const int y = 3 + (innerHeight - rowHeight) / 2;
        const int x = width - column + 2;
        reportButton = { x, y, reportWidth, rowHeight };
        clearButton = { x + reportWidth + gap, y, smallWidth, rowHeight };
        liveButton = { x + reportWidth + smallWidth + 2 * gap, y, smallWidth, rowHeight };
        return;
    }

    const int innerWidth = std::max (width - 12, 64);
    plot = { 6, 4, innerWidth - 64, std::max (height - 8, 0) };

    const int column = std::min (width, 60);
    const int rowHeight = std::max ((innerHeight - 4) / 3, minRowHeight);
    const int firstRow = std::min (innerHeight, rowHeight);
    const int rest = innerHeight - firstRow;
    const int gap = std::min (rest, 2);
    const int secondRowY = 3 + firstRow + gap;

    reportButton = { width - column + 2, 3, std::max (column - 4, 0), firstRow };
    clearButton = { width - column + 2, secondRowY, std::min (std::max (column - 4, 0), 28), std::min (rest - gap, rowHeight) };
    liveButton = { width - column + 32, secondRowY, 28, rowHeight };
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
