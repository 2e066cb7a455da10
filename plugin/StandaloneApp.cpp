// The standalone application. It analyses the audio input from the first start and
// plays nothing: the processor silences its outputs when it runs standalone, so
// unmuting the input cannot feed the speakers back into the microphone.
//
// Its settings (audio device and the last view state) live in
// ~/.config/KorvelAudio.Prismet.settings. The view state is written whenever it
// changes, and again on every way of quitting: the close button, the menu, Ctrl+C
// (SIGINT), SIGTERM and SIGHUP (a desktop logout or a closed terminal).

#include "PluginProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <csignal>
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

        PrismetStandaloneApp()
        {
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

        const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            window = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                properties.getUserSettings(), false);

            // The framework mutes the input by default against feedback; the output
            // here is silent, so the input can always be analysed.
            window->getPluginHolder()->getMuteInputValue().setValue (false);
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

        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
        const NimbrelAudioProcessor* savedProcessor = nullptr;
        int savedRevision = -1;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new PrismetStandaloneApp(); }

#endif
