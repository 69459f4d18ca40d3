#pragma once

#include <exception>
#include <string>

// The standard error box: the application title as caption, the message, an error icon.
void ShowErrorBox(const std::string& message);

// Runs a handler's work and shows what it throws in the standard error box, so that no
// exception has to travel through the toolkit's own frames.
template <typename TWork> void ReportingErrors(TWork&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    }
}
