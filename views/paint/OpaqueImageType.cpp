#include "OpaqueImageType.h"

#include <cstring>

namespace
{
class PaddedRgbPixelData final : public juce::ImagePixelData
{
public:
    PaddedRgbPixelData (int w, int h, bool clearImage)
        : ImagePixelData (juce::Image::RGB, w, h), lineStride (4 * std::max (1, w))
    {
        pixels.allocate ((size_t) lineStride * (size_t) std::max (1, h), clearImage);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t) x * 4 + (size_t) y * (size_t) lineStride;
        bitmap.data = pixels + offset;
        bitmap.size = (size_t) height * (size_t) lineStride - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 4;

        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new PaddedRgbPixelData (width, height, false);
        std::memcpy (copy->pixels, pixels, (size_t) lineStride * (size_t) height);
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<OpaqueImageType>(); }

private:
    juce::HeapBlock<juce::uint8> pixels;
    const int lineStride;
};
}

juce::ImagePixelData::Ptr OpaqueImageType::create (juce::Image::PixelFormat format, int width, int height, bool clearImage) const
{
    if (format != juce::Image::RGB)
        return juce::SoftwareImageType().create (format, width, height, clearImage);

    return *new PaddedRgbPixelData (width, height, clearImage);
}

int OpaqueImageType::getTypeID() const
{
    return 0x4f504151;   // distinct from the framework's types, so conversions make a copy of their own
}

juce::Image OpaqueImageType::rgb (int width, int height, bool clear)
{
    return juce::Image (juce::Image::RGB, std::max (width, 1), std::max (height, 1), clear, OpaqueImageType());
}
