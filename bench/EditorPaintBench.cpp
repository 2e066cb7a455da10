// Milliseconds per full repaint of the editor window with the software renderer,
// at the design size and the largest size, with live audio in the panes; then the
// share of each pane.
//
// Usage: prismet_bench_editor_paint [repaints]

#include "BenchProgramme.h"
#include "plugin/PluginEditor.h"

#include <algorithm>
#include <cmath>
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

    std::printf ("full repaint, software renderer, fastest of 5 batches of %d repaints\n", std::max (1, repaints / 5));

    for (auto size : { juce::Point<int> (600, 500), juce::Point<int> (1200, 900) })
    {
        editor->setSize (size.x, size.y);
        nimbrel.getWaveformView()->refresh();
        nimbrel.getVectorScopeView()->timerCallback();
        nimbrel.getSpectrumView()->timerCallback();
        nimbrel.getLoudnessMeterView()->timerCallback();

        // The fastest of five batches, so that other work on the machine stays out of the
        // figure. withChildren false: the component's own paint() alone (the window's
        // frame, header and strip).
        const auto msPerPaint = [repaints] (juce::Component& component, bool withChildren = true)
        {
            juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
            const int perBatch = std::max (1, repaints / 5);
            double fastest = 1.0e9;

            for (int batch = 0; batch < 5; ++batch)
            {
                const double start = bench::cpuSeconds();

                for (int i = 0; i < perBatch; ++i)
                {
                    juce::Graphics g (image);

                    if (withChildren)
                        component.paintEntireComponent (g, true);
                    else
                        component.paint (g);
                }

                fastest = std::min (fastest, (bench::cpuSeconds() - start) / perBatch);
            }

            return 1000.0 * fastest;
        };

        const double msPerRepaint = msPerPaint (*editor);
        std::printf ("  %4d x %-4d  %7.3f ms per repaint (%5.1f %% of a 60 Hz frame)\n",
                     size.x, size.y, msPerRepaint, 100.0 * msPerRepaint / (1000.0 / 60.0));

        const std::pair<const char*, juce::Component*> panes[] = {
            { "waveform", nimbrel.getWaveformView() }, { "vectorscope", nimbrel.getVectorScopeView() },
            { "spectrum", nimbrel.getSpectrumView() }, { "loudness meter", nimbrel.getLoudnessMeterView() },
            { "timeline", nimbrel.getTimelineView() },
        };

        for (const auto& [name, pane] : panes)
            std::printf ("      %-15s %7.3f ms\n", name, msPerPaint (*pane));

        std::printf ("      %-15s %7.3f ms\n", "window frame", msPerPaint (*editor, false));
    }

    // The waveform's work per 60 Hz tick at WIN 10 s: the samples of one tick (800 at
    // 48 kHz) arrive and the pane follows them, against the same tick when the pane
    // has to rescan the whole window (as after a resize).
    {
        editor->setSize (600, 500);
        auto& ring = processor.waveformBuffer;
        auto& waveform = *nimbrel.getWaveformView();
        ring.setTimeWindow (10.0f);

        juce::AudioBuffer<float> tick (2, 800);
        for (int i = 0; i < tick.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                tick.setSample (ch, i, 0.5f * std::sin (0.13f * (float) i));

        for (int i = 0; i < 600; ++i)
        {
            ring.pushBlock (tick);
            waveform.refresh();
        }

        const auto usPerTick = [&] (bool rescan)
        {
            const int ticks = 2000;
            const double start = bench::cpuSeconds();

            for (int i = 0; i < ticks; ++i)
            {
                ring.pushBlock (tick);

                if (rescan)
                    waveform.setSize (waveform.getWidth() + ((i & 1) != 0 ? 1 : -1), waveform.getHeight());

                waveform.refresh();
            }

            return 1.0e6 * (bench::cpuSeconds() - start) / ticks;
        };

        const double incremental = usPerTick (false), rescanning = usPerTick (true);
        std::printf ("waveform tick at WIN 10 s, 800 new samples, %d px: %.1f us following the ring, "
                     "%.1f us rescanning the window (%.0f x)\n",
                     waveform.getWidth(), incremental, rescanning, rescanning / std::max (incremental, 1.0e-3));
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
    return 0;
}
