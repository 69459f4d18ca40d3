#pragma once

#include "ConverterCommand.h"
#include "core/diagnostics/LogKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A row of the run panel: every command of the run has one from the start, waiting until a
// worker starts it; those still waiting when the run is stopped were not started.
enum TRowState { rsConverting, rsDone, rsError, rsStopped, rsWaiting, rsNotStarted };

// How a command of the run ended. A source the planner makes no command for (same format,
// output exists) is skipped: the run reports it from the planner's list, with no row.
enum TOutcomeKind { ocConverted, ocFailed, ocStopped, ocSkipped };

// The one report of a command that has ended; the run derives its row's state, its counts, the
// retry list and the progress from it.
struct TCommandOutcome {
    const TConverterCommand& Command;
    TOutcomeKind Kind;
    // Why it failed: the last non-blank line its converter printed, or why it could not run.
    std::string Reason;
    // The converter's exit code; nothing when it never ran or was stopped.
    std::optional<std::uint32_t> ExitCode;
};

// What a conversion worker needs of the window that shows the run.
class TRunServices {
public:
    virtual ~TRunServices() = default;
    // The worker starts command: its progress row reads "Converting"; returns the row's number.
    virtual int StartProgressRow(const TConverterCommand& command) = 0;
    // The latest percent the converter of a converting row printed.
    virtual void SetProgressRowPercent(int row, int percent) = 0;
    // The command of progress row row has ended, once: converted, failed (its error block is
    // in the error log already), or stopped by the user.
    virtual void CommandEnded(int row, const TCommandOutcome& outcome) = 0;
    // The output folder of the run.
    virtual std::string OutputFolder() const = 0;
    // A new, empty folder inside the output folder where one conversion writes until it has
    // succeeded; throws std::system_error when it cannot be made.
    virtual std::string NewConversionFolder() = 0;
    // Where the whole console output of each failed conversion is kept.
    virtual std::string ConsoleFolder() const = 0;
    // Appends msg to the log that id names, one of TLogKind.
    virtual void AddToLog(int id, const std::string& msg) = 0;
    virtual void SaveToLog(int processId, const std::vector<std::string>& msgs,
                           const std::string& fileName) = 0;
    // What a worker starts for command: the same conversion, perhaps by another way.
    virtual TConverterCommand Routed(const TConverterCommand& command) = 0;
    // A command still queued at another worker, for worker id whose queue has run out: the
    // last one of the worker with the most left. Nothing when no worker has one queued.
    virtual std::optional<TConverterCommand> TakeOverCommand(int id) = 0;
    // A child of the worker has ended and its end has been dealt with (the worker may have
    // started its next one). Nothing by default.
    virtual void ChildEnded() {}
};
