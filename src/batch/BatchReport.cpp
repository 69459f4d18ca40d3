/*
 * Implements the batch command's TRunView. The run calls RunOpened, AddProgressRow, SaveToLog,
 * CommandEnded and UpdateProgress, and this class turns those calls into log entries, JSON lines
 * and human lines. Row start times are kept in FStarted so that CommandEnded can report each
 * book's seconds. On a terminal a single status line is redrawn after each event; Say erases it
 * before printing a line and draws it again afterwards.
 */
#include "BatchReport.h"

#include "JsonText.h"
#include "core/diagnostics/LogLines.h"
#include "core/engine/ConverterCommand.h"

#include <cstdio>
#include <unistd.h>

// Under --json the objects own standard output, and under --dry-run the plan does, so human lines
// go to standard error; the status line is used only when that stream is a terminal and the run is
// not a dry run.
TBatchReport::TBatchReport(TBatchLogs& logs, TReportStyle style)
    : FLogs(logs), FStyle(style), FHuman(style.Json || style.DryRun ? stderr : stdout),
      FStatusLine(!style.DryRun && ::isatty(::fileno(FHuman)) != 0) {}

void TBatchReport::Say(const std::string& line) {
    if (FStyle.Quiet)
        return;
    // "\r\x1b[K" returns to the start of the line and erases it, so the printed line replaces the
    // status line instead of following it.
    if (FStatusShown)
        std::fputs("\r\x1b[K", FHuman);
    std::fwrite(line.data(), 1, line.size(), FHuman);
    std::fputc('\n', FHuman);
    if (FStatusShown)
        DrawStatus();
    std::fflush(FHuman);
}

void TBatchReport::Tick(const std::string& timeLeft) {
    FTimeLeft = timeLeft;
    if (FStatusLine && !FStyle.Quiet && FTotal > 0)
        DrawStatus();
}

void TBatchReport::EndStatus() {
    if (!FStatusShown)
        return;
    std::fputs("\r\x1b[K", FHuman);
    std::fflush(FHuman);
    FStatusShown = false;
}

// "3/12 books, 25%, 1 failed, About 2 min left"
void TBatchReport::DrawStatus() {
    // The percent uses integer division: 3 of 12 ended gives 300 / 12 = 25; with no total it is 0.
    std::string line = std::to_string(FEnded) + "/" + std::to_string(FTotal) + " books, " +
                       std::to_string(FTotal > 0 ? FEnded * 100 / FTotal : 0) + "%, " +
                       std::to_string(FFailed) + " failed";
    if (!FTimeLeft.empty())
        line += ", " + FTimeLeft;
    std::fputs(("\r\x1b[K" + line).c_str(), FHuman);
    std::fflush(FHuman);
    FStatusShown = true;
}

void TBatchReport::RowTook(int row, double seconds) {
    // Backdates the row's start by the remotely measured seconds, so CommandEnded's elapsed time
    // comes out as those seconds plus the short delay before it runs.
    FStarted[row] = std::chrono::steady_clock::now() -
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(seconds));
}

int TBatchReport::AddProgressRow(const TConverterCommand&) {
    // Every command gets its row at launch; its time counts from its start.
    FStarted[FRows] = std::chrono::steady_clock::now();
    // Rows are numbered 0, 1, 2 in the order they are added.
    return FRows++;
}

void TBatchReport::SetProgressRowState(int row, TRowState state) {
    // A row that starts converting after its launch restarts its clock at that moment.
    if (state == rsConverting)
        FStarted[row] = std::chrono::steady_clock::now();
}

void TBatchReport::AddToLog(int id, const std::string& msg) {
    if (IsLogKind(id))
        FLogs.Add(static_cast<TLogKind>(id), msg);
}

void TBatchReport::SaveToLog(int processId, const std::vector<std::string>& msgs,
                             const std::string& fileName) {
    // The error file is kept for the next CommandEnded, which attaches it to a failed book and
    // then clears it; SaveToLog must therefore come just before CommandEnded for the same book.
    FLastErrorFile = FLogs.AddErrorBlock(ErrorBlock(processId, fileName, msgs));
}

void TBatchReport::RunOpened(int total) {
    FTotal = total;
    Tick({});
}

void TBatchReport::UpdateProgress(int ended, int total) {
    FEnded = ended;
    FTotal = total;
}

void TBatchReport::CommandEnded(int row, const TCommandOutcome& outcome) {
    const bool converted = outcome.Kind == ocConverted;
    if (!converted)
        ++FFailed;
    const auto started = FStarted.find(row);
    const double seconds =
        started == FStarted.end()
            ? 0.0
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - started->second)
                  .count();
    const std::string source =
        outcome.Command.Arguments.empty() ? std::string() : outcome.Command.Arguments.front();
    const std::string output =
        outcome.Command.Arguments.size() < 2 ? std::string() : OutputOf(outcome.Command);
    const std::string errorFile = converted ? std::string() : FLastErrorFile;
    FLastErrorFile.clear();
    char secondsText[32];
    std::snprintf(secondsText, sizeof secondsText, "%.1f", seconds);
    if (FStyle.Json) {
        const std::string json =
            "{\"source\":" + JsonString(source) + ",\"output\":" + JsonString(output) +
            ",\"result\":\"" + (converted ? "converted" : "failed") +
            "\",\"exit_code\":" + (outcome.ExitCode ? std::to_string(*outcome.ExitCode) : "null") +
            ",\"seconds\":" + secondsText +
            ",\"error_block\":" + (errorFile.empty() ? "null" : JsonString(errorFile)) + "}\n";
        std::fwrite(json.data(), 1, json.size(), stdout);
        std::fflush(stdout);
    }
    // On a terminal, converted books show only in the status count; failures are always printed
    // unless --quiet is set.
    if (!FStatusLine || !converted) {
        if (converted)
            Say("converted: " + source + " -> " + output + " (" + secondsText + " s)");
        else
            Say("failed: " + source + ": " + outcome.Reason + " (" + errorFile + ")");
    }
    // The run reports the same count right after this.
    ++FEnded;
    if (FStatusLine && !FStyle.Quiet)
        DrawStatus();
}
