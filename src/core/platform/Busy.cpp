/*
 * Counts nested busy sections; every BeginBusy tells the hook busy, and the hook hears not busy
 * only when the count returns to zero.
 */
#include "Busy.h"

#include <utility>

namespace {

int BusyDepth = 0;
std::function<void(bool)> BusyCursorHook;

void ShowBusy(bool busy) {
    if (BusyCursorHook)
        BusyCursorHook(busy);
}

} // namespace

void BeginBusy() {
    ++BusyDepth;
    ShowBusy(true);
}

void EndBusy() {
    // An unmatched EndBusy is ignored, so the depth never drops below zero.
    if (BusyDepth <= 0)
        return;
    if (--BusyDepth == 0)
        ShowBusy(false);
}

int BusyCount() {
    return BusyDepth;
}

void SetBusyCursorHook(std::function<void(bool busy)> hook) {
    BusyCursorHook = std::move(hook);
}
