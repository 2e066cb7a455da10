// The whole window painted headlessly at every size the user can choose and at 2x
// display scaling, with each combination of the spectrum's tools on, checked as a
// reader would: every text clear of every other, none cut short, none under a
// control that did not draw it.

#include "plugin/PluginEditor.h"
#include "support/LayoutRecorder.h"
#include "support/OpenEditor.h"
#include "support/ViewTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>

namespace
{
    constexpr double sampleRate = 48000.0;

    struct Tools
    {
        const char* name;
        bool freeze = false, references = false, delta = false, mask = false;
        TranslationLens::Mode lens = TranslationLens::Mode::off;
        bool cursors = false, hover = false;
    };

    struct Size
    {
        int width, height;
        float scale;
    };

    /** Two seconds of a mix-like signal: pink-ish noise, two tones and a kick every 250 ms. */
    void play (NimbrelAudioProcessor& processor)
    {
        constexpr int blockSize = 512;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (3);
        float low = 0.0f;
        int n = 0;

        for (int b = 0; b < (int) (2.0 * sampleRate) / blockSize; ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++n)
            {
                const double t = n / sampleRate;
                low += 0.05f * (random.nextFloat() * 2.0f - 1.0f - low);
                const float kick = (n % 12000) < 2400 ? 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 55.0 * t) : 0.0f;
                const float tones = 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t)
                                  + 0.05f * (float) std::sin (juce::MathConstants<double>::twoPi * 3150.0 * t);
                block.setSample (0, i, 0.5f * low + 0.02f * (random.nextFloat() - 0.5f) + kick + tones);
                block.setSample (1, i, 0.45f * low + 0.02f * (random.nextFloat() - 0.5f) + kick + 0.9f * tones);
            }

            processor.processBlock (block, midi);
        }
    }

    /** A reference curve: the display grid of a gently sloping mix. */
    std::vector<float> referenceGrid (float offsetDb)
    {
        std::vector<float> grid ((size_t) DisplayGrid::size);

        for (size_t i = 0; i < grid.size(); ++i)
            grid[i] = -30.0f + offsetDb - 4.5f * (float) i / DisplayGrid::pointsPerOctave;

        return grid;
    }

    void switchOn (NimbrelAudioProcessorEditor& editor, const Tools& tools)
    {
        auto& spectrum = *editor.getSpectrumView();

        if (tools.references)
        {
            const char* names[] = { "SNAPSHOT", "Reference master 2024.wav", "Club mix final.flac", "Radio edit" };

            for (int k = 0; k < 4; ++k)
                spectrum.setReference (referenceGrid (-3.0f * (float) k), names[k]);

        }

        auto view = spectrum.getViewState();
        view.showDelta = tools.delta;
        view.showMask = tools.mask;
        view.lens = tools.lens;
        spectrum.setViewState (view);

        if (tools.cursors)
        {
            const auto plot = spectrum.getPlotArea();
            const auto shift = juce::ModifierKeys::shiftModifier;
            spectrum.mouseDown (viewtesting::mouseEventAt (spectrum, { spectrum.plot().frequencyToX (1000.0f), (float) plot.getCentreY() }, shift));
            spectrum.mouseDown (viewtesting::mouseEventAt (spectrum, { spectrum.plot().frequencyToX (2000.0f), (float) plot.getCentreY() }, shift));
        }

        if (tools.hover)
        {
            const auto plot = spectrum.getPlotArea();
            spectrum.mouseMove (viewtesting::mouseEventAt (spectrum, { (float) plot.getX() + 0.6f * (float) plot.getWidth(),
                                                                       (float) plot.getY() + 0.3f * (float) plot.getHeight() }));
        }

        // As a click does, at once (triggerClick would wait for a message loop).
        if (tools.freeze)
            editor.getButton (EditorLayout::freeze).setToggleState (true, juce::sendNotificationSync);
    }

    void tick (NimbrelAudioProcessorEditor& editor)
    {
        // Twelve frames of a 60 Hz display: two health steps.
        static double frameMs = 0.0;

        for (int i = 0; i < 12; ++i)
            editor.onDisplayFrame (frameMs += 1000.0 / 60.0);

        editor.getSpectrumView()->refresh();
        editor.getVectorScopeView()->refresh();
        editor.getLoudnessMeterView()->refresh();
    }
}

namespace
{
    /** The problems still open, one per line as "TOOLS SIZE problem" with positions
        left out: each must still occur (remove the line once it is mended), and none
        outside it may. */
    std::set<std::string> knownProblems()
    {
        std::set<std::string> known;
        std::ifstream file (std::string (PRISMET_TEST_SOURCE_DIR) + "/plugin/known-layout-problems.txt");

        for (std::string line; std::getline (file, line);)
            if (! line.empty() && line[0] != '#')
                known.insert (line);

        return known;
    }

    std::string withoutPositions (const juce::String& problem)
    {
        static const std::regex rectangle (" (at )?-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+");
        return std::regex_replace (problem.toStdString(), rectangle, "");
    }
}

class EditorReadability : public ::testing::TestWithParam<Tools>
{
};

TEST_P (EditorReadability, EveryTextIsClearAndWholeAtEverySize)
{
    const auto& tools = GetParam();
    TextStamps::setDrawingDirectly (true);
    CachedLayer::setDrawingDirectly (true);
    const auto known = knownProblems();
    std::set<std::string> found;

    for (const Size size : { Size { 400, 300, 1.0f }, Size { 600, 500, 1.0f }, Size { 800, 600, 1.0f }, Size { 1200, 900, 1.0f },
                             Size { 600, 500, 2.0f } })
    {
        const auto where = juce::String (size.width) + "x" + juce::String (size.height) + "@" + juce::String (size.scale, 0) + "x";
        SCOPED_TRACE (where.toStdString());

        NimbrelAudioProcessor processor;
        processor.prepareToPlay (sampleRate, 512);
        OpenEditor open (processor);
        auto& editor = open.editor;
        editor.setSize (size.width, size.height);

        play (processor);
        tick (editor);
        switchOn (editor, tools);
        tick (editor);

        // Buttons buffered to images would hide their texts from the recorder.
        std::function<void (juce::Component&)> drawDirectly = [&drawDirectly] (juce::Component& component)
        {
            component.setBufferedToImage (false);

            for (auto* child : component.getChildren())
                drawDirectly (*child);
        };
        drawDirectly (editor);

        LayoutRecorder* recorder = nullptr;
        std::unique_ptr<LayoutRecorder> owner;
        const auto image = LayoutRecorder::paint (editor, size.scale, recorder, owner);
        viewtesting::keepImage (image, juce::String ("layout-") + tools.name + "-" + where);

        EXPECT_GT (recorder->getTexts().size(), 20u);

        for (const auto& problem : recorder->findProblems (editor, size.scale))
        {
            const auto key = std::string (tools.name) + " " + where.toStdString() + " " + withoutPositions (problem);
            found.insert (key);

            if (known.count (key) == 0)
                ADD_FAILURE() << problem << "\n  as a line of known-layout-problems.txt: " << key;
        }
    }

    TextStamps::setDrawingDirectly (false);
    CachedLayer::setDrawingDirectly (false);

    for (const auto& line : known)
        if (line.rfind (std::string (tools.name) + " ", 0) == 0 && found.count (line) == 0)
            ADD_FAILURE() << "mended, remove from known-layout-problems.txt: " << line;
}

INSTANTIATE_TEST_SUITE_P (ToolCombinations, EditorReadability,
    ::testing::Values (Tools { "plain" },
                       Tools { "frozen", true },
                       Tools { "references", false, true, false, true, TranslationLens::Mode::off, true, true },
                       Tools { "delta", false, true, true, true, TranslationLens::Mode::car, true, false },
                       Tools { "phone", false, false, false, true, TranslationLens::Mode::phone, true, false },
                       Tools { "buds", false, true, false, false, TranslationLens::Mode::buds, false, true },
                       Tools { "car", false, false, false, true, TranslationLens::Mode::car, true, false },
                       Tools { "club", true, true, false, true, TranslationLens::Mode::club, true, true }),
    [] (const ::testing::TestParamInfo<Tools>& param) { return std::string (param.param.name); });

TEST (EditorReadability, TheSmallestSpectrumKeepsItsPlotForTheCurvesAndOneHeaderLine)
{
    TextStamps::setDrawingDirectly (true);
    CachedLayer::setDrawingDirectly (true);

    NimbrelAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    OpenEditor open (processor);
    auto& editor = open.editor;
    editor.setSize (400, 300);
    play (processor);
    tick (editor);
    switchOn (editor, Tools { "every tool but the pointer's", false, true, false, true, TranslationLens::Mode::club });
    tick (editor);

    auto& spectrum = *editor.getSpectrumView();
    ASSERT_TRUE (spectrum.getToolbar().isCompact());

    LayoutRecorder* recorder = nullptr;
    std::unique_ptr<LayoutRecorder> owner;
    const auto image = LayoutRecorder::paint (editor, 1.0f, recorder, owner);
    viewtesting::keepImage (image, "smallest-spectrum");
    TextStamps::setDrawingDirectly (false);
    CachedLayer::setDrawingDirectly (false);

    const auto plot = spectrum.getPlotArea() + spectrum.getPosition();
    const auto buttonRow = spectrum.getToolbar().getButton (SpectrumToolbar::refButton).getBounds() + spectrum.getPosition();
    int inPane = 0;

    for (const auto& text : recorder->getTexts())
    {
        inPane += spectrum.getBounds().toFloat().contains (text.ink.getCentre()) ? 1 : 0;

        if (plot.toFloat().contains (text.ink.getCentre()))
            EXPECT_LE (text.ink.getBottom(), (float) buttonRow.getBottom() + 0.5f) << text.characters << " over the plot at " << text.ink.toString();
    }

    EXPECT_GE (inPane, 3) << "the axes' labels";
}
