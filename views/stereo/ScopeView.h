#pragma once

/** The stereo-image pane's picture. The values are the persisted "vectorView" codes; a
    restored code is kept as it is, and any code but 1 shows the M/S picture. */
enum class ScopeView : int
{
    midSide = 0,   ///< the M/S Lissajous density picture
    dome = 1       ///< the polar dome
};
