/*
 * Keeps the installed dialogs in one pointer that it does not own; SetDialogs swaps it, and
 * Dialogs refuses to run without one.
 */
#include "Dialogs.h"

#include <stdexcept>

namespace {
TDialogs* CurrentDialogs = nullptr;
}

TDialogs& Dialogs() {
    if (!CurrentDialogs)
        throw std::logic_error("No dialogs are installed.");
    return *CurrentDialogs;
}

TDialogs* SetDialogs(TDialogs* dialogs) {
    TDialogs* previous = CurrentDialogs;
    CurrentDialogs = dialogs;
    return previous;
}

bool HasDialogs() {
    return CurrentDialogs != nullptr;
}
