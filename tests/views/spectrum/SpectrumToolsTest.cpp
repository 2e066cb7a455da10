#include "support/Signals.h"
#include "support/ViewTesting.h"
#include "views/spectrum/MaskingCalloutHold.h"
#include "views/spectrum/MaskingPainter.h"
#include "views/spectrum/MaskingRadar.h"
#include "views/spectrum/MeasurementCursors.h"
#include "views/spectrum/SpectrumComponent.h"
#include "views/spectrum/TranslationLens.h"

#include <gtest/gtest.h>

namespace
{
    using Band = SpectrumMeasurements::MaskBand;

    /** 24 bands at the Zwicker edges, all at `levelDb`, with the levels given overriding. */
    std::vector<Band> bands (float levelDb, std::initializer_list<std::pair<int, float>> levels = {})
    {
        std::vector<Band> result;
        const auto& edges = SpectrumMeasurements::barkEdgesHz;

        for (size_t i = 0; i + 1 < edges.size(); ++i)
        {
            Band b;
            b.lo = edges[i];
            b.hi = edges[i + 1];
            b.centre = std::sqrt (b.lo * b.hi);
            b.bark = 13.0 * std::atan (0.00076 * b.centre) + 3.5 * std::atan (std::pow (b.centre / 7500.0, 2.0));
            b.level = levelDb;
            result.push_back (b);
        }

        for (const auto& [index, level] : levels)
            result[(size_t) index].level = level;

        for (auto& b : result)
            b.power = b.level > -100.0f ? std::pow (10.0, b.level / 10.0) : 1.0e-10;

        return result;
    }

    /** The level band `masked` needs for a margin of exactly `margin` dB under the others. */
    float levelForMargin (const std::vector<Band>& all, int masked, float margin)
    {
        double total = 0.0;
        for (size_t j = 0; j < all.size(); ++j)
            if ((int) j != masked)
                total += all[j].power * std::pow (10.0, MaskingRadar::spreadingDb (all[(size_t) masked].bark - all[j].bark) / 10.0);
        return (float) (10.0 * std::log10 (total)) - 6.0f - margin;
    }
}

TEST (MaskingRadar, SpreadingFallsFasterDownwardThanUpward)
{
    // Towards 10 dB per Bark above a masker and 25 dB per Bark below it; at equal
    // distance the band above always receives more.
    EXPECT_NEAR (MaskingRadar::spreadingDb (0.0), 0.0, 0.01);
    EXPECT_NEAR (MaskingRadar::spreadingDb (4.0) - MaskingRadar::spreadingDb (5.0), 10.0, 0.5);
    EXPECT_NEAR (MaskingRadar::spreadingDb (-4.0) - MaskingRadar::spreadingDb (-5.0), 25.0, 1.0);

    for (const double d : { 0.5, 1.0, 2.0, 3.0 })
        EXPECT_GT (MaskingRadar::spreadingDb (d), MaskingRadar::spreadingDb (-d)) << d;

    // The masker named is the band contributing most: a loud 1 kHz band over a quiet
    // band just above it.
    const auto regions = MaskingRadar::findRegions (bands (-100.0f, { { 9, -10.0f }, { 10, -60.0f } }));
    ASSERT_EQ (regions.size(), 1u);
    EXPECT_EQ (regions[0].lo, 1270.0f);
    EXPECT_NEAR (regions[0].maskerCentre, std::sqrt (1080.0f * 1270.0f), 0.01f);
}

TEST (MaskingRadar, GatesTiesLabelsAndShading)
{
    // Quieter than -70 dB: never reported, though it masks others.
    auto quiet = bands (-100.0f, { { 9, -10.0f }, { 11, -75.0f } });
    EXPECT_TRUE (MaskingRadar::findRegions (quiet).empty());

    // The 4 dB boundary: exactly 4.0 dB is not reported, just above is.
    auto layout = bands (-100.0f, { { 9, -10.0f } });
    const float atGate = levelForMargin (layout, 10, 4.0f);
    layout[10].level = atGate + 0.001f;
    layout[10].power = std::pow (10.0, layout[10].level / 10.0);
    EXPECT_TRUE (MaskingRadar::findRegions (layout).empty());
    layout[10].level = atGate - 0.01f;
    layout[10].power = std::pow (10.0, layout[10].level / 10.0);
    ASSERT_EQ (MaskingRadar::findRegions (layout).size(), 1u);

    // Two regions with the same margin: the lower one is named.
    const std::vector<MaskingRadar::Region> tied { { 300, 400, 346, -50, 8, 250 }, { 920, 1080, 996.8f, -50, 8, 1171 } };
    EXPECT_EQ (MaskingRadar::worst (tied), &tied[0]);
    EXPECT_EQ (MaskingRadar::callout (tied[1]), "MASK (beta): 996Hz buried 8.0dB by 1.2kHz");
    auto precise = tied[1];
    precise.margin = 31.9121f;
    EXPECT_EQ (MaskingRadar::callout (precise), "MASK (beta): 996Hz buried 31.9dB by 1.2kHz");
    EXPECT_EQ (MaskingRadar::label (std::sqrt (920.0f * 1080.0f)), "996Hz");
    EXPECT_EQ (MaskingRadar::label (std::sqrt (1080.0f * 1270.0f)), "1.2kHz");

    // Shading: about a sixth just above the gate, 0.55 from 13.2 dB.
    EXPECT_EQ (MaskingRadar::shadingAlpha (4.01f), 43);
    EXPECT_EQ (MaskingRadar::shadingAlpha (13.2f), 140);
    EXPECT_EQ (MaskingRadar::shadingAlpha (30.0f), 140);
}

// The callout names a pair (masked band, masker) for at least two seconds while the
// pair lasts, then gives way only to a band 3 dB worse; when the pair is gone it
// names what is masked now at once, so that it never names an unshaded band nor says
// "no significant masking" over a shaded one.
TEST (MaskingRadar, CalloutHoldsItsPairLongEnoughToReadWhileItLasts)
{
    using R = MaskingRadar::Region;
    // Bands 1 (100 Hz), 8 (996 Hz) and 18 (4.8 kHz), each masked by the band below it or,
    // for band 8, also by band 9.
    const auto region = [] (int band, float margin, int masker, std::uint32_t maskers)
    {
        const auto& edges = SpectrumMeasurements::barkEdgesHz;
        const auto centre = [&] (int b) { return std::sqrt (edges[(size_t) b] * edges[(size_t) b + 1]); };
        return R { edges[(size_t) band], edges[(size_t) band + 1], centre (band), -40.0f, margin, centre (masker), band, masker, maskers };
    };
    const auto low = [&] (float margin) { return region (1, margin, 0, 1u << 0); };
    const auto mid = [&] (float margin) { return region (8, margin, 7, (1u << 7) | (1u << 9)); };
    const auto midByUpper = [&] (float margin) { return region (8, margin, 9, 1u << 9); };
    const auto high = [&] (float margin) { return region (18, margin, 17, 1u << 17); };

    struct Step { juce::int64 ms; std::vector<R> regions; int namedBand, namedMasker; };   // -1: none
    const Step steps[] = {
        { 0,    { low (6), mid (6) },         1, 0 },    // the first frame is named as it is
        { 500,  { low (6), mid (12) },        1, 0 },    // mid far worse: held, two seconds are not up
        { 1999, { low (6), mid (12) },        1, 0 },
        { 2000, { low (6), mid (8.9f) },      1, 0 },    // up, but mid not 3 dB worse: held
        { 2100, { low (6), mid (9.5f) },      8, 7 },    // 3 dB worse after two seconds: mid and its masker
        { 2600, { low (6), mid (7) },         8, 7 },    // low is worse now, but mid's pair is young
        { 3000, { low (6), midByUpper (7) },  8, 9 },    // its masker no longer masks it: the pair is gone at once
        { 3100, { low (9), mid (7) },         8, 9 },    // band 9 still masks it: that pair is held
        { 3200, { low (9), high (8) },        1, 0 },    // mid gone: the worst of the moment at once
        { 3300, {},                          -1, -1 },   // nothing masked: none at once
        { 3400, { high (5) },                18, 17 },   // masking again: named at once
    };

    MaskingCalloutHold hold;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.ms);
        const auto named = hold.update (step.regions, step.ms);
        EXPECT_EQ (named.has_value() ? named->band : -1, step.namedBand);
        EXPECT_EQ (named.has_value() ? named->masker : -1, step.namedMasker);

        // The named region carries the figures of this frame's region for its band.
        for (const auto& r : step.regions)
            if (named.has_value() && r.band == named->band)
                EXPECT_EQ (named->margin, r.margin);
    }

    hold.reset();
    EXPECT_EQ (hold.update ({ mid (6) }, 5000)->band, 8);
    EXPECT_FALSE (hold.update ({}, 5100).has_value());
}

// From band levels to the picture: whatever the spectrum, the callout's text, the
// outlined (most deeply named) red shade and the bar over the masker all refer to the
// same pair, the masked band is shaded, and the masker could mask it on its own: it is
// louder and its spread reaches the masked band's level.
TEST (MaskingRadar, CalloutShadingAndMaskerNameTheSamePair)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int, float>> levels;
        int maskedBand;   // -1: nothing may be reported
        int maskerBand;
    };
    const Case cases[] = {
        { "a loud band over a quiet one above it", { { 9, -10.0f }, { 10, -60.0f } }, 10, 9 },
        { "of the bands either side of a loud one, the one above is buried deeper", { { 5, -10.0f }, { 4, -40.0f }, { 6, -40.0f } }, 6, 5 },
        { "the deeper of two buried bands is named", { { 3, -10.0f }, { 4, -55.0f }, { 15, -12.0f }, { 16, -40.0f } }, 4, 3 },
        { "a quiet band far above a loud one: no masker reaches it", { { 2, -10.0f }, { 20, -60.0f } }, -1, -1 },
        { "neither of two bands 10 dB apart is buried", { { 9, -30.0f }, { 10, -20.0f } }, -1, -1 },
    };

    const std::vector<float> noLens;
    SpectrumPlot plot;
    plot.update (600, 500, 4.5f, noLens);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto all = bands (-100.0f, c.levels);
        const auto regions = MaskingRadar::findRegions (all);
        MaskingCalloutHold hold;
        const auto named = hold.update (regions, 0);

        if (c.maskedBand < 0)
        {
            EXPECT_FALSE (named.has_value());
            EXPECT_TRUE (regions.empty());
            continue;
        }

        ASSERT_TRUE (named.has_value());
        EXPECT_EQ (named->band, c.maskedBand);
        EXPECT_EQ (named->masker, c.maskerBand);

        // The masker could do it alone.
        const auto& masked = all[(size_t) named->band];
        const auto& masker = all[(size_t) named->masker];
        EXPECT_GT (masker.level, masked.level);
        EXPECT_TRUE (MaskingRadar::couldMask (masker.level, masked.level, masked.bark - masker.bark));

        // The text names the pair; the outlined shade is the masked band's; the bar spans the masker's band.
        EXPECT_EQ (MaskingRadar::callout (*named), "MASK (beta): " + MaskingRadar::label (masked.centre) + " buried "
                                                       + juce::String ((double) named->margin, 1) + "dB by " + MaskingRadar::label (masker.centre));
        const auto marks = MaskingPainter::marksFor (plot, regions, named);
        ASSERT_EQ (marks.shades.size(), regions.size());
        EXPECT_EQ (marks.named.getX(), plot.frequencyToX (masked.lo));
        EXPECT_EQ (marks.named.getRight(), plot.frequencyToX (masked.hi));
        EXPECT_TRUE (std::any_of (marks.shades.begin(), marks.shades.end(), [&] (const auto& shade) { return shade.first == marks.named; }));
        EXPECT_EQ (marks.masker.getX(), plot.frequencyToX (masker.lo));
        EXPECT_EQ (marks.masker.getRight(), plot.frequencyToX (masker.hi));
        EXPECT_EQ (marks.masker.getHeight(), MaskingPainter::maskerBarPx);

        // And so it is painted: red over the masked band, the callout's colour on the bar.
        juce::Image image (juce::Image::RGB, 600, 500, true);
        {
            juce::Graphics g (image);
            TextStamps texts;
            MaskingPainter::paint (g, plot, regions, named, {}, texts);
        }
        const auto inside = image.getPixelAt ((int) marks.named.getCentreX(), 250);
        EXPECT_GT (inside.getRed(), inside.getBlue() + 0x20);
        EXPECT_EQ (image.getPixelAt ((int) marks.masker.getCentreX(), SpectrumPlot::top + 1), juce::Colour (MaskingPainter::calloutArgb));
    }
}

TEST (TranslationLens, ModesCurvesAndShading)
{
    // Five clicks come back to OFF; a restored 7 is OFF and goes to CAR next.
    using Mode = TranslationLens::Mode;
    auto mode = Mode::off;
    const char* names[] = { "PHONE", "BUDS", "CAR", "CLUB", "OFF" };
    for (const auto* name : names)
    {
        mode = TranslationLens::next (mode);
        EXPECT_EQ (TranslationLens::name (mode), name);
    }
    EXPECT_TRUE (TranslationLens::curveFor (mode).empty());
    EXPECT_EQ (TranslationLens::name ((Mode) 7), "OFF");
    EXPECT_TRUE (TranslationLens::curveFor ((Mode) 7).empty());
    EXPECT_EQ (TranslationLens::next ((Mode) 7), Mode::car);
    EXPECT_EQ (TranslationLens::next ((Mode) -1), Mode::off);

    // PHONE: about -42 dB at 100 Hz, shaded from 20 Hz to about 386 Hz and from about 18.2 kHz up.
    const auto phone = TranslationLens::curveFor (Mode::phone);
    ASSERT_EQ (phone.size(), 480u);
    const int at100 = (int) std::round (48.0 * std::log2 (100.0 / 20.0));
    EXPECT_NEAR (phone[(size_t) at100], -50.0f + 10.0f * (float) (std::log (100.0 / 20.0) / std::log (150.0 / 20.0)), 0.2f);
    const auto runs = TranslationLens::shadedRuns (phone);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].first, 0);
    EXPECT_EQ (runs[0].last, 205);
    EXPECT_EQ (runs[1].first, 472);
    EXPECT_EQ (runs[1].last, 479);

    // CAR lifts 50-100 Hz by 4 dB and shades nothing; neither does CLUB (exactly -12 at 20 Hz).
    const auto car = TranslationLens::curveFor (Mode::car);
    EXPECT_NEAR (car[(size_t) std::round (48.0 * std::log2 (70.0 / 20.0))], 4.0f, 0.01f);
    EXPECT_TRUE (TranslationLens::shadedRuns (car).empty());
    EXPECT_TRUE (TranslationLens::shadedRuns (TranslationLens::curveFor (Mode::club)).empty());
    EXPECT_EQ (TranslationLens::curveFor (Mode::club)[0], -12.0f);
    // Above 20 kHz: the 20 kHz gain.
    EXPECT_EQ (phone[479], -14.0f);
}

TEST (MeasurementCursors, PlacementAndReadout)
{
    MeasurementCursors cursors;
    cursors.place (1000.0f);
    EXPECT_TRUE (cursors.a.active);
    EXPECT_FALSE (cursors.b.active);
    cursors.place (2000.0f);
    EXPECT_TRUE (cursors.bothActive());
    EXPECT_EQ (MeasurementCursors::readout (cursors.a.freqHz, -20.0f, cursors.b.freqHz, -26.0f),
               juce::String (juce::CharPointer_UTF8 ("\xce\x94" "1.00kHz  (1.00 oct)   \xce\x94" "-6.0dB")));
    cursors.place (440.0f);
    EXPECT_EQ (cursors.a.freqHz, 440.0f);
    EXPECT_FALSE (cursors.b.active);
    EXPECT_EQ (cursors.b.freqHz, 0.0f);

    // B below A: negative octaves, positive difference.
    EXPECT_EQ (MeasurementCursors::readout (880.0f, 0.0f, 220.0f, 3.0f),
               juce::String (juce::CharPointer_UTF8 ("\xce\x94" "660Hz  (-2.00 oct)   \xce\x94" "3.0dB")));
    EXPECT_EQ (MeasurementCursors::label ("A", 1250.0f), "A 1.25kHz");
    EXPECT_EQ (MeasurementCursors::label ("B", 440.7f), "B 440Hz");
}

TEST (MeasurementCursors, GrabMoveAndRemove)
{
    using W = MeasurementCursors::Which;
    MeasurementCursors cursors;
    EXPECT_EQ (cursors.grab (100.0f, 100.0f, 100.0f, 4.0f), W::none);   // none placed
    cursors.place (1000.0f);
    cursors.place (2000.0f);

    struct Case { float x, xA, xB; W grabbed; };
    const Case cases[] = {
        { 100.0f, 98.0f, 200.0f, W::a },    // within 4 px of A
        { 104.5f, 100.0f, 200.0f, W::none },
        { 150.0f, 148.0f, 151.0f, W::b },   // both near: the nearer
        { 150.0f, 150.0f, 150.0f, W::b },   // on each other: the one placed last
    };

    for (const auto& c : cases)
        EXPECT_EQ (cursors.grab (c.x, c.xA, c.xB, 4.0f), c.grabbed) << c.x;

    cursors.move (W::a, 500.0f);
    EXPECT_EQ (cursors.a.freqHz, 500.0f);

    // Removing A keeps B's frequency as the new A; the next placement is B again.
    cursors.remove (W::a);
    EXPECT_TRUE (cursors.a.active);
    EXPECT_EQ (cursors.a.freqHz, 2000.0f);
    EXPECT_FALSE (cursors.b.active);
    cursors.place (300.0f);
    EXPECT_EQ (cursors.b.freqHz, 300.0f);

    cursors.remove (W::b);
    cursors.move (W::b, 100.0f);   // not placed: stays removed
    EXPECT_FALSE (cursors.b.active);
}

TEST (SpectrumTools, CursorsAreDraggedAndRemoved)
{
    SpectrumAnalyzer analyser;
    analyser.prepare (48000.0);
    SpectrumComponent pane (analyser);
    pane.setSize (288, 176);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto at = [&] (float freqHz, juce::ModifierKeys mods = {}) { return viewtesting::mouseEventAt (pane, { pane.plot().frequencyToX (freqHz), 80.0f }, mods); };

    EXPECT_FALSE (pane.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));   // nothing to remove: left to the host

    // The long help text shows over the header, not over the plot where the hover readout is.
    EXPECT_EQ (pane.getTooltip(), SpectrumComponent::tooltipText);
    pane.mouseMove (at (1000.0f));
    EXPECT_TRUE (pane.getTooltip().isEmpty());
    pane.mouseExit (at (1000.0f));
    EXPECT_EQ (pane.getTooltip(), SpectrumComponent::tooltipText);
    pane.mouseDown (at (1000.0f, shift));
    pane.mouseDown (at (2000.0f, shift));

    // Dragging A's line moves A and leaves the averaging alone; past the plot it stops at its edge.
    const int averaging = analyser.averagingMode.load();
    pane.mouseDown (at (1000.0f));
    pane.mouseDrag (at (500.0f));
    pane.mouseUp (at (500.0f));
    EXPECT_EQ (analyser.averagingMode.load(), averaging);
    EXPECT_NEAR (pane.getCursors().a.freqHz, 500.0f, 10.0f);
    pane.mouseDown (at (500.0f));
    pane.mouseDrag (viewtesting::mouseEventAt (pane, { -40.0f, 80.0f }));
    pane.mouseUp (at (20.0f));
    EXPECT_FLOAT_EQ (pane.getCursors().a.freqHz, 20.0f);

    // A drag that did not start on a line moves nothing (and the click cycles the averaging as before).
    pane.mouseDown (at (5000.0f));
    pane.mouseDrag (at (8000.0f));
    pane.mouseUp (at (8000.0f));
    EXPECT_NE (analyser.averagingMode.load(), averaging);
    EXPECT_FLOAT_EQ (pane.getCursors().a.freqHz, 20.0f);
    EXPECT_NEAR (pane.getCursors().b.freqHz, 2000.0f, 1.0f);

    // A double-click on B removes B; Escape removes what is left.
    pane.mouseDoubleClick (at (2000.0f));
    EXPECT_TRUE (pane.getCursors().a.active);
    EXPECT_FALSE (pane.getCursors().b.active);
    EXPECT_TRUE (pane.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (pane.getCursors().a.active);
}

TEST (SpectrumTools, PaneLensCursorsAndMask)
{
    SpectrumAnalyzer analyser;
    analyser.prepare (48000.0);
    SpectrumComponent pane (analyser);
    pane.setSize (288, 176);
    signals::feed (signals::sine (48000.0, 1.0, -6.0, 2, 100.0), 512, [&] (const juce::AudioBuffer<float>& b) { analyser.pushBlock (b); },
                   [] (int, int) {});
    pane.refresh();

    // LENS cycles with its text; the hover readout stays unlensed.
    const float unlensed = pane.dbAtFrequency (100.0f);
    pane.getToolbar().getButton (SpectrumToolbar::lensButton).onClick();
    EXPECT_EQ (pane.getToolbar().getButton (SpectrumToolbar::lensButton).getButtonText(), "LENS: PHONE");
    EXPECT_EQ (pane.getLensCurve().size(), 480u);
    EXPECT_EQ (pane.dbAtFrequency (100.0f), unlensed);
    // The shaded low end: darker than the same place without the lens.
    const auto withLens = viewtesting::snapshot (pane);
    for (int i = 0; i < 4; ++i)
        pane.getToolbar().getButton (SpectrumToolbar::lensButton).onClick();
    EXPECT_EQ (pane.getToolbar().getButton (SpectrumToolbar::lensButton).getButtonText(), "LENS: OFF");
    EXPECT_TRUE (pane.getLensCurve().empty());
    const auto withoutLens = viewtesting::snapshot (pane);
    EXPECT_LT (withLens.getPixelAt (40, 60).getBrightness(), withoutLens.getPixelAt (40, 60).getBrightness());

    // Shift+click left of the plot gives 20 Hz, right of it 20 kHz; a plain click moves no cursor.
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    pane.mouseDown (viewtesting::mouseEventAt (pane, { 5.0f, 80.0f }, shift));
    pane.mouseDown (viewtesting::mouseEventAt (pane, { 287.0f, 80.0f }, shift));
    EXPECT_FLOAT_EQ (pane.getCursors().a.freqHz, 20.0f);
    EXPECT_NEAR (pane.getCursors().b.freqHz, 20000.0f, 0.5f);
    pane.mouseDown (viewtesting::mouseEventAt (pane, { 150.0f, 80.0f }));
    EXPECT_FLOAT_EQ (pane.getCursors().a.freqHz, 20.0f);

    // In the tone-match view the dots sit at the live level, not on the difference curve.
    MeasurementCursors one;
    one.place (2000.0f);
    pane.setCursors (one);
    pane.setReference (std::vector<float> (480, -100.0f), "LOW");
    pane.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (true, juce::sendNotificationSync);
    const auto image = viewtesting::snapshot (pane);
    const int x = (int) pane.plot().frequencyToX (2000.0f);
    const int y = (int) (2.0f + (0.0f - pane.dbAtFrequency (2000.0f)) / 100.0f * (float) pane.getPlotArea().getHeight());
    viewtesting::keepImage (image, "spectrum-cursor-tone-match");
    const auto white = [] (juce::Colour c) { return c.getRed() > 0xF0 && c.getGreen() > 0xF0 && c.getBlue() > 0xF0; };
    EXPECT_GE (viewtesting::countPixels (image, { x - 3, y - 3, 7, 7 }, white), 12) << x << ", " << y;

    // MASK: the band just above the loud 100 Hz tone is buried; it is shaded red and named.
    pane.getToolbar().getButton (SpectrumToolbar::deltaButton).setToggleState (false, juce::sendNotificationSync);
    pane.getToolbar().getButton (SpectrumToolbar::maskButton).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (pane.getViewState().showMask);
    const auto masked = viewtesting::snapshot (pane);
    viewtesting::keepImage (masked, "spectrum-tools");
    const auto regions = MaskingRadar::findRegions (pane.computeBarkBands());
    ASSERT_FALSE (regions.empty());
    const int shadeX = (int) pane.plot().frequencyToX (std::sqrt (regions[0].lo * regions[0].hi));
    EXPECT_GT (masked.getPixelAt (shadeX, 100).getRed(), masked.getPixelAt (shadeX, 100).getBlue() + 0x30);
}
