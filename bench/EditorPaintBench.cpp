// Milliseconds per full repaint of the editor window with the software renderer,
// at the design size and the largest size, on a plain display and on one that draws
// at twice the size (a 2x desktop), with live audio in the panes; then the share of
// each pane.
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

    struct Size { int width, height; float displayScale; };

    for (const auto size : { Size { 600, 500, 1.0f }, Size { 1200, 900, 1.0f }, Size { 600, 500, 2.0f }, Size { 1200, 900, 2.0f } })
    {
        editor->setSize (size.width, size.height);
        nimbrel.getWaveformView()->refresh();
        nimbrel.getVectorScopeView()->refresh();
        nimbrel.getSpectrumView()->refresh();
        nimbrel.getLoudnessMeterView()->refresh();

        // The fastest of five batches, so that other work on the machine stays out of the
        // figure. withChildren false: the component's own paint() alone (the window's
        // frame, header and strip).
        const float displayScale = size.displayScale;
        const auto msPerPaint = [repaints, displayScale] (juce::Component& component, bool withChildren = true)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * displayScale),
                               juce::roundToInt ((float) component.getHeight() * displayScale), true, juce::SoftwareImageType());
            const int perBatch = std::max (1, repaints / 5);
            double fastest = 1.0e9;

            for (int batch = 0; batch < 5; ++batch)
            {
                const double start = bench::cpuSeconds();

                for (int i = 0; i < perBatch; ++i)
                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (displayScale));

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
        std::printf ("  %4d x %-4d at %.0fx  %7.3f ms per repaint (%5.1f %% of a 60 Hz frame)\n",
                     size.width, size.height, (double) displayScale, msPerRepaint, 100.0 * msPerRepaint / (1000.0 / 60.0));

        const std::pair<const char*, juce::Component*> panes[] = {
            { "waveform", nimbrel.getWaveformView() }, { "vectorscope", nimbrel.getVectorScopeView() },
            { "spectrum", nimbrel.getSpectrumView() }, { "loudness meter", nimbrel.getLoudnessMeterView() },
            { "timeline", nimbrel.getTimelineView() },
        };

        for (const auto& [name, pane] : panes)
            std::printf ("      %-15s %7.3f ms\n", name, msPerPaint (*pane));

        std::printf ("      %-15s %7.3f ms\n", "window frame", msPerPaint (*editor, false));
    }

    // The spectrum pane alone with each of its tools, the analyser fed a new 512-sample
    // block of changing programme before each paint (untimed), as in the live window.
    {
        std::printf ("spectrum pane per paint with each tool, programme changing between paints (mean of %d)\n", repaints);
        const auto material = bench::makeChangingProgramme (4.0);
        const auto references = [] (SpectrumComponent& pane)
        {
            for (int k = 0; k < 4; ++k)
            {
                std::vector<float> grid ((size_t) DisplayGrid::size);
                for (size_t i = 0; i < grid.size(); ++i)
                    grid[i] = -30.0f - 3.0f * (float) k - 4.5f * (float) i / DisplayGrid::pointsPerOctave + 2.0f * std::sin (0.05f * (float) (i * (size_t) (k + 1)));
                pane.setReference (std::move (grid), "reference " + juce::String (k + 1));
            }
        };

        using Lens = TranslationLens::Mode;
        struct Tools { const char* name; bool refs, delta, mask; Lens lens; bool cursors; };
        const Tools toolSets[] = { { "plain", false, false, false, Lens::off, false }, { "4 references + corridor", true, false, false, Lens::off, false },
                                   { "DELTA (tone match)", true, true, false, Lens::off, false }, { "MASK", false, false, true, Lens::off, false },
                                   { "LENS: PHONE", false, false, false, Lens::phone, false }, { "cursors + hover", false, false, false, Lens::off, true },
                                   { "all but DELTA", true, false, true, Lens::phone, true } };

        for (auto size : { juce::Point<int> (288, 176), juce::Point<int> (580, 320) })
        {
            std::printf ("  pane %d x %d (window %s)\n", size.x, size.y, size.x < 400 ? "600 x 500" : "1200 x 900");

            for (const auto& tools : toolSets)
            {
                SpectrumAnalyzer analyser;
                analyser.prepare (bench::sampleRate);
                SpectrumComponent pane (analyser);
                pane.setSize (size.x, size.y);
                pane.setUiScale (size.x < 400 ? EditorLayout::uiScaleFor (600, 500) : EditorLayout::uiScaleFor (1200, 900));
                int position = 0;
                const auto feed = [&]
                {
                    const int length = std::min (512, material.getNumSamples() - position);
                    juce::AudioBuffer<float> block (const_cast<float* const*> (material.getArrayOfReadPointers()), 2, position, length);
                    analyser.pushBlock (block);
                    position = (position + 512) % (material.getNumSamples() - 512);
                    pane.refresh();
                };

                for (int i = 0; i < 40; ++i)
                    feed();

                if (tools.refs)
                    references (pane);

                auto state = pane.getViewState();
                state.showDelta = tools.delta;
                state.showMask = tools.mask;
                state.lens = tools.lens;
                pane.setViewState (state);

                if (tools.cursors)
                {
                    MeasurementCursors cursors;
                    cursors.place (1000.0f);
                    cursors.place (2000.0f);
                    pane.setCursors (cursors);
                    pane.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 0.6f * (float) size.x, 60.0f },
                                                      {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &pane, &pane, juce::Time(), { 0.6f * (float) size.x, 60.0f },
                                                      juce::Time(), 0, false));
                }

                juce::Image image (juce::Image::RGB, size.x, size.y, true, juce::SoftwareImageType());
                double total = 0.0;

                for (int i = 0; i < repaints; ++i)
                {
                    feed();
                    const double start = bench::cpuSeconds();
                    juce::Graphics g (image);
                    pane.paintEntireComponent (g, true);
                    total += bench::cpuSeconds() - start;
                }

                std::printf ("      %-24s %7.3f ms\n", tools.name, 1000.0 * total / repaints);
            }
        }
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
