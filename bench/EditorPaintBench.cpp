// Milliseconds per full repaint of the editor window with the software renderer,
// at the design size and the largest size, with live audio in the panes.
//
// Usage: prismet_bench_editor_paint [repaints]

#include "BenchProgramme.h"
#include "plugin/PluginEditor.h"

#include <cstdio>

int main (int argc, char** argv)
{
    const int repaints = argc > 1 ? std::atoi (argv[1]) : 200;
    const juce::ScopedJuceInitialiser_GUI framework;

    NimbrelAudioProcessor processor;
    processor.prepareToPlay (bench::sampleRate, 512);
    juce::MidiBuffer midi;
    const auto programme = bench::makeProgramme (3.0);
    bench::forEachBlock (programme, 512, [&] (auto& block)
    {
        juce::AudioBuffer<float> copy (block);
        processor.processBlock (copy, midi);
    });

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& nimbrel = dynamic_cast<NimbrelAudioProcessorEditor&> (*editor);

    std::printf ("full repaint, software renderer, %d repaints each\n", repaints);

    for (auto size : { juce::Point<int> (600, 500), juce::Point<int> (1200, 900) })
    {
        editor->setSize (size.x, size.y);
        if (auto* waveform = nimbrel.getWaveformView())
            waveform->refresh();

        juce::Image image (juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
        const double start = bench::cpuSeconds();

        for (int i = 0; i < repaints; ++i)
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }

        const double msPerRepaint = 1000.0 * (bench::cpuSeconds() - start) / repaints;
        std::printf ("  %4d x %-4d  %7.3f ms per repaint (%5.1f %% of a 60 Hz frame)\n",
                     size.x, size.y, msPerRepaint, 100.0 * msPerRepaint / (1000.0 / 60.0));
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    return 0;
}
