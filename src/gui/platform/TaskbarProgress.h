#pragma once

#include "core/platform/TaskbarProgressState.h"

#include <cstdint>

class QWidget;

// Progress on the program's taskbar button, shown by the docks that follow launcher entries on
// the session bus (see LauncherEntry.h and TaskbarProgressState.h for what each call shows).
// All calls on the user-interface thread, after the application object exists.

// Connects to the session bus; true when it is there. Without it the setters do nothing, and
// the program goes on without taskbar progress: there is nothing the user could do about it.
bool InitTaskbarProgress();

// window: the window whose button shows the progress. A program has one launcher entry on
// Linux, so only the call keeps it, for platforms with a button per window.
void SetTaskbarState(QWidget* window, TTaskbarState state);
void SetTaskbarValue(QWidget* window, std::uint64_t current, std::uint64_t maximum);
