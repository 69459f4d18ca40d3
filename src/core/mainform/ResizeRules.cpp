/*
 * Each stretching width is the client width less the fixed parts and a margin, while the window
 * sizes are held at zero or more.
 */
#include "ResizeRules.h"

#include <algorithm>

int FileListNameWidth(int fileListClientWidth, int sizeColumnWidth, int formatColumnWidth) {
    // E.g. a 600-pixel list with fixed columns of 80 and 100 leaves 600 - 80 - 100 - 20 = 400 for
    // the name.
    return fileListClientWidth - sizeColumnWidth - formatColumnWidth - 20;
}

int ProgressListNameWidth(int fileListClientWidth, int stateColumnWidth) {
    return fileListClientWidth - stateColumnWidth - 20;
}

int StatusPanel1Width(int statusBarClientWidth, int panel0Width, int panel2Width) {
    return statusBarClientWidth - panel2Width - panel0Width - 80;
}

TSize OpeningClientSize(TSize designed, TSize area, int titleBarAllowance) {
    // A negative allowance counts as none; designed height 900 on an area of 768 with allowance 40
    // gives room 728, so the height becomes 728.
    const int room = area.Height - std::max(0, titleBarAllowance);
    return {designed.Width, std::max(0, std::min(designed.Height, room))};
}

TSize MinimumClientSize(TSize minOuter, TSize frameExtra) {
    return {std::max(0, minOuter.Width - std::max(0, frameExtra.Width)),
            std::max(0, minOuter.Height - std::max(0, frameExtra.Height))};
}
