#pragma once

#include "Geometry.h"

#include <vector>

struct TRect {
    TPoint Origin;
    TSize Size;
};

// Whether a window placed at rect can still be grabbed on one of the screens (their usable
// areas): a screen must hold a good piece of the window's top edge, where its title bar is. A
// screen that has gone since, or a smaller one, would leave it out of reach.
bool IsReachableOnScreens(const TRect& window, const std::vector<TRect>& screens);
