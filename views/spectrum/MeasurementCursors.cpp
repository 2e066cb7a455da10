#include "MeasurementCursors.h"

#include <cmath>

void MeasurementCursors::place (float freqHz) noexcept
{
    if (! a.active)
    {
        a = { true, freqHz };
    }
    else if (! b.active)
    {
        b = { true, freqHz };
    }
    else
    {
        a = { true, freqHz };
        b = {};
    }
}

MeasurementCursors::Which MeasurementCursors::grab (float x, float xA, float xB, float tolerancePx) const noexcept
{
    const float distanceA = a.active ? std::abs (x - xA) : INFINITY;
    const float distanceB = b.active ? std::abs (x - xB) : INFINITY;

    if (std::min (distanceA, distanceB) > tolerancePx)
        return Which::none;

    return distanceB <= distanceA ? Which::b : Which::a;
}

void MeasurementCursors::move (Which which, float freqHz) noexcept
{
    auto& cursor = which == Which::a ? a : b;

    if (which != Which::none && cursor.active)
        cursor.freqHz = freqHz;
}

void MeasurementCursors::remove (Which which) noexcept
{
    if (which == Which::a)
    {
        a = b;
        b = {};
    }
    else if (which == Which::b)
    {
        b = {};
    }
}

juce::String MeasurementCursors::frequencyText (float freqHz)
{
    return freqHz >= 1000.0f ? juce::String (freqHz / 1000.0f, 2) + "kHz" : juce::String ((int) freqHz) + "Hz";
}

juce::String MeasurementCursors::label (const char* letter, float freqHz)
{
    return juce::String (letter) + " " + frequencyText (freqHz);
}

juce::String MeasurementCursors::readout (float freqA, float levelA, float freqB, float levelB)
{
    const double octaves = std::log2 (std::max ((double) freqB, 1.0) / std::max ((double) freqA, 1.0));
    const juce::String delta (juce::CharPointer_UTF8 ("\xce\x94"));
    return delta + frequencyText (std::abs (freqB - freqA)) + "  (" + juce::String (octaves, 2) + " oct)   " + delta
         + juce::String (levelB - levelA, 1) + "dB";
}
