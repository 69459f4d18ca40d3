/*
 * Checks each screen in turn for one that holds the window's top strip, a grip of at most 100 by
 * 20 pixels and never larger than the window.
 */
#include "ScreenFit.h"

#include <algorithm>

namespace {

// What of the top edge must be on one screen: enough to grab the title bar.
constexpr int GripWidth = 100;
constexpr int GripHeight = 20;

} // namespace

bool IsReachableOnScreens(const TRect& window, const std::vector<TRect>& screens) {
    const int gripWidth = std::min(GripWidth, window.Size.Width);
    const int gripHeight = std::min(GripHeight, window.Size.Height);
    // A window without width or height has nothing to grab.
    if (gripWidth <= 0 || gripHeight <= 0)
        return false;
    const int top = window.Origin.Y;
    for (const TRect& screen : screens) {
        const int left = std::max(window.Origin.X, screen.Origin.X);
        const int right =
            std::min(window.Origin.X + window.Size.Width, screen.Origin.X + screen.Size.Width);
        const bool topInside =
            top >= screen.Origin.Y && top + gripHeight <= screen.Origin.Y + screen.Size.Height;
        // E.g. a window at x 1900, 800 wide, on a screen from 0 to 1920 overlaps by only 1920 -
        // 1900 = 20, less than the 100-pixel grip.
        if (topInside && right - left >= gripWidth)
            return true;
    }
    return false;
}
