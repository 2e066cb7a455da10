// The standalone application. It analyses the audio input from the first start and
// plays nothing: the processor silences its outputs when it runs standalone, so
// unmuting the input cannot feed the speakers back into the microphone.
//
// Its settings (audio device and the last view state) live in
// ~/.config/KorvelAudio.Prismet.settings. The view state is written whenever it
// changes, and again on every way of quitting: the close button, the menu, Ctrl+C
// (SIGINT), SIGTERM and SIGHUP (a desktop logout or a closed terminal).
//
// --help and --version are answered before anything needs a display; with no
// display the app says so on stderr and exits with status 1. While no audio device
// is open, a bar in the window says so and where one is chosen.

#include "AppIcon.h"
#include "NoAudioDeviceNotice.h"
#include "PluginProcessor.h"
#include "StandaloneCommandLine.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#if JucePlugin_Build_Standalone

namespace
{
    /** Set by the termination signals; the app's timer turns it into a clean quit. */
    volatile std::sig_atomic_t terminationRequested = 0;

    extern "C" void requestTermination (int) { terminationRequested = 1; }

    class PrismetStandaloneApp : public juce::JUCEApplication,
                                 private juce::Timer
    {
    public:
        /** The settings file's name, without the folder: the product's own. */
        static constexpr const char* settingsName = "KorvelAudio.Prismet";
        /** Earlier versions wrote their settings here; read once if the new file is missing. */
        static constexpr const char* legacySettingsFile = "~/.config/KorvelAudio.settings";
        static constexpr int pollMs = 200;
        /** The application's name. The framework names every window's X11 class
            (WM_CLASS) after it, so it is the desktop entry's StartupWMClass: desktops
            group the window and its dialogs under the app's launcher and icon. */
        static constexpr const char* applicationName = "Prismet";

        PrismetStandaloneApp()
        {
            // The framework has not opened the display yet: options are answered here.
            const auto arguments = getCommandLineParameterArray();
            commandLine = StandaloneCommandLine::parse (arguments);

            switch (commandLine)
            {
                case StandaloneCommandLine::Outcome::help:
                    std::fputs (StandaloneCommandLine::getHelpText().toRawUTF8(), stdout);
                    break;
                case StandaloneCommandLine::Outcome::version:
                    std::fputs (StandaloneCommandLine::getVersionText().toRawUTF8(), stdout);
                    break;
                case StandaloneCommandLine::Outcome::usageError:
                    std::fputs (StandaloneCommandLine::getUsageErrorText (arguments).toRawUTF8(), stderr);
                    break;
                case StandaloneCommandLine::Outcome::run:
                    break;
            }

            std::fflush (stdout);

            juce::PropertiesFile::Options options;
            options.applicationName = settingsName;
            // No leading dot: the framework would take ".Prismet" for an extension and
            // replace it, naming the file KorvelAudio.settings.
            options.filenameSuffix = "settings";
            options.osxLibrarySubFolder = "Application Support";
           #if JUCE_LINUX || JUCE_BSD
            options.folderName = "~/.config";
           #endif
            options.millisecondsBeforeSaving = 0;

            const auto file = options.getDefaultFile();
            const juce::File legacy (legacySettingsFile);

            if (! file.exists() && legacy.existsAsFile())
                legacy.copyFileTo (file);

            properties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override { return applicationName; }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            if (commandLine != StandaloneCommandLine::Outcome::run)
            {
                setApplicationReturnValue (commandLine == StandaloneCommandLine::Outcome::usageError
                                               ? StandaloneCommandLine::usageErrorStatus : 0);
                quit();
                return;
            }

            // The framework's window needs a display: without one it would crash.
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            {
                std::fputs (StandaloneCommandLine::noDisplayText, stderr);
                setApplicationReturnValue (StandaloneCommandLine::cannotStartStatus);
                quit();
                return;
            }

            // The title is the product's name, as the desktop's launcher shows it (hosts
            // list the plug-in, and JACK the client, by the plug-in's name).
            window = std::make_unique<juce::StandaloneFilterWindow> (
                juce::String (applicationName),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                properties.getUserSettings(), false);

            // The framework mutes the input by default against feedback; the output
            // here is silent, so the input can always be analysed.
            window->getPluginHolder()->getMuteInputValue().setValue (false);

            auto* holder = window->getPluginHolder();
            deviceNotice = std::make_unique<NoAudioDeviceNotice> (holder->deviceManager, *window,
                                                                  [holder] { holder->showAudioSettingsDialog(); });

            // The window exists but is not mapped yet: its icon is set before the
            // window manager first sees it.
            if (auto* peer = window->getPeer())
                peer->setIcon (AppIcon::create (AppIcon::windowIconSizePx));

            window->setVisible (true);

            std::signal (SIGTERM, requestTermination);
            std::signal (SIGHUP, requestTermination);
            startTimer (pollMs);
        }

        void shutdown() override
        {
            // Every way of quitting ends here (the framework's SIGINT handler calls quit()
            // directly, without systemRequestedQuit).
            stopTimer();
            saveState();
            deviceNotice = nullptr;
            window = nullptr;
            properties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            saveState();
            quit();
        }

    private:
        /** Writes the processor's state into the settings file now. */
        void saveState()
        {
            if (window == nullptr)
                return;

            auto* holder = window->getPluginHolder();
            holder->savePluginState();

            if (auto* settings = properties.getUserSettings())
                settings->saveIfNeeded();

            if (auto* processor = dynamic_cast<NimbrelAudioProcessor*> (holder->processor.get()))
            {
                savedProcessor = processor;
                savedRevision = processor->stateRevision.load();
            }
        }

        void timerCallback() override
        {
            if (terminationRequested != 0)
            {
                stopTimer();
                quit();
                return;
            }

            // Keep the file current, so that a crash loses at most the last change.
            if (window == nullptr)
                return;

            auto* processor = dynamic_cast<NimbrelAudioProcessor*> (window->getPluginHolder()->processor.get());

            if (processor != nullptr && (processor != savedProcessor || processor->stateRevision.load() != savedRevision))
                saveState();
        }

        StandaloneCommandLine::Outcome commandLine = StandaloneCommandLine::Outcome::run;
        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
        std::unique_ptr<NoAudioDeviceNotice> deviceNotice;
        const NimbrelAudioProcessor* savedProcessor = nullptr;
        int savedRevision = -1;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new PrismetStandaloneApp(); }

#endif
