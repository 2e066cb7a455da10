#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The app's icon as the window manager shows it (_NET_WM_ICON on X11): the
    product logo in its tint on a rounded square of the strip colour, the same
    picture as the icons the package installs from 32 px up.

    [message thread] Uses the framework's image cache.
*/
struct AppIcon
{
    /** The size the window's icon is drawn at; window managers scale it. */
    static constexpr int windowIconSizePx = 64;

    /** The icon as a square ARGB image of `sizePx` (at least 1) pixels a side,
        transparent outside the rounded square. */
    static juce::Image create (int sizePx);
};
