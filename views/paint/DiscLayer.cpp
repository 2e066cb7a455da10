#include "DiscLayer.h"

#include "OpaqueImageType.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int maxStampDiameter = 16;
constexpr int subPixelSteps = 4;
}

bool DiscLayer::prepareImage (juce::Rectangle<int> newArea, juce::Image::PixelFormat format)
{
    newArea.setSize (std::max (newArea.getWidth(), 0), std::max (newArea.getHeight(), 0));
    const int width = std::max (newArea.getWidth(), 1), height = std::max (newArea.getHeight(), 1);
    const bool fresh = ! image.isValid() || image.getFormat() != format || image.getWidth() != width || image.getHeight() != height;

    if (fresh)
    {
        image = juce::Image (format, width, height, true, OpaqueImageType());
        touched = {};
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    pixels = data.data;
    lineStride = data.lineStride;
    pixelStride = data.pixelStride;
    area = newArea;
    discScratch.resize ((size_t) width);
    return fresh;
}

void DiscLayer::begin (juce::Rectangle<int> newArea)
{
    prepareImage (newArea, juce::Image::ARGB);
    opaque = false;

    for (int y = touched.getY(); y < touched.getBottom(); ++y)
        std::fill_n (reinterpret_cast<juce::PixelARGB*> (pixels + y * lineStride) + touched.getX(), touched.getWidth(), juce::PixelARGB (0, 0, 0, 0));

    touched = {};
}

void DiscLayer::begin (juce::Rectangle<int> newArea, const juce::Image& backdrop)
{
    prepareImage (newArea, juce::Image::RGB);
    opaque = true;
    touched = area.withZeroOrigin();

    const auto rowBytes = (size_t) (pixelStride * image.getWidth());

    if (backdrop.getFormat() != juce::Image::RGB || backdrop.getWidth() != image.getWidth() || backdrop.getHeight() != image.getHeight())
    {
        for (int y = 0; y < image.getHeight(); ++y)
            std::memset (pixels + y * lineStride, 0, rowBytes);

        return;
    }

    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);

    if (from.pixelStride == pixelStride)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            std::memcpy (pixels + y * lineStride, from.getLinePointer (y), rowBytes);

        return;
    }

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            reinterpret_cast<juce::PixelRGB*> (pixels + y * lineStride + x * pixelStride)->set (*reinterpret_cast<const juce::PixelRGB*> (from.getPixelPointer (x, y)));
}

void DiscLayer::discLevels (float x, float y, float radius, int left, int top, int right, int bottom, juce::uint16* levels) noexcept
{
    const auto coverageAt = [x, y, radius] (int px, int py)
    {
        const float dx = (float) px + 0.5f - x, dy = (float) py + 0.5f - y;
        return juce::jlimit (0.0f, 1.0f, radius + 0.5f - std::sqrt (dx * dx + dy * dy));
    };

    // Distance coverage overstates a small disc (one fully covered pixel for a disc of
    // a quarter of its area), so small discs are scaled to their true area.
    float scale = 1.0f;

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

    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px)
            *levels++ = (juce::uint16) (256.0f * scale * coverageAt (px, py) + 0.5f);
}

template <typename PixelType>
void DiscLayer::blendLevels (int left, int top, int width, int height, const juce::uint16* levels, int levelStride,
                             juce::PixelARGB source) noexcept
{
    for (int py = 0; py < height; ++py, levels += levelStride)
    {
        auto* row = pixels + (top + py) * lineStride + left * pixelStride;

        for (int px = 0; px < width; ++px)
            if (const auto level = levels[px]; level > 0)
                reinterpret_cast<PixelType*> (row + px * pixelStride)->blend (source, level);
    }
}

void DiscLayer::blendBox (int left, int top, int right, int bottom, const juce::uint16* levels, int levelStride, juce::Colour colour) noexcept
{
    // The box as given, clipped to the image.
    const int clippedLeft = std::max (left, 0), clippedTop = std::max (top, 0);
    const int clippedRight = std::min (right, area.getWidth()), clippedBottom = std::min (bottom, area.getHeight());

    if (clippedLeft >= clippedRight || clippedTop >= clippedBottom)
        return;

    levels += (clippedTop - top) * levelStride + (clippedLeft - left);
    const int width = clippedRight - clippedLeft, height = clippedBottom - clippedTop;

    if (opaque)
        blendLevels<juce::PixelRGB> (clippedLeft, clippedTop, width, height, levels, levelStride, colour.getPixelARGB());
    else
        blendLevels<juce::PixelARGB> (clippedLeft, clippedTop, width, height, levels, levelStride, colour.getPixelARGB());

    const juce::Rectangle<int> box (clippedLeft, clippedTop, width, height);
    touched = opaque ? touched : touched.isEmpty() ? box : touched.getUnion (box);
}

void DiscLayer::fillDisc (float centreX, float centreY, float diameterPx, juce::Colour colour) noexcept
{
    if (! (std::isfinite (centreX) && std::isfinite (centreY) && diameterPx > 0.0f && std::isfinite (diameterPx))
        || colour.getAlpha() == 0 || pixels == nullptr)
        return;

    const float radius = 0.5f * diameterPx;
    const float x = centreX - (float) area.getX(), y = centreY - (float) area.getY();

    if (std::abs (x) > 1.0e6f || std::abs (y) > 1.0e6f || diameterPx > 1.0e6f)
        return;

    // The disc's box, then the part of it inside the area.
    const int boxLeft = (int) std::floor (x - radius - 0.5f), boxTop = (int) std::floor (y - radius - 0.5f);
    const int boxRight = (int) std::ceil (x + radius + 0.5f) + 1, boxBottom = (int) std::ceil (y + radius + 0.5f) + 1;
    const int left = std::max (0, boxLeft), top = std::max (0, boxTop);
    const int right = std::min (area.getWidth(), boxRight), bottom = std::min (area.getHeight(), boxBottom);

    if (left >= right || top >= bottom)
        return;

    // Small discs whole (their coverages are scaled to their area, also where the area
    // cuts them off), larger ones a row at a time.
    if (radius < 2.0f)
    {
        juce::uint16 levels[8 * 8];
        jassert ((boxRight - boxLeft) * (boxBottom - boxTop) <= 64);
        discLevels (x, y, radius, boxLeft, boxTop, boxRight, boxBottom, levels);
        blendBox (boxLeft, boxTop, boxRight, boxBottom, levels, boxRight - boxLeft, colour);
        return;
    }

    for (int row = top; row < bottom; ++row)
    {
        discLevels (x, y, radius, left, row, right, row + 1, discScratch.data());
        blendBox (left, row, right, row + 1, discScratch.data(), right - left, colour);
    }
}

int DiscLayer::addStamp (float diameterPx)
{
    Stamp stamp;
    stamp.diameterPx = diameterPx;
    const float radius = 0.5f * juce::jlimit (0.0f, (float) maxStampDiameter, diameterPx);
    stamp.reach = (int) std::ceil (radius + 0.5f) + 1;
    const int side = 2 * stamp.reach + 1;
    stamp.levels.resize ((size_t) (subPixelSteps * subPixelSteps * side * side));

    for (int sy = 0; sy < subPixelSteps; ++sy)
        for (int sx = 0; sx < subPixelSteps; ++sx)
            discLevels ((float) stamp.reach + (float) sx / subPixelSteps, (float) stamp.reach + (float) sy / subPixelSteps, radius,
                        0, 0, side, side, stamp.levels.data() + (size_t) ((sy * subPixelSteps + sx) * side * side));

    stamps.push_back (std::move (stamp));
    return (int) stamps.size() - 1;
}

void DiscLayer::fillStamp (int index, float centreX, float centreY, juce::Colour colour) noexcept
{
    if (index < 0 || index >= (int) stamps.size())
        return;

    const auto& stamp = stamps[(size_t) index];

    if (stamp.diameterPx > (float) maxStampDiameter)
    {
        fillDisc (centreX, centreY, stamp.diameterPx, colour);
        return;
    }

    if (! (std::isfinite (centreX) && std::isfinite (centreY) && stamp.diameterPx > 0.0f) || colour.getAlpha() == 0 || pixels == nullptr)
        return;

    // The centre to the nearest quarter pixel: the pixel it falls in and the step within it.
    const float x = centreX - (float) area.getX(), y = centreY - (float) area.getY();

    if (std::abs (x) > 1.0e6f || std::abs (y) > 1.0e6f)
        return;

    const int qx = (int) std::floor (x * subPixelSteps + 0.5f), qy = (int) std::floor (y * subPixelSteps + 0.5f);
    const int px = qx >= 0 ? qx / subPixelSteps : -((-qx + subPixelSteps - 1) / subPixelSteps);
    const int py = qy >= 0 ? qy / subPixelSteps : -((-qy + subPixelSteps - 1) / subPixelSteps);
    const int sx = qx - px * subPixelSteps, sy = qy - py * subPixelSteps;
    const int side = 2 * stamp.reach + 1;

    blendBox (px - stamp.reach, py - stamp.reach, px + stamp.reach + 1, py + stamp.reach + 1,
              stamp.levels.data() + (size_t) ((sy * subPixelSteps + sx) * side * side), side, colour);
}

void DiscLayer::draw (juce::Graphics& g) const
{
    if (touched.isEmpty())
        return;

    g.setColour (juce::Colours::black);   // images are drawn with the current colour's opacity

    if (opaque)
    {
        g.drawImageAt (image, area.getX(), area.getY());
        return;
    }

    g.drawImage (image, area.getX() + touched.getX(), area.getY() + touched.getY(), touched.getWidth(), touched.getHeight(),
                 touched.getX(), touched.getY(), touched.getWidth(), touched.getHeight());
}
