#include "PaneScale.h"

#include <algorithm>
#include <cmath>

float PaneScale::fit (float uiScale, int paneWidth, int paneHeight, int designWidth, int designHeight) noexcept
{
    if (! std::isfinite (uiScale) || uiScale <= 1.0f || designWidth < 1 || designHeight < 1)
        return 1.0f;

    const float growth = std::min ((float) paneWidth / (float) designWidth, (float) paneHeight / (float) designHeight);
    return std::max (1.0f, std::min (uiScale, headroom * growth));
}

bool PaneScale::refit (float& paneScale, float uiScale, int paneWidth, int paneHeight, int designWidth, int designHeight) noexcept
{
    const float fitted = fit (uiScale, paneWidth, paneHeight, designWidth, designHeight);

    if (fitted == paneScale)
        return false;

    paneScale = fitted;
    return true;
}

int PaneScale::px (float scale, int k) noexcept
{
    return (int) std::lround ((float) k * scale);
}
