#pragma once

#include <juce_core/juce_core.h>

/**
    The standalone app's command line: `prismet [--help | --version]`. It is read
    before the framework opens a window or the display, so that both options work
    with no display at all (over ssh, in a package check, in a terminal).

    [any thread] Plain functions of their arguments; no state.
*/
struct StandaloneCommandLine
{
    enum class Outcome
    {
        run,         ///< no option: open the window
        help,        ///< print `getHelpText()` on stdout, exit 0
        version,     ///< print `getVersionText()` on stdout, exit 0
        usageError   ///< print `getUsageErrorText()` on stderr, exit 2
    };

    /** Exit status of a wrong command line (as prismet-analyze's). */
    static constexpr int usageErrorStatus = 2;
    /** Exit status when the app cannot start (no display). */
    static constexpr int cannotStartStatus = 1;

    /** The message on stderr when no display can be opened. */
    static const char* const noDisplayText;

    /** What the arguments (without the program's name) ask for. The first option
        decides; an unknown option, or any argument that is not an option, is a
        usage error. */
    static Outcome parse (const juce::StringArray& arguments);

    /** "prismet VERSION", one line with its newline. */
    static juce::String getVersionText();

    /** The usage text with the options, the settings file and where the plug-ins are. */
    static juce::String getHelpText();

    /** "prismet: unknown option ARGUMENT" and a pointer to --help, with a newline. */
    static juce::String getUsageErrorText (const juce::StringArray& arguments);
};
