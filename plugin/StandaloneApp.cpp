// The standalone application. It analyses the audio input from the first start and
// plays nothing: the processor silences its outputs when it runs standalone, so
// unmuting the input cannot feed the speakers back into the microphone.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#if JucePlugin_Build_Standalone

namespace
{
    class PrismetStandaloneApp : public juce::JUCEApplication
    {
    public:
        PrismetStandaloneApp()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.osxLibrarySubFolder = "Application Support";
           #if JUCE_LINUX || JUCE_BSD
            options.folderName = "~/.config";
           #endif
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
        }

        void shutdown() override
        {
            window = nullptr;
            properties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->getPluginHolder()->savePluginState();

            quit();
        }

    private:
        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new PrismetStandaloneApp(); }

#endif
