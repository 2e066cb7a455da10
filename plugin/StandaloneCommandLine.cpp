#include "StandaloneCommandLine.h"

const char* const StandaloneCommandLine::noDisplayText =
    "prismet: cannot open a display: the window needs a graphical session (X11, or "
    "Wayland with XWayland). Set DISPLAY, or measure files with prismet-analyze.\n";

StandaloneCommandLine::Outcome StandaloneCommandLine::parse (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return Outcome::run;

    const auto& first = arguments[0];

    if (first == "--help" || first == "-h")
        return Outcome::help;

    if (first == "--version" || first == "-V")
        return Outcome::version;

    return Outcome::usageError;
}

juce::String StandaloneCommandLine::getVersionText()
{
    return juce::String ("prismet ") + JucePlugin_VersionString + "\n";
}

juce::String StandaloneCommandLine::getHelpText()
{
    return "Usage: prismet [--help | --version]\n"
           "\n"
           "Real-time audio analyser: waveform, vectorscope, spectrum and loudness meter,\n"
           "in a window that analyses the audio input (ALSA or JACK).\n"
           "\n"
           "  -h, --help      print this help and exit\n"
           "  -V, --version   print the version and exit\n"
           "\n"
           "The audio device is chosen in the window's Options > Audio/MIDI Settings...\n"
           "Settings and the last state: ~/.config/KorvelAudio.Prismet.settings\n"
           "Files are measured offline by prismet-analyze(1).\n";
}

juce::String StandaloneCommandLine::getUsageErrorText (const juce::StringArray& arguments)
{
    return "prismet: unknown option " + arguments[0].quoted ('\'') + " (try prismet --help)\n";
}
