#pragma once

#include "Geometry.h"

// Where an overlay panel goes over the main window: half the window's outer size less half the
// panel's, each halved with integer division (truncating toward zero) before subtracting.
TPoint OverlayOrigin(TSize windowOuter, TSize panel);

// Top-left corner that centres a window of the given size in an area (a screen's usable part).
TPoint CentredOrigin(TPoint areaOrigin, TSize area, TSize window);
