#pragma once

#include "core/platform/Dispatcher.h"
#include "core/process/ConsoleProcess.h"

#include <cstdint>
#include <string>
#include <vector>

enum TStatus { fsReading, fsDone };

// One metadata request: runs the metadata tool on one file and keeps what it printed. Lives for
// one showing of the file information window; the tool's end arrives through the dispatcher.
class TFileInfo {
public:
    TFileInfo(std::string fileName, std::string metaToolPath, TMainThreadDispatcher& dispatcher);

    // fsReading until the tool has ended and its lines are in InfoList.
    TStatus Status() const { return FStatus; }
    // The tool's console lines in the order printed; standard error is among them.
    const std::vector<std::string>& InfoList() const { return FInfoList; }
    // The tool's exit code, once it has ended.
    uint32_t ExitCode() const { return FExitCode; }

    // Starts the tool with the file as its one argument. Throws std::system_error when the
    // tool cannot be started.
    void Start();

private:
    void ProcessTerminate(uint32_t exitCode);

    TConsoleProcess FProcess;
    TStatus FStatus = fsReading;
    std::string FFileName;
    std::string FMetaToolPath;
    std::vector<std::string> FInfoList;
    uint32_t FExitCode = 0;
};
