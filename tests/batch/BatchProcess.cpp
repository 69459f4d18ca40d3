/*
 * Runs the batch program as a child process for tests. The constructor spawns it with input from a
 * file or /dev/null, and with its output and error written to numbered files under home. Wait
 * reaps the child and reads both files into a TBatchResult. The destructor kills and reaps a child
 * that was never waited for. FakeProgramFolder builds a program folder around a copy of the built
 * binary.
 */
#include "BatchProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

TBatchProcess::TBatchProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const fs::path& home, const std::string& stdinFile) {
    // The counter is shared by all instances, so each process gets new files: out-1/err-1, then
    // out-2/err-2.
    static int serial = 0;
    FOut = home / ("out-" + std::to_string(++serial) + ".txt");
    FErr = home / ("err-" + std::to_string(serial) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, FOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, FErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment;
    // HOME is replaced by home and XDG_CACHE_HOME is dropped, so the child's home-based files land
    // in the test's folder rather than the caller's.
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).substr(0, 5) != "HOME=" &&
            std::string_view(*entry).substr(0, 15) != "XDG_CACHE_HOME=")
            environment.emplace_back(*entry);
    environment.push_back("HOME=" + home.string());
    // argv and envp hold pointers into the strings of environment and args, which stay alive until
    // posix_spawn returns; both arrays end in nullptr as exec expects.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // On failure FPid stays -1, so Wait returns Status -1 with empty outputs and the destructor
    // does nothing.
    if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

TBatchProcess::~TBatchProcess() {
    if (FPid > 0) {
        ::kill(FPid, SIGKILL);
        Wait();
    }
}

TBatchResult TBatchProcess::Wait() {
    TBatchResult result;
    if (FPid <= 0)
        return result;
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
    // A signal death reads shell style as 128 plus the signal number, e.g. SIGKILL (9) gives 137.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Out = ReadAll(FOut);
    result.Err = ReadAll(FErr);
    return result;
}

TBatchResult RunBatch(const std::string& program, const std::vector<std::string>& arguments,
                      const fs::path& home, const std::string& stdinFile) {
    // Wait sets FPid to -1, so the temporary's destructor kills nothing.
    return TBatchProcess(program, arguments, home, stdinFile).Wait();
}

std::string FakeProgramFolder(const fs::path& folder, const std::string& converterScript) {
    fs::create_directories(folder / "Calibre");
    const fs::path program = folder / "shelfshift-batch";
    fs::copy_file(SHELFSHIFT_BATCH_PATH, program, fs::copy_options::overwrite_existing);
    // create_directory_symlink throws if Presets already exists, so each folder can be set up only
    // once.
    fs::create_directory_symlink(SHELFSHIFT_PRESETS_DIR, folder / "Presets");
    const fs::path converter = folder / "Calibre" / "ebook-convert";
    std::ofstream(converter) << "#!/bin/sh\n" << converterScript;
    fs::permissions(converter, fs::perms::owner_all);
    return program.string();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ProcessAlive(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter sits two characters past the last ')', because the command name may itself
    // contain ')'; Z marks a zombie. Unreadable or too-short text counts as alive.
    const auto close = text.rfind(')');
    return close == std::string::npos || text.size() < close + 3 || text[close + 2] != 'Z';
}
