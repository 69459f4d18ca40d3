/*
 * Centring by halving; a window larger than its area gets an origin before the area's own.
 */
#include "Centring.h"

TPoint OverlayOrigin(TSize windowOuter, TSize panel) {
    return {windowOuter.Width / 2 - panel.Width / 2, windowOuter.Height / 2 - panel.Height / 2};
}

TPoint CentredOrigin(TPoint areaOrigin, TSize area, TSize window) {
    return {areaOrigin.X + (area.Width - window.Width) / 2,
            areaOrigin.Y + (area.Height - window.Height) / 2};
}
