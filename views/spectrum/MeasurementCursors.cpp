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
