#pragma once

#include "BatchLogs.h"
#include "core/engine/ConversionRun.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

struct TReportStyle {
    bool Quiet = false;
    bool Json = false;
    // The plan goes to standard output, everything else to standard error.
    bool DryRun = false;
};

// What the batch command shows of a run: on a terminal one status line, otherwise one line per
// ended book; with --json one object per ended book on standard output (the human lines then go
// to standard error). The logs go to their files.
class TBatchReport : public TRunView {
public:
    TBatchReport(TBatchLogs& logs, TReportStyle style);

    // The human stream: standard output, or standard error under --json and --dry-run.
    std::FILE* Human() const { return FHuman; }
    // Prints a line for the user (nothing under --quiet), above the status line.
    void Say(const std::string& line);
    // Redraws the status line with the time left (terminal only).
    void Tick(const std::string& timeLeft);
    // Removes the status line before the last words.
    void EndStatus();
    int Failed() const { return FFailed; }
    // The conversion of row took seconds, as another machine measured it.
    void RowTook(int row, double seconds);

    int AddProgressRow(const TConverterCommand& command) override;
    void SetProgressRowState(int row, TRowState state) override;
    void SetProgressRowPercent(int, int) override {}
    // The program log already names every skipped book and why.
    void ShowResult(int, const std::string&, const TBookResult&) override {}
    void AddToLog(int id, const std::string& msg) override;
    void SaveToLog(int processId, const std::vector<std::string>& msgs,
                   const std::string& fileName) override;
    void RunOpened(int total) override;
    void UpdateProgress(int ended, int total) override;
    void RunClosed() override {}
    void CommandEnded(int row, const TCommandOutcome& outcome) override;

private:
    void DrawStatus();

    TBatchLogs& FLogs;
    TReportStyle FStyle;
    std::FILE* FHuman;
    // The human stream is a terminal: one status line that rewrites itself.
    bool FStatusLine;
    std::map<int, std::chrono::steady_clock::time_point> FStarted;
    int FRows = 0;
    int FEnded = 0;
    int FTotal = 0;
    int FFailed = 0;
    std::string FTimeLeft;
    std::string FLastErrorFile;
    bool FStatusShown = false;
};
