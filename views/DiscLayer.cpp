/*
 * Renders anti-aliased discs into a software ARGB image that is kept from frame to frame, and
 * composites only the rectangle that was drawn into. Call begin before anything else in each
 * frame. It reallocates the image when the size changes, clears the previous frame's touched
 * rectangle and caches the pixel pointer and stride. fillDisc blends into those cached pixels and
 * grows touched, which is area-relative. draw copies just the touched part onto a Graphics at the
 * area's offset.
 */
#include "DiscLayer.h"

#include <cmath>

void DiscLayer::begin (juce::Rectangle<int> newArea)
{
    // Negative sizes clamp to zero, but the image itself is kept at least 1x1, so an empty area
    // still has pixels to point at.
    newArea.setSize (std::max (newArea.getWidth(), 0), std::max (newArea.getHeight(), 0));

    if (! image.isValid() || image.getWidth() != std::max (newArea.getWidth(), 1) || image.getHeight() != std::max (newArea.getHeight(), 1))
    {
        image = juce::Image (juce::Image::ARGB, std::max (newArea.getWidth(), 1), std::max (newArea.getHeight(), 1), true,
                             juce::SoftwareImageType());
        // A new image starts cleared (the true argument), so nothing from the old touched
        // rectangle needs erasing.
        touched = {};
    }

    // pixels and lineStride are what fillDisc writes through until the next begin.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    pixels = data.data;
    lineStride = data.lineStride;

    // Only last frame's touched rectangle is cleared, not the whole image, so a frame with a few
    // small discs clears only a little.
    for (int y = touched.getY(); y < touched.getBottom(); ++y)
        std::fill_n (reinterpret_cast<juce::PixelARGB*> (pixels + y * lineStride) + touched.getX(), touched.getWidth(), juce::PixelARGB (0, 0, 0, 0));

    area = newArea;
    touched = {};
}

void DiscLayer::fillDisc (float centreX, float centreY, float diameterPx, juce::Colour colour) noexcept
{
    if (! (std::isfinite (centreX) && std::isfinite (centreY) && diameterPx > 0.0f && std::isfinite (diameterPx))
        || colour.getAlpha() == 0 || pixels == nullptr)
        return;

    const float radius = 0.5f * diameterPx;
    const float x = centreX - (float) area.getX(), y = centreY - (float) area.getY();
    // Bounds widen by half a pixel for the fringe; right and bottom are exclusive. For example, x
    // = 10 and diameter 3 give radius 1.5, left = floor(8.0) = 8 and right = ceil(12.0) + 1 = 13,
    // so columns 8 to 12 are visited.
    const int left = std::max (0, (int) std::floor (x - radius - 0.5f));
    const int top = std::max (0, (int) std::floor (y - radius - 0.5f));
    const int right = std::min (area.getWidth(), (int) std::ceil (x + radius + 0.5f) + 1);
    const int bottom = std::min (area.getHeight(), (int) std::ceil (y + radius + 0.5f) + 1);

    if (left >= right || top >= bottom)
        return;

    const auto coverageAt = [x, y, radius] (int px, int py)
    {
        const float dx = (float) px + 0.5f - x, dy = (float) py + 0.5f - y;
        // A pixel centre lying exactly on the radius gets 0.5, and one within radius - 0.5 of the
        // centre gets 1.
        return juce::jlimit (0.0f, 1.0f, radius + 0.5f - std::sqrt (dx * dx + dy * dy));
    };

    // Distance coverage overstates a small disc (one fully covered pixel for a disc of
    // a quarter of its area), so small discs are scaled to their true area.
    float scale = 1.0f;

    // With diameter 1 centred on a pixel centre, that pixel gets coverage 1 and its neighbours, at
    // distance 1 or more, get 0. The total of 1 exceeds pi * 0.25 ≈ 0.785, so scale becomes 0.785.
    if (radius < 2.0f)
    {
        float total = 0.0f;

        for (int py = top; py < bottom; ++py)
            for (int px = left; px < right; ++px)
                total += coverageAt (px, py);

        const float discArea = juce::MathConstants<float>::pi * radius * radius;

        if (total > discArea)
            scale = discArea / total;
    }

    const auto source = colour.getPixelARGB();

    for (int py = top; py < bottom; ++py)
    {
        auto* row = reinterpret_cast<juce::PixelARGB*> (pixels + py * lineStride);

        for (int px = left; px < right; ++px)
        {
            // Full coverage maps to 256, the blend's opaque level. The + 0.5 rounds, so coverage
            // below about 1/512 blends nothing.
            const auto level = (juce::uint32) (256.0f * scale * coverageAt (px, py) + 0.5f);

            if (level > 0)
                row[px].blend (source, level);
        }
    }

    // The whole visited box is recorded, even pixels left unblended, so the next begin clears all
    // of it.
    touched = touched.isEmpty() ? juce::Rectangle<int> (left, top, right - left, bottom - top)
                                : touched.getUnion ({ left, top, right - left, bottom - top });
}

void DiscLayer::draw (juce::Graphics& g) const
{
    // A frame with no discs draws nothing at all.
    if (touched.isEmpty())
        return;

    g.setColour (juce::Colours::black);   // images are drawn with the current colour's opacity
    // Source and destination rectangles have the same size, so nothing is scaled; touched is
    // area-relative and is offset by the area's origin.
    g.drawImage (image, area.getX() + touched.getX(), area.getY() + touched.getY(), touched.getWidth(), touched.getHeight(),
                 touched.getX(), touched.getY(), touched.getWidth(), touched.getHeight());
}
