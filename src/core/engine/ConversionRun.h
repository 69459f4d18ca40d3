#pragma once

#include "BookResult.h"
#include "CommandRouter.h"
#include "ConversionPlanner.h"
#include "ConversionWorker.h"
#include "RunServices.h"
#include "RunSummary.h"
#include "TimeLeft.h"
#include "WorkFolder.h"
#include "core/platform/Dispatcher.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The logical processors of the machine, at least 1.
unsigned ProcessorCount();

// What the window shows of a run. Rows and logs arrive as the workers report them; progress
// and the run's end only while the run is open.
class TRunView {
public:
    virtual ~TRunView() = default;
    // Appends a progress row for command reading "Waiting"; returns its number.
    virtual int AddProgressRow(const TConverterCommand& command) = 0;
    virtual void SetProgressRowState(int row, TRowState state) = 0;
    virtual void SetProgressRowPercent(int row, int percent) = 0;
    // What the run did with the listed book source, whose progress row is row (-1: it has
    // none, being skipped); a later result of the same book replaces an earlier one.
    virtual void ShowResult(int row, const std::string& source, const TBookResult& result) = 0;
    virtual void AddToLog(int id, const std::string& msg) = 0;
    virtual void SaveToLog(int processId, const std::vector<std::string>& msgs,
                           const std::string& fileName) = 0;
    // The run has been opened with total commands.
    virtual void RunOpened(int total) = 0;
    // ended of total commands have ended: the bar, the counter, the caption, the dock.
    virtual void UpdateProgress(int ended, int total) = 0;
    // The run has been closed; its last program-log lines have been written.
    virtual void RunClosed() = 0;
    // A command of progress row row has converted or failed, after its row's state; a failed
    // one's error block has been saved before. Nothing by default: the window shows the rows.
    virtual void CommandEnded(int /*row*/, const TCommandOutcome& /*outcome*/) {}
};

// One conversion run from Start to its end: the 16 workers, the choices the user made at
// Start (later edits of the window do not reach a run), and the counts of made, ended and
// failed commands. Everything runs on the user-interface thread.
class TConversionRun : private TRunServices {
public:
    static constexpr int WorkerCount = 16;

    TConversionRun(TRunView& view, TMainThreadDispatcher& dispatcher);
    ~TConversionRun() override;
    TConversionRun(const TConversionRun&) = delete;
    TConversionRun& operator=(const TConversionRun&) = delete;

    // Where the whole console output of each failed conversion goes (the cache folder).
    void SetConsoleFolder(std::string folder) { FConsoleFolder = std::move(folder); }
    // Forgets the previous run and takes the choices of this one; sources are every path of
    // the source list, checked or not.
    void Begin(const TPlanOptions& choices, const std::vector<std::string>& sources);
    // Forgets the previous run and deals again, with its choices, the commands of it that did
    // not convert (failed, stopped or never started); Launch and Open follow as after Begin.
    void BeginRetry();
    // The planner of the run being made, for the window that walks its rows.
    TConversionPlanner& Planner() { return *FPlanner; }
    // Hands the commands to the workers, logs them, gives each its row (waiting), reports the
    // books the planner skipped and starts every worker that got some. A command that cannot be
    // started ends at once as failed and counts against the run.
    void Launch();
    // Opens the run: progress reaches the view from now on, starting with what has already
    // ended. False, and nothing opened, when the run has no command.
    bool Open();
    // The closing tick: closes the open run once every command has ended.
    void CheckEnd();
    // Ends every conversion of the open run and closes it.
    void Stop();
    // Ends every conversion, open run or not, without a word: the program is ending.
    void StopWorkers();

    // Conversions of later launches go through host while it can take them; null: never.
    void UseWarmHost(TCommandRouter* host) { FWarm = host; }

    bool IsOpen() const { return FOpen; }
    const TPlanOptions& Choices() const { return FChoices; }
    int CommandsMade() const { return FMade; }
    int CommandsEnded() const { return FEnded; }
    int CommandsFailed() const { return FFailed; }
    const TConversionWorker& Worker(int index) const;
    // What the last run came to; its conversions that ended converted.
    TRunCounts Counts() const;
    // The commands a retry would run: those of the closed run that did not convert, in the
    // order they were made; none while a run is open or after ForgetRetry.
    std::vector<TConverterCommand> RetryCommands() const;
    // The list the run came from has changed: what did not convert is no longer offered again,
    // also when the change comes while the run is still open.
    void ForgetRetry() {
        FRetryable = false;
        FListChanged = true;
    }
    // The time left of the open run at now; empty until it can be told.
    std::string TimeLeft() const;

private:
    int StartProgressRow(const TConverterCommand& command) override;
    void SetProgressRowPercent(int row, int percent) override;
    void CommandEnded(int row, const TCommandOutcome& outcome) override;
    std::string OutputFolder() const override;
    std::string NewConversionFolder() override;
    std::string ConsoleFolder() const override { return FConsoleFolder; }
    void AddToLog(int id, const std::string& msg) override;
    void SaveToLog(int processId, const std::vector<std::string>& msgs,
                   const std::string& fileName) override;
    void ChildEnded() override;
    TConverterCommand Routed(const TConverterCommand& command) override;
    std::optional<TConverterCommand> TakeOverCommand(int id) override;

    void LogCommands();
    // The commands the run made, in the order they were made.
    std::vector<TConverterCommand> MadeCommands() const;
    void AddRows();
    void ReportSkips();
    void ReportNotStarted();
    void Close(const std::string& reason);
    void RemoveWorkWhenIdle();

    TRunView& FView;
    std::array<std::unique_ptr<TConversionWorker>, WorkerCount> FProcesses;
    // Declared after the workers, so that it goes before them: their children are ended first.
    TWorkFolder FWork;
    std::unique_ptr<TConversionPlanner> FPlanner;
    TPlanOptions FChoices;
    TCommandRouter* FWarm = nullptr;
    std::string FConsoleFolder;
    int FMade = 0;
    int FEnded = 0;
    int FFailed = 0;
    int FConverted = 0;
    int FSkipped = 0;
    bool FStopped = false;
    bool FOpen = false;
    bool FRetryable = false;
    // The run has closed; its work folder goes once no worker has a child any more.
    bool FWorkEnded = false;
    // The source list has changed since Begin: the run closes with nothing to retry.
    bool FListChanged = false;
    // The arguments of the commands that converted: they name the source and output at once.
    std::set<std::vector<std::string>> FConvertedCommands;
    // The row of each command by its arguments, and the commands a worker has started.
    std::map<std::vector<std::string>, int> FRows;
    std::set<std::vector<std::string>> FStartedCommands;
    TTimeLeftEstimate FTimeLeft;
};
