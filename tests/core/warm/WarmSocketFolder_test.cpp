// The warm host's socket folders: a start clears what killed programs left, never what a
// running program keeps.
#include "TempDir.h"
#include "core/warm/WarmSocketFolder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Another program with a socket folder of its own in parent, until it is killed.
class TOtherProgram {
public:
    // Forks: the child makes its own socket folder under parent, writes the folder's path and a
    // newline into the pipe, then pauses until a signal kills it; if making or writing fails, it
    // exits and the parent reads no path.
    explicit TOtherProgram(const std::string& parent) {
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw std::runtime_error("no pipe");
        FPid = ::fork();
        if (FPid == 0) {
            ::close(pipe[0]);
            TWarmSocketFolder folder;
            if (folder.Make(parent)) {
                const std::string line = folder.Path() + "\n";
                if (::write(pipe[1], line.data(), line.size()) == static_cast<ssize_t>(line.size()))
                    ::pause();
            }
            ::_exit(1);
        }
        ::close(pipe[1]);
        // The parent closed its write end first, so a child that exits without writing ends this
        // loop with end of file and leaves Folder empty, which the tests assert against.
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            FFolder += c;
        ::close(pipe[0]);
    }
    ~TOtherProgram() { Kill(); }
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    // SIGKILL gives the child no chance to clean up, so its folder stays behind as a killed
    // program's would; waitpid reaps it so that pid names no live process, and resetting FPid
    // keeps the destructor from killing again, while a failed fork's -1 is skipped as well.
    void Kill() {
        if (FPid <= 0)
            return;
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
        FPid = 0;
    }
    const std::string& Folder() const { return FFolder; }
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = 0;
    std::string FFolder;
};

// A host of an earlier version of the program, listening on the folder's socket.
class TListener {
public:
    // Binds a sequenced-packet Unix socket at path and listens, so something answers there; the
    // copy holds one byte back so the zeroed address stays NUL-ended.
    explicit TListener(const fs::path& path) : FFd(::socket(AF_UNIX, SOCK_SEQPACKET, 0)) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(FFd, 4) != 0)
            throw std::runtime_error("cannot listen on " + path.string());
    }
    ~TListener() { ::close(FFd); }
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;

private:
    int FFd;
};

std::string Named(const std::string& rest) {
    return "shelfshift-warm-" + rest;
}

} // namespace

// The folder name starts with the prefix, the owner's pid and a dash, it is open only to its
// owner, and while the object lives a second descriptor cannot take even a shared lock on it;
// leaving the scope removes the folder.
TEST(WarmSocketFolder, APrivateFolderNamedAfterItsProgramLockedWhileKept) {
    TTempDir parent;
    std::string path;
    {
        TWarmSocketFolder folder;
        ASSERT_TRUE(folder.Make(parent.Path().string()));
        path = folder.Path();
        const std::string name = fs::path(path).filename().string();
        EXPECT_TRUE(name.starts_with(Named(std::to_string(::getpid()) + "-"))) << name;
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // flock locks belong to an open file description, so this second open conflicts even
        // inside the same process.
        const int other = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
        ::close(other);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(WarmSocketFolder, AStartRemovesOnlyTheFoldersOfProgramsThatAreGone) {
    TTempDir dir;
    const std::string parent = (dir.Path() / "runtime").string();
    fs::create_directories(parent);

    TWarmSocketFolder own;
    ASSERT_TRUE(own.Make(parent));
    TOtherProgram running(parent);
    TOtherProgram killed(parent);
    ASSERT_FALSE(running.Folder().empty());
    ASSERT_FALSE(killed.Folder().empty());
    // The killed program's folder gets a file inside, so removing it must remove its contents as
    // well.
    dir.WriteFile("runtime/" + fs::path(killed.Folder()).filename().string() + "/host", "");
    const pid_t gone = killed.Pid();
    killed.Kill();

    struct TEntry {
        std::string Path;
        bool Stays;
    };
    const auto in = [&](const std::string& name) { return parent + "/" + name; };
    // Folders named with a pid are judged by their lock and by whether that pid is alive; the two
    // named without a pid are judged by whether a host answers on their socket.
    std::vector<TEntry> entries = {
        {own.Path(), true},
        {running.Folder(), true},
        {killed.Folder(), false},
        // Not locked yet: its program is making it at this moment.
        {in(Named(std::to_string(::getpid()) + "-making")), true},
        // Never locked, and its program is gone.
        {in(Named(std::to_string(gone) + "-nolock")), false},
        // Earlier versions named no program: what no host answers on is left over.
        {in(Named("Ab1Cd2")), false},
        {in(Named("Xy9Zw8")), true},
        {in("other-" + std::to_string(gone) + "-abcdef"), true},
    };
    // The first three entries already exist; the rest are made here as bare folders.
    for (std::size_t i = 3; i < entries.size(); ++i)
        fs::create_directories(entries[i].Path);
    const TListener earlierHost(in(Named("Xy9Zw8")) + "/host");
    // Not folders: a link to a folder elsewhere, a file.
    const fs::path elsewhere = dir.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, in(Named(std::to_string(gone) + "-link")));
    entries.push_back({in(Named(std::to_string(gone) + "-link")), true});
    entries.push_back({elsewhere.string(), true});
    dir.WriteFile("runtime/" + Named(std::to_string(gone) + "-file"), "");
    entries.push_back({in(Named(std::to_string(gone) + "-file")), true});
    // Another user's, whose program is gone as well.
    if (::geteuid() == 0) {
        const std::string foreign = in(Named(std::to_string(gone) + "-other"));
        fs::create_directories(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        entries.push_back({foreign, true});
    }

    RemoveLeftoverSocketFolders(parent);

    // symlink_status looks at a link itself rather than its target, so the link entry is checked
    // on its own, apart from the folder it points to.
    for (const TEntry& entry : entries)
        EXPECT_EQ(fs::symlink_status(entry.Path).type() != fs::file_type::not_found, entry.Stays)
            << entry.Path;
}
