#pragma once

#include <functional>

// Busy sections nest; the cursor shows busy from the first BeginBusy until the matching last
// EndBusy. The gui installs the hook that actually changes the cursor.
void BeginBusy();
void EndBusy();
int BusyCount();
void SetBusyCursorHook(std::function<void(bool busy)> hook);
