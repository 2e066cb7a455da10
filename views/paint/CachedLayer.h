#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    A picture that changes only with its size (a pane's background, grids, scales,
    labels, frames, logos): painted once into an image at the target's physical pixel
    scale, then copied onto every repaint.

    The layer repaints when the area's size or the context's scale changed, or after
    `invalidate`. An opaque layer is an RGB image and must cover its whole area; a
    transparent one starts clear and is composited. [message thread]
*/
class CachedLayer
{
public:
    explicit CachedLayer (bool opaqueLayer) noexcept : opaque (opaqueLayer) {}

    /** Draws the layer with its top-left at `area`'s, first calling
        `paintLayer (juce::Graphics&)` to redraw it (in coordinates relative to that
        corner) when it is out of date. Nothing for an empty area. */
    template <typename PaintFunction>
    void draw (juce::Graphics& g, juce::Rectangle<int> area, PaintFunction&& paintLayer)
    {
        if (area.isEmpty())
            return;

        if (drawDirectly)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area);
            g.setOrigin (area.getPosition());
            paintLayer (g);
            return;
        }

        update (g, area, paintLayer);
        blit (g, area);
    }

    /** For layout checks: while on, `draw` paints the layer straight onto the target,
        so that a recording graphics context sees every glyph it holds. Off by default.
        [message thread] */
    static void setDrawingDirectly (bool shouldDrawDirectly) noexcept { drawDirectly = shouldDrawDirectly; }
    static bool isDrawingDirectly() noexcept { return drawDirectly; }

    /** Brings the layer up to date for `area` on `g` as `draw` does, without drawing
        it, and returns its image (at the context's physical pixel scale). */
    template <typename PaintFunction>
    const juce::Image& update (juce::Graphics& g, juce::Rectangle<int> area, PaintFunction&& paintLayer)
    {
        if (! area.isEmpty() && needsPainting (g, area))
        {
            juce::Graphics layer (image);
            layer.addTransform (juce::AffineTransform::scale (scale));
            paintLayer (layer);
            ++paintCount;
        }

        return image;
    }

    /** The next `draw` repaints the layer (its content depends on something else that changed). */
    void invalidate() noexcept { image = {}; }

    /** How often the layer has been redrawn. */
    int getPaintCount() const noexcept { return paintCount; }

    /** Draws `image`, made at the target's physical pixel scale, over `area` (component
        pixels): copied as it is when it has the area's size, else scaled to it. Leaves
        `g`'s colour black. */
    static void drawOver (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area);

private:
    bool needsPainting (juce::Graphics& g, juce::Rectangle<int> area);
    void blit (juce::Graphics& g, juce::Rectangle<int> area) const;

    static inline bool drawDirectly = false;

    juce::Image image;
    float scale = 1.0f;
    int paintCount = 0;
    const bool opaque;
};
