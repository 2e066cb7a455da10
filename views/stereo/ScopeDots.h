#pragma once

#include "../paint/DiscLayer.h"

/** The stereo-image pane's dots for the current frame, with the two stamps each point
    is drawn with: a soft halo and the dot itself. [message thread] */
struct ScopeDots
{
    DiscLayer layer;
    const int glowStamp = layer.addStamp (5.0f);
    const int dotStamp = layer.addStamp (2.0f);
};
