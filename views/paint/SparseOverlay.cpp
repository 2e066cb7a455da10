#include "SparseOverlay.h"

#include <algorithm>

void SparseOverlay::setPicture (const juce::Image& newPicture)
{
    runs.clear();
    inkedPixels = 0;
    picture = newPicture.isValid() ? newPicture.convertedToFormat (juce::Image::ARGB) : juce::Image();

    if (! picture.isValid())
        return;

    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width;)
        {
            while (x < data.width && reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() == 0)
                ++x;

            const int start = x;

            while (x < data.width && reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0)
                ++x;

            if (x > start)
            {
                runs.push_back ({ y, start, x });
                inkedPixels += x - start;
            }
        }
    }
}

void SparseOverlay::blendOnto (juce::Image& target) const
{
    if (runs.empty() || ! target.isValid())
        return;

    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    jassert (to.pixelFormat == juce::Image::RGB);

    if (to.pixelFormat != juce::Image::RGB)
        return;

    for (const auto& run : runs)
    {
        if (run.y >= to.height)
            break;

        const auto* source = from.getPixelPointer (run.x0, run.y);
        auto* dest = to.getPixelPointer (run.x0, run.y);

        for (int x = run.x0; x < std::min (run.x1, to.width); ++x, source += from.pixelStride, dest += to.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (dest)->blend (*reinterpret_cast<const juce::PixelARGB*> (source));
    }
}
