#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Software images whose RGB pixels take four bytes (blue, green, red, one unused), the
    layout of an opaque window's own image on a 32-bit display. Drawing such a picture
    unscaled onto that window copies its rows as they are, where a three-byte picture
    is converted pixel by pixel.

    Pictures that are not RGB are made as the framework's software images. Pixel code
    must step by the bitmap's pixelStride, never by sizeof (juce::PixelRGB).
*/
class OpaqueImageType final : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height, bool clearImage) const override;
    int getTypeID() const override;

    /** An RGB picture of this type: width x height (each at least 1), cleared to black
        when `clear` is set. */
    static juce::Image rgb (int width, int height, bool clear = true);
};
