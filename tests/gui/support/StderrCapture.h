#pragma once

#include <string>

// Sends the process's standard error into a temporary file until Text() is called.
class TStderrCapture {
public:
    TStderrCapture();
    ~TStderrCapture();
    TStderrCapture(const TStderrCapture&) = delete;
    TStderrCapture& operator=(const TStderrCapture&) = delete;

    // Ends the capture and returns what was written meanwhile.
    std::string Text();

private:
    void Restore();

    int FSavedFd = -1;
    std::string FPath;
    std::string FText;
};
