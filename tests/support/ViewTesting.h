#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <utility>

/** Helpers for painting components headlessly and inspecting the pixels. */
namespace viewtesting
{
    /** A mouse event at `position` (component coordinates) with the given modifiers. */
    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                          juce::ModifierKeys modifiers = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false);
    }

    /** Counts the repaints a component asks for (it must be visible; it need not be on
        screen), through a cached image that the component owns while the counter lives
        and that paints it as if uncached. */
    class RepaintCounter
    {
    public:
        explicit RepaintCounter (juce::Component& c) : component (c)
        {
            component.setVisible (true);
            component.setCachedComponentImage (new Counting (component, count, areas));
        }

        ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

        /** How many repaints were asked for since the last call, then starts over. */
        int take() noexcept { return std::exchange (count, 0); }

        /** The areas asked to be repainted since the last call, then starts over. */
        juce::RectangleList<int> takeAreas() { return std::exchange (areas, {}); }

    private:
        struct Counting : public juce::CachedComponentImage
        {
            Counting (juce::Component& c, int& n, juce::RectangleList<int>& a) : owner (c), repaints (n), areas (a) {}
            void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, true); }
            bool invalidateAll() override { ++repaints; areas.add (owner.getLocalBounds()); return true; }
            bool invalidate (const juce::Rectangle<int>& area) override { ++repaints; areas.add (area); return true; }
            void releaseResources() override {}

            juce::Component& owner;
            int& repaints;
            juce::RectangleList<int>& areas;
        };

        juce::Component& component;
        int count = 0;
        juce::RectangleList<int> areas;

        JUCE_DECLARE_NON_COPYABLE (RepaintCounter)
    };

    /** The component painted at scale 1. */
    inline juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    /** Writes `image` into the folder PRISMET_VIEW_IMAGES names, when it is set: a way to
        look at what a test painted. The file is named after the running test, `name` and
        a count, so that tests run side by side never write the same file. */
    inline void keepImage (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("PRISMET_VIEW_IMAGES", {});

        if (folder.isEmpty())
            return;

        static int counter = 0;
        juce::File (folder).createDirectory();
        juce::String test;

        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            test = juce::String (info->test_suite_name()).replaceCharacter ('/', '_') + "."
                 + juce::String (info->name()).replaceCharacter ('/', '_') + "-";

        const auto file = juce::File (folder).getChildFile (test + name + "-" + juce::String (++counter) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    /** Every channel of `a` within `tolerance` of `b`'s. */
    inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
            && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
            && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
            && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
    }

    /** `top` at its alpha over an opaque `bottom`, as the renderer blends it (within rounding). */
    inline juce::Colour over (juce::Colour bottom, juce::Colour top)
    {
        return bottom.overlaidWith (top);
    }

    /** The pixels of `area` (clipped to the image) that pass `test`. */
    inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
    {
        const auto clipped = area.getIntersection (image.getBounds());
        int count = 0;

        for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
            for (int x = clipped.getX(); x < clipped.getRight(); ++x)
                count += test (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    }

    inline int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
    {
        return countPixels (image, image.getBounds(), test);
    }
}
