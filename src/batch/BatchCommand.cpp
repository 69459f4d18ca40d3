#include "BatchCommand.h"

#include "BatchLogs.h"
#include "BatchLoop.h"
#include "BatchOptions.h"
#include "BatchPresets.h"
#include "BatchReport.h"
#include "BatchSources.h"
#include "HostsRun.h"
#include "core/branding/globals.h"
#include "core/engine/CalibreTools.h"
#include "core/engine/ConversionRun.h"
#include "core/engine/RunSummary.h"
#include "core/util/Paths.h"
#include "core/warm/WarmHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "shelfshift-batch";
// How long the loop waits for posted work before it looks at signals and the time left.
constexpr std::chrono::milliseconds kPass(200);
// Stopped children report their end at once; this only bounds a wait that should not happen.
constexpr std::chrono::seconds kStopWait(30);

int UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return beUsage;
}

std::string ExecutableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// "~" expands; a relative path is taken from the current folder.
std::string FullPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    std::error_code ec;
    const fs::path full = fs::absolute(ExpandHome(path, home ? home : ""), ec);
    return ec ? path : full.lexically_normal().string();
}

// What the run needs that the command line names, checked before anything starts.
struct TRunSetup {
    std::string Format;
    std::string Output;
    std::optional<TBatchLogs> Logs;
};

TRunSetup Prepare(const TBatchOptions& options) {
    // Paths that are not there are refused before any folder is made.
    for (const TSourceArgument& source : options.Sources) {
        if (source.IsList && !source.Text.empty() && !IsExistingFile(source.Text))
            throw TUsageError("--from: no such file: " + source.Text);
        if (!source.IsList && !IsExistingFile(source.Text) && !IsExistingFolder(source.Text))
            throw TUsageError("no such file or folder: " + source.Text);
    }
    if (!options.Hosts.empty() && !IsExistingFile(options.Hosts))
        throw TUsageError("--hosts: no such file: " + options.Hosts);
    TRunSetup setup;
    setup.Format = ResolveFormat(ProgramFolder() + "/Presets", options.Preset, options.Format);
    setup.Output = WithoutTrailingSlash(FullPath(options.Output));
    std::error_code ec;
    if (!options.DryRun)
        fs::create_directories(setup.Output, ec);
    if (!options.DryRun && !IsExistingFolder(setup.Output))
        throw TUsageError("--output: cannot create the folder \"" + setup.Output + "\"" +
                          (ec ? ": " + ec.message() : ""));
    const std::string logDir =
        options.LogDir.empty() ? TBatchLogs::DefaultFolder() : FullPath(options.LogDir);
    try {
        setup.Logs.emplace(logDir);
    } catch (const fs::filesystem_error& e) {
        throw TUsageError("--log-dir: cannot create the folder \"" + logDir +
                          "\": " + e.code().message());
    }
    return setup;
}

// The commands in the order they were made: dealt round-robin, command n is the n / w-th of
// worker n % w.
std::vector<TConverterCommand> MadeOrder(const TConversionPlanner& planner) {
    const auto& workers = planner.Workers();
    std::vector<TConverterCommand> commands;
    for (std::size_t n = 0; n < static_cast<std::size_t>(planner.CommandCount()); ++n)
        commands.push_back(workers[n % workers.size()].at(n / workers.size()));
    return commands;
}

int NothingToConvert(TBatchReport& report, const TBatchLogs& logs, bool noBooks, int skipped) {
    report.Say(noBooks       ? "No books found."
               : skipped > 0 ? "Nothing to convert. Skipped: " + std::to_string(skipped) + "."
                             : "Nothing to convert.");
    report.Say("Logs: " + logs.Folder());
    return beConverted;
}

bool AllIdle(const TConversionRun& run) {
    for (int i = 0; i < TConversionRun::WorkerCount; ++i)
        if (run.Worker(i).ProcessId() != 0)
            return false;
    return true;
}

} // namespace

int RunBatchCommand(const std::vector<std::string>& arguments) {
    TBatchOptions options;
    try {
        options = ParseBatchArguments(arguments);
    } catch (const TUsageError& e) {
        return UsageError(e.what());
    }
    if (options.Help) {
        std::fputs(BatchHelpText().c_str(), stdout);
        return beConverted;
    }
    SetProgramFolder(ExecutableFolder());
    if (options.ListPresets) {
        std::fputs(PresetListText(ProgramFolder() + "/Presets").c_str(), stdout);
        return beConverted;
    }
    InstallStopSignals();
    TRunSetup setup;
    try {
        setup = Prepare(options);
    } catch (const TUsageError& e) {
        return UsageError(e.what());
    }
    TBatchLogs& logs = *setup.Logs;

    TBatchReport report(logs, {options.Quiet, options.Json, options.DryRun});
    TBatchLoop loop;
    // Declared before the run, so that it outlives the workers whose conversions it holds.
    TWarmHost warm(loop, [&](const std::string& line) { logs.Add(lkProgram, line); });
    TConversionRun run(report, loop);
    run.SetConsoleFolder(logs.Folder() + "/conversion-output");

    std::vector<std::string> sources;
    try {
        const TBatchSources collector{[&](const std::string& line) {
                                          logs.Add(lkFileAdd, line);
                                          report.Say(line);
                                      },
                                      [] { return StopSignal() != 0; }};
        sources = collector.Collect(options.Sources, options.Recursive);
    } catch (const TUsageError& e) {
        return UsageError(e.what());
    }
    if (StopSignal() != 0)
        return 128 + StopSignal();

    const int jobs =
        options.Jobs > 0 ? options.Jobs : std::min<int>(static_cast<int>(ProcessorCount()), 16);
    run.Begin({ConverterPath(ProgramFolder()), setup.Output, setup.Format, jobs,
               options.ParentFolder, false, options.SkipExisting},
              sources);
    TConversionPlanner& planner = run.Planner();
    int skipped = 0;
    planner.OnLog = [&, log = planner.OnLog](const std::string& line) {
        log(line);
        if (line.starts_with("Skipping ")) {
            ++skipped;
            report.Say(line);
        }
    };
    planner.OnFolderError = [&](const std::string& folder) {
        report.Say("Can not create folder: " + folder);
        return true;
    };
    for (const std::string& source : sources) {
        if (StopSignal() != 0)
            return 128 + StopSignal();
        planner.AddRow(source, true);
    }
    if (options.DryRun) {
        for (const TConverterCommand& command : MadeOrder(planner))
            std::printf("%s -> %s\n", command.Arguments.at(0).c_str(), OutputOf(command).c_str());
        return beConverted;
    }

    int signal = 0;
    TRunCounts counts;
    std::vector<std::string> retry;
    if (!options.Hosts.empty()) {
        const std::vector<TConverterCommand> commands = MadeOrder(planner);
        if (commands.empty())
            return NothingToConvert(report, logs, sources.empty(), skipped);
        THostsRun hosts(loop, report, FullPath(options.Hosts), logs.Folder());
        try {
            hosts.Start(commands, setup.Output);
        } catch (const std::exception& e) {
            return UsageError(std::string("--hosts: ") + e.what());
        }
        while (hosts.Running()) {
            loop.RunFor(kPass, [] { return StopSignal() != 0; });
            report.Tick({});
            if ((signal = StopSignal()) != 0) {
                hosts.Stop();
                break;
            }
        }
        report.EndStatus();
        counts = hosts.Counts();
        retry = hosts.NotConverted();
    } else {
        if (!options.NoWarm) {
            warm.Start(WarmToolsIn(ProgramFolder()));
            run.UseWarmHost(&warm);
        }
        run.Launch();
        if (!run.Open())
            return NothingToConvert(report, logs, sources.empty(), skipped);
        while (run.IsOpen()) {
            loop.RunFor(kPass, [] { return StopSignal() != 0; });
            report.Tick(run.TimeLeft());
            if ((signal = StopSignal()) != 0) {
                run.Stop();
                break;
            }
            run.CheckEnd();
        }
        // Stopped children still report their end; the run's work folder goes after the last.
        loop.RunFor(std::chrono::duration_cast<std::chrono::milliseconds>(kStopWait),
                    [&] { return AllIdle(run); });
        report.EndStatus();
        counts = run.Counts();
        for (const TConverterCommand& command : run.RetryCommands())
            retry.push_back(command.Arguments.at(0));
    }

    const std::string failedList = logs.WriteFailedList(retry);
    report.Say(SummaryText(counts));
    if (!failedList.empty())
        report.Say("Not converted: " + failedList + " (retry with --from " + failedList + ")");
    report.Say("Logs: " + logs.Folder());
    if (signal != 0)
        return 128 + signal;
    return counts.Converted < counts.Total ? beSomeFailed : beConverted;
}
