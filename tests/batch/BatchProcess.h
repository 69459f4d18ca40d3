#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// What a finished run of the batch command left: its exit status and both outputs.
struct TBatchResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The batch command as a child process: program, then arguments; standard input from stdinFile
// when given. Environment: the test's own, with HOME set to home.
class TBatchProcess {
public:
    TBatchProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& home, const std::string& stdinFile = {});
    ~TBatchProcess();
    TBatchProcess(const TBatchProcess&) = delete;
    TBatchProcess& operator=(const TBatchProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // Waits for the end (the outputs go to files, so the child never blocks on them).
    TBatchResult Wait();

private:
    pid_t FPid = -1;
    std::filesystem::path FOut;
    std::filesystem::path FErr;
};

// Runs the command to its end.
TBatchResult RunBatch(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& home, const std::string& stdinFile = {});

// The program folder of a test: a copy of the batch command with the real Presets and a
// converter script of the test's own (Calibre/ebook-convert), which gets the source and the
// output path as the real one does. Returns the copied program's path.
std::string FakeProgramFolder(const std::filesystem::path& folder,
                              const std::string& converterScript);

// Reads a whole file; empty when it cannot.
std::string ReadAll(const std::filesystem::path& path);
// Whether the process still exists (a zombie counts as gone).
bool ProcessAlive(pid_t pid);
