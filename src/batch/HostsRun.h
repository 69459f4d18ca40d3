#pragma once

#include "BatchLoop.h"
#include "BatchReport.h"
#include "core/engine/ConversionRun.h"
#include "core/engine/ConverterCommand.h"
#include "core/engine/WorkFolder.h"
#include "core/process/ConsoleProcess.h"

#include <memory>
#include <string>
#include <vector>

// A run on other machines: the planned commands go to GNU parallel, which sends each source to
// a login of the hosts file (its sshlogin list) with rsync, runs the remote ebook-convert in a
// work folder of its own there, brings the output and the converter's console output back into
// this run's work folder and removes the remote folder. Each ended job, read from parallel's job
// log, is placed and reported by the rules of a local run: the output moved into place, a
// failure's error block with the console output and the exit code. A job that fails is tried
// on another login (a machine that cannot be reached, or lacks ebook-convert, loses its books
// to the others); each such machine is named once.
class THostsRun {
public:
    THostsRun(TBatchLoop& loop, TBatchReport& view, std::string hostsFile, std::string logFolder);
    ~THostsRun();
    THostsRun(const THostsRun&) = delete;
    THostsRun& operator=(const THostsRun&) = delete;

    // Starts parallel with the commands; outputFolder is the run's, where the work folder goes.
    // Throws std::runtime_error when parallel cannot be started.
    void Start(const std::vector<TConverterCommand>& commands, const std::string& outputFolder);
    // Reads the job log for ended jobs; true while parallel runs or jobs remain unreported.
    bool Running();
    // Ends parallel, which ends the remote conversions; the books not ended count as stopped.
    void Stop();
    // What did not convert, for the failed list; and the counts.
    std::vector<std::string> NotConverted() const;
    TRunCounts Counts() const { return {FConverted, static_cast<int>(FJobs.size()), FFailed}; }

private:
    struct TJob {
        TConverterCommand Command;
        std::string WorkFile;
        std::string ConsoleFile;
        int Row = -1;
        bool Ended = false;
        bool Converted = false;
    };
    // Names once each login that cannot be reached or has no ebook-convert; parallel's retries
    // then take its books to the others.
    void CheckLogins(const std::string& parallel);
    void ReadJobLog();
    void JobEnded(TJob& job, const std::string& host, double seconds, int exitCode, int signal);
    void ParallelSaid(const std::string& line);

    TBatchLoop& FLoop;
    TBatchReport& FView;
    std::string FHostsFile;
    std::string FLogFolder;
    std::string FJobLog;
    std::size_t FJobLogRead = 0;
    TWorkFolder FWork;
    std::string FWorkFolder;
    std::vector<TJob> FJobs;
    std::unique_ptr<TConsoleProcess> FParallel;
    bool FParallelEnded = false;
    bool FStopped = false;
    int FEnded = 0;
    int FConverted = 0;
    int FFailed = 0;
};
