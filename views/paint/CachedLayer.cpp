/*
 * Keeps one image in step with the target's physical pixel size and draws it back. needsPainting
 * allocates a new, empty image whenever the scale or pixel size differs, the caller's paint
 * function fills it, and blit hands it to drawOver.
 */
#include "CachedLayer.h"

#include "OpaqueImageType.h"

bool CachedLayer::needsPainting (juce::Graphics& g, juce::Rectangle<int> area)
{
    const float contextScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At a context scale of 2, a 100 x 40 area gets a 200 x 80 image. The floor of 1 keeps any
    // rounding down to zero allocatable.
    const int imageWidth = std::max (1, juce::roundToInt ((float) area.getWidth() * contextScale));
    const int imageHeight = std::max (1, juce::roundToInt ((float) area.getHeight() * contextScale));

    if (image.isValid() && contextScale == scale && image.getWidth() == imageWidth && image.getHeight() == imageHeight)
        return false;

    scale = contextScale;
    image = opaque ? OpaqueImageType::rgb (imageWidth, imageHeight, false)
                   : juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    return true;
}

void CachedLayer::blit (juce::Graphics& g, juce::Rectangle<int> area) const
{
    drawOver (g, image, area);
}

void CachedLayer::drawOver (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    g.setColour (juce::Colours::black);   // images are drawn with the current colour's opacity

    if (image.getWidth() == area.getWidth() && image.getHeight() == area.getHeight())
    {
        g.drawImageAt (image, area.getX(), area.getY());
        return;
    }

    // Sizes differ whenever the scale is not 1: a 200 x 80 image over a 100 x 40 area is scaled by
    // 0.5 each way, then moved to the area's corner.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) area.getWidth() / (float) image.getWidth(),
                                                                 (float) area.getHeight() / (float) image.getHeight())
                                       .translated ((float) area.getX(), (float) area.getY()));
}
