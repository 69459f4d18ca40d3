/*
 * Converts the books on other machines by handing them to GNU parallel with the logins of an
 * sshlogin file. Start writes the sources as a NUL-separated list, gives each job a local folder
 * numbered like parallel's job sequence, checks the logins and launches parallel with a job log.
 * The caller then polls Running, which reads new job-log lines and ends each logged job: the
 * returned book is placed, the report is told, and the job's folder is removed. Stop interrupts
 * parallel and kills what remains, and NotConverted returns the sources of every job that did not
 * convert.
 */
#include "HostsRun.h"

#include "core/diagnostics/LogKind.h"
#include "core/engine/EndText.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// How long parallel has after Ctrl-C to end its jobs (and so the remote conversions) before its
// whole process group is killed.
constexpr std::chrono::seconds kParallelStopWait(10);

// Looks for an executable name in each PATH folder in order, or in /usr/bin and /bin when PATH is
// unset, and returns the first full path; it returns an empty string when none is found, and empty
// PATH entries are skipped.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return {};
}

// The logins of an sshlogin file, without their job counts ("2/box1" is "box1").
std::vector<std::string> Logins(const std::string& hostsFile) {
    std::ifstream in(hostsFile);
    std::vector<std::string> logins;
    for (std::string line; std::getline(in, line);) {
        std::string text(TrimBlanks(line));
        if (text.empty() || text.front() == '#')
            continue;
        // The count is stripped only when everything before the first slash is digits: "2/box1"
        // gives "box1", while "user/x" and "/x" stay as written.
        if (const auto slash = text.find('/'); slash != std::string::npos && slash > 0 &&
                                               text.find_first_not_of("0123456789") == slash)
            text.erase(0, slash + 1);
        logins.push_back(text);
    }
    return logins;
}

// A file that cannot be opened reads as empty, which ReadJobLog takes as no new lines.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps empty fields and always returns at least one: "a\tb\t" gives "a", "b" and "".
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

THostsRun::THostsRun(TBatchLoop& loop, TBatchReport& view, std::string hostsFile,
                     std::string logFolder)
    : FLoop(loop), FView(view), FHostsFile(std::move(hostsFile)), FLogFolder(std::move(logFolder)) {
}

THostsRun::~THostsRun() {
    // A parallel that is still running is stopped first; the process object is then released
    // before FWork.Remove is called.
    if (FParallel && FParallel->ProcessId() != 0 && !FParallelEnded)
        Stop();
    FParallel.reset();
    FWork.Remove();
}

void THostsRun::Start(const std::vector<TConverterCommand>& commands,
                      const std::string& outputFolder) {
    const std::string parallel = FindProgram("parallel");
    // Fails before anything is written when parallel is not found on PATH.
    if (parallel.empty())
        throw std::runtime_error("GNU parallel is not installed (--hosts needs it)");
    FWork.Reset(outputFolder);
    FWorkFolder = FWork.NewConversionFolder();
    // Each source goes with "/./" before its name, so that it lands in the remote work folder by
    // its name alone; NUL after each, since names may hold line breaks.
    std::string list;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        TJob job;
        job.Command = commands[i];
        const std::string source = fs::absolute(commands[i].Arguments.at(0)).string();
        list += FolderOf(source) + "/./" + std::string(FileNameOf(source)) + '\0';
        // Job i is parallel's job i + 1, because {#} counts the list's entries from 1 in order;
        // job 3's returned book therefore lands in FWorkFolder/3/r/book.EXT.
        const std::string folder = FWorkFolder + "/" + std::to_string(i + 1) + "/r";
        job.WorkFile = folder + "/book" + std::string(ExtensionOf(OutputOf(commands[i])));
        job.ConsoleFile = folder + "/console.txt";
        FJobs.push_back(std::move(job));
    }
    const std::string listFile = FWorkFolder + "/sources";
    std::ofstream(listFile, std::ios::binary) << list;
    CheckLogins(parallel);
    FJobLog = FLogFolder + "/parallel-joblog.txt";
    std::error_code ec;
    // An old job log is removed, with any error ignored, because ReadJobLog reads the file from
    // its start and would otherwise end jobs from an earlier run.
    fs::remove(FJobLog, ec);

    // Every book gets one remote name and extension, taken from the first command, so commands
    // must not be empty.
    const std::string extension(ExtensionOf(OutputOf(commands.front())));
    const std::string book = "r/book" + extension;
    FView.AddToLog(lkProgram, "Converting on the logins of " + FHostsFile + " through " + parallel);
    FParallel = std::make_unique<TConsoleProcess>(FLoop);
    // Each read of parallel's output goes to ParallelSaid; OnTerminate only sets the flag that
    // Running, ReadJobLog and Stop wait for.
    FParallel->OnRead = [this](const std::string& s, bool) { ParallelSaid(s); };
    FParallel->OnTerminate = [this](uint32_t) { FParallelEnded = true; };
    FParallel->SetApplicationName(parallel);
    // A job that fails is tried on another login: one try on each login at least.
    const int retries = std::max<int>(2, static_cast<int>(Logins(FHostsFile).size()));
    // Not --controlmaster: parallel 20221122 then runs some jobs twice and others not at all;
    // sharing connections is left to the ssh configuration (ControlMaster).
    std::vector<std::string> arguments = {"--sshloginfile",
                                          FHostsFile,
                                          "--retries",
                                          std::to_string(retries),
                                          "--joblog",
                                          FJobLog,
                                          "--null",
                                          "--arg-file",
                                          listFile,
                                          "--workdir",
                                          "...",
                                          "--transferfile",
                                          "{}",
                                          "--return",
                                          FWorkFolder + "/{#}/./" + book,
                                          "--return",
                                          FWorkFolder + "/{#}/./r/console.txt",
                                          "--cleanup",
                                          "mkdir -p r && ebook-convert {/} " + book +
                                              " > r/console.txt 2>&1"};
    FParallel->SetArguments(arguments);
    FView.AddToLog(
        lkCommand, "parallel " + [&] {
            std::string text;
            for (const std::string& a : arguments)
                text += " \"" + a + "\"";
            return text;
        }());
    for (TJob& job : FJobs)
        FView.AddToLog(lkCommand, "   " + CommandLineText(job.Command));
    // The report's total is the job count, before any row exists.
    FView.RunOpened(static_cast<int>(FJobs.size()));
    // Every book is converting from now on, as far as this machine can tell.
    for (TJob& job : FJobs)
        job.Row = FView.AddProgressRow(job.Command);
    FParallel->Run();
}

void THostsRun::CheckLogins(const std::string& parallel) {
    // The probe runs "command -v ebook-convert" once on every login, tagged with the login, and
    // the loop waits at most two minutes or until a stop signal.
    TConsoleProcess probe(FLoop);
    bool ended = false;
    probe.OnTerminate = [&](uint32_t) { ended = true; };
    probe.SetApplicationName(parallel);
    probe.SetArguments(
        {"--sshloginfile", FHostsFile, "--nonall", "--tag", "command -v ebook-convert"});
    probe.Run();
    FLoop.RunFor(std::chrono::minutes(2), [&] { return ended || StopSignal() != 0; });
    if (!ended)
        return; // the probe ends with its runner
    // A login passes when some output line starts with it, continues with a tab or blank, and ends
    // in /ebook-convert; a login that fails is only warned about, in the log and on standard
    // error, and stays in the hosts file.
    for (const std::string& login : Logins(FHostsFile)) {
        const bool ready = std::any_of(
            probe.ConsoleOutput().begin(), probe.ConsoleOutput().end(), [&](const std::string& l) {
                // The tag, then a blank (the runner's lines carry tabs as blanks), then the path.
                return l.size() > login.size() && l.starts_with(login) &&
                       (l[login.size()] == '\t' || l[login.size()] == ' ') &&
                       TrimBlanks(l).ends_with("/ebook-convert");
            });
        if (ready)
            continue;
        const std::string line =
            "The login " + login +
            " cannot be reached or has no ebook-convert; its books go to the others.";
        FView.AddToLog(lkProgram, line);
        std::fprintf(stderr, "shelfshift-batch: %s\n", line.c_str());
    }
    // The probe's whole output is logged afterwards, so the reason a login failed can be read
    // there.
    for (const std::string& line : probe.ConsoleOutput())
        if (!TrimBlanks(line).empty())
            FView.AddToLog(lkProgram, "parallel: " + line);
}

void THostsRun::ParallelSaid(const std::string& line) {
    // The process's buffered output is cleared on each read so that it does not grow over a long
    // run; each non-blank line goes to the log instead.
    FParallel->ConsoleOutput().clear();
    if (!TrimBlanks(line).empty())
        FView.AddToLog(lkProgram, "parallel: " + line);
}

bool THostsRun::Running() {
    ReadJobLog();
    // Stays true until parallel has ended and every job is counted, so a job logged late or never
    // logged is still settled by ReadJobLog first.
    return !FParallelEnded || FEnded < static_cast<int>(FJobs.size());
}

void THostsRun::ReadJobLog() {
    // The whole log is read again on each call, and parsing resumes at FJobLogRead, the byte
    // offset just after the last complete line.
    const std::string text = ReadText(FJobLog);
    while (FJobLogRead < text.size()) {
        const std::size_t end = text.find('\n', FJobLogRead);
        if (end == std::string::npos)
            break; // a line still being written
        const std::string line = text.substr(FJobLogRead, end - FJobLogRead);
        FJobLogRead = end + 1;
        // Seq Host Starttime JobRuntime Send Receive Exitval Signal Command
        const std::vector<std::string> fields = SplitTabs(line);
        // Lines with fewer than nine tab-separated fields and the "Seq" header are skipped; fields
        // 1, 3, 6 and 7 hold the host, run time, exit value and signal.
        if (fields.size() < 9 || fields[0] == "Seq")
            continue;
        const std::size_t seq = std::strtoul(fields[0].c_str(), nullptr, 10);
        // A sequence number outside 1..job count, or one for a job already ended, is ignored, so
        // no job is ended twice.
        if (seq < 1 || seq > FJobs.size() || FJobs[seq - 1].Ended)
            continue;
        JobEnded(FJobs[seq - 1], fields[1], std::strtod(fields[3].c_str(), nullptr),
                 std::atoi(fields[6].c_str()), std::atoi(fields[7].c_str()));
    }
    // parallel has ended: jobs it never logged did not run.
    if (FParallelEnded && FParallel && FParallel->ProcessId() == 0)
        for (TJob& job : FJobs)
            if (!job.Ended) {
                // Counting every unlogged job as ended lets Running turn false once parallel is
                // gone.
                job.Ended = true;
                ++FEnded;
                // After Stop these jobs are only counted, not reported as failed.
                if (!FStopped) {
                    ++FFailed;
                    // SaveToLog comes before CommandEnded so that the report attaches this error
                    // block to the failed book.
                    FView.SaveToLog(0, {"parallel ended without running this book"},
                                    job.Command.DisplayName);
                    FView.SetProgressRowState(job.Row, rsError);
                    FView.CommandEnded(job.Row, {job.Command, ocFailed, "not run", std::nullopt});
                    FView.UpdateProgress(FEnded, static_cast<int>(FJobs.size()));
                }
            }
}

void THostsRun::JobEnded(TJob& job, const std::string& host, double seconds, int exitCode,
                         int signal) {
    job.Ended = true;
    // The row's time becomes parallel's JobRuntime, measured on the remote machine.
    FView.RowTook(job.Row, seconds);
    ++FEnded;
    std::vector<std::string> failure;
    // A nonzero exit or signal fails the job and names the login; after a clean exit,
    // PlaceOutput's problem text fails it when there is one.
    if (exitCode != 0 || signal != 0)
        failure = {EndText(static_cast<uint32_t>(exitCode), signal), "Converted on " + host};
    else if (const auto problem = PlaceOutput(job.WorkFile, OutputOf(job.Command)))
        failure = {EndText(0, 0), *problem};
    if (failure.empty()) {
        job.Converted = true;
        ++FConverted;
        FView.SetProgressRowState(job.Row, rsDone);
        FView.CommandEnded(job.Row,
                           {job.Command, ocConverted, {}, static_cast<uint32_t>(exitCode)});
    } else {
        ++FFailed;
        // The log block is the returned console.txt followed by the failure lines; the shown
        // reason is the console's last non-blank line, or the end text when the console gave none.
        std::vector<std::string> lines = SplitLines(ReadText(job.ConsoleFile));
        const std::string reason = LastNonBlankLine(lines);
        lines.insert(lines.end(), failure.begin(), failure.end());
        FView.SaveToLog(0, lines, job.Command.DisplayName);
        FView.SetProgressRowState(job.Row, rsError);
        FView.CommandEnded(job.Row,
                           {job.Command, ocFailed, reason.empty() ? failure.front() : reason,
                            static_cast<uint32_t>(exitCode)});
    }
    // The job's folder is two levels above the book: for FWorkFolder/3/r/book.EXT this removes
    // FWorkFolder/3.
    RemoveFolderTree(FolderOf(FolderOf(job.WorkFile)));
    // Called after CommandEnded, this passes the same count the report has just raised.
    FView.UpdateProgress(FEnded, static_cast<int>(FJobs.size()));
}

// Ctrl-C makes parallel kill its jobs, whose end closes their ssh connections and so ends the
// remote conversions; what is left of its process group after a while is killed outright.
void THostsRun::Stop() {
    // Set first, so that ReadJobLog counts the jobs parallel never ran without reporting them as
    // failed.
    FStopped = true;
    if (!FParallel || FParallel->ProcessId() == 0)
        return;
    ::kill(FParallel->ProcessId(), SIGINT);
    // Waits up to ten seconds for parallel to end its jobs after SIGINT, then kills the process
    // group whether or not it ended, and waits up to five more seconds for its end to be seen and
    // its process id to clear.
    FLoop.RunFor(std::chrono::duration_cast<std::chrono::milliseconds>(kParallelStopWait),
                 [this] { return FParallelEnded; });
    FParallel->KillProcessGroup();
    FLoop.RunFor(std::chrono::milliseconds(5000),
                 [this] { return FParallelEnded && FParallel->ProcessId() == 0; });
    // Jobs that never ended are shown as stopped rather than failed.
    for (TJob& job : FJobs)
        if (!job.Ended)
            FView.SetProgressRowState(job.Row, rsStopped);
}

std::vector<std::string> THostsRun::NotConverted() const {
    std::vector<std::string> sources;
    // Every job without a converted book, whether failed, never run or stopped, gives its source,
    // which is the command's first argument.
    for (const TJob& job : FJobs)
        if (!job.Converted)
            sources.push_back(job.Command.Arguments.at(0));
    return sources;
}
