#include "FileInfo.h"

#include "core/util/ScopeGuard.h"

TFileInfo::TFileInfo(std::string fileName, std::string metaToolPath,
                     TMainThreadDispatcher& dispatcher)
    : FProcess(dispatcher), FFileName(std::move(fileName)), FMetaToolPath(std::move(metaToolPath)) {
    // The lines are read from the console output once the tool has ended.
    FProcess.OnTerminate = [this](uint32_t exitCode) { ProcessTerminate(exitCode); };
}

void TFileInfo::Start() {
    FProcess.SetApplicationName(FMetaToolPath);
    FProcess.SetArguments({FFileName});
    FProcess.Run();
}

// The lines and the exit code are kept as they are; the report (FileInfoRows.h) reads them.
void TFileInfo::ProcessTerminate(uint32_t exitCode) {
    FStatus = fsReading;
    FExitCode = exitCode;
    // The waiting window must be let go even if the lines cannot be kept.
    const TScopeGuard doneAtEnd([this] { FStatus = fsDone; });
    const std::vector<std::string>& output = FProcess.ConsoleOutput();
    FInfoList.insert(FInfoList.end(), output.begin(), output.end());
}
