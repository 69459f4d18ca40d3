#pragma once

#include "core/platform/Geometry.h"

// The widths that follow the main window: the name columns and the middle status panel take up
// every change of width, so the fixed columns and panels keep theirs.

// Name column of the source list.
int FileListNameWidth(int fileListClientWidth, int sizeColumnWidth, int formatColumnWidth);
// Name column of the progress list; it is measured on the source list, which fills the same
// area (the progress list may be hidden, and then it is not laid out).
int ProgressListNameWidth(int fileListClientWidth, int stateColumnWidth);
// Status panel 1, between the fixed panels 0 and 2.
int StatusPanel1Width(int statusBarClientWidth, int panel0Width, int panel2Width);

// The client size the window first opens with: the designed one, less as much height as a
// screen's usable area lacks to hold it under a title bar of titleBarAllowance (a small laptop
// screen at 150 % scaling). The width is kept: the tool bar needs it.
TSize OpeningClientSize(TSize designed, TSize area, int titleBarAllowance);

// The smallest client size that keeps the window's outer size (frame included) at least
// minOuter; frameExtra is what the frame adds to the client size, never taken below zero.
TSize MinimumClientSize(TSize minOuter, TSize frameExtra);
