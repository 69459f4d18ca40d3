#pragma once

#include <thread>

// Loads the desktop's font configuration on a thread of its own while the application object
// connects to the display, so that the main window's first text layout finds it loaded instead
// of reading every configuration file itself. Joined when it goes; does nothing where the
// desktop's fonts are not configured through fontconfig.
class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

private:
    std::thread FThread;
};
