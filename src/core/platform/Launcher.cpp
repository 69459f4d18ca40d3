/*
 * Keeps the installed launcher in one pointer that it does not own; SetLauncher swaps it, and
 * Launcher refuses to run without one.
 */
#include "Launcher.h"

#include <stdexcept>

namespace {
TLauncher* CurrentLauncher = nullptr;
}

TLauncher& Launcher() {
    if (!CurrentLauncher)
        throw std::logic_error("No launcher is installed.");
    return *CurrentLauncher;
}

TLauncher* SetLauncher(TLauncher* launcher) {
    TLauncher* previous = CurrentLauncher;
    CurrentLauncher = launcher;
    return previous;
}

bool HasLauncher() {
    return CurrentLauncher != nullptr;
}
