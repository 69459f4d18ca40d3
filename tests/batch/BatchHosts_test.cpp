// shelfshift-batch --hosts with two SSH servers of Debian's openssh-server on 127.0.0.1, each
// with its own host key, port, home and a stand-in ebook-convert that notes what it converts
// before it runs the real one.
#include "BatchProcess.h"
#include "TempDir.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The quick-start books that Books copies and that the local comparison run converts.
constexpr const char* kQuickStart = "/usr/share/calibre/quick_start";

// This is true when the file exists and the test may execute it.
bool Installed(const char* path) {
    return ::access(path, X_OK) == 0;
}

// Binding to port 0 on loopback lets the kernel pick a free port, and getsockname reads that port
// back. The socket is closed so that sshd, or nobody in the case of the dead host, can use the
// port.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// This is true once something accepts connections on the loopback port; the server constructor
// polls it to wait for sshd.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The command runs through the shell and counts as successful only when it exits with 0.
bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// The processes below pid: its children, theirs, and so on.
std::vector<pid_t> Descendants(pid_t pid) {
    // Child pid to parent pid, read from /proc/<pid>/stat for every numeric entry.
    std::map<pid_t, pid_t> parents;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat = ReadAll(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // The command name in parentheses may contain spaces or parentheses, so parsing starts
        // after the last ')': skipping ") " leaves the state and then the parent pid. A process
        // that exits before its stat is read gives no ')' and is skipped.
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        parents[std::stoi(name)] = parent;
    }
    // found grows while it is walked, so grandchildren and deeper processes are reached
    // breadth-first; the starting pid itself is removed at the end.
    std::vector<pid_t> found = {pid};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [child, parent] : parents)
            if (parent == found[i])
                found.push_back(child);
    found.erase(found.begin());
    return found;
}

// One SSH server of the test: sshd -D as a child, with PATH and HOME of its own.
class TSshServer {
public:
    // Each server gets its own home, a log of converted sources, a bin folder, a host key and a
    // free port, all below the test's folder.
    TSshServer(const fs::path& folder, const std::string& name, const fs::path& authorizedKeys)
        : FName(name), FHome(folder / ("home-" + name)), FLog(folder / (name + ".log")),
          FPort(FreePort()) {
        const fs::path bin = folder / ("bin-" + name);
        fs::create_directories(bin);
        fs::create_directories(FHome);
        // This ebook-convert comes first on the session's PATH. It appends its first argument, the
        // source, to FLog and then execs the real converter with all arguments.
        std::ofstream(bin / "ebook-convert") << "#!/bin/sh\necho \"$1\" >> '" << FLog.string()
                                             << "'\nexec /usr/bin/ebook-convert \"$@\"\n";
        fs::permissions(bin / "ebook-convert", fs::perms::owner_all);
        const fs::path key = folder / ("hostkey-" + name);
        Shell("ssh-keygen -q -t ed25519 -N '' -f '" + key.string() + "'");
        const fs::path config = folder / ("sshd-" + name);
        // sshd listens only on loopback and allows key login only. StrictModes no makes it accept
        // key files in the test's folder regardless of their permissions. SetEnv gives each
        // session the PATH with this server's bin folder first, plus its own HOME.
        std::ofstream(config) << "Port " << FPort << "\nListenAddress 127.0.0.1\nHostKey "
                              << key.string() << "\nPidFile none\nAuthorizedKeysFile "
                              << authorizedKeys.string()
                              << "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                 "UsePAM no\nStrictModes no\nPermitRootLogin prohibit-password\n"
                                 "SetEnv PATH="
                              << bin.string() << ":/usr/bin:/bin HOME=" << FHome.string() << "\n";
        // sshd's privilege-separation folder must exist before sshd starts.
        fs::create_directories("/run/sshd");
        // -D keeps sshd in the foreground as a child process the test holds, and -E writes sshd's
        // log to a file for each server.
        FServer = std::make_unique<TBatchProcess>(
            "/usr/sbin/sshd",
            std::vector<std::string>{"-D", "-f", config.string(), "-E",
                                     (folder / ("sshd-" + name + ".log")).string()},
            folder);
        // The constructor waits up to 500 polls of 20 ms, ten seconds, for the port to accept
        // connections.
        for (int i = 0; i < 500 && !Accepts(FPort); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Kills the server and every session it runs, as a machine that goes away.
    void Kill() {
        // Sessions are descendants of sshd and get SIGKILL, so they cannot clean up. Dropping
        // FServer afterwards makes Running false and Pid return -1.
        for (pid_t pid : Descendants(FServer->Pid()))
            ::kill(pid, SIGKILL);
        FServer.reset();
    }

    int Port() const { return FPort; }
    pid_t Pid() const { return FServer ? FServer->Pid() : -1; }
    bool Running() const { return FServer != nullptr; }
    // The sources this server's ebook-convert was started for.
    std::vector<std::string> Converted() const {
        // Each line of FLog is one source, in the order the conversions started.
        std::vector<std::string> names;
        std::istringstream lines(ReadAll(FLog));
        for (std::string line; std::getline(lines, line);)
            names.push_back(line);
        return names;
    }
    // What is left of the remote work folders (parallel's, below the home).
    std::vector<std::string> LeftInWorkFolders() const {
        std::vector<std::string> left;
        // Work folders are looked for under .parallel/tmp below the server's home; a missing
        // folder counts as empty.
        const fs::path work = FHome / ".parallel" / "tmp";
        if (fs::exists(work))
            for (const auto& entry : fs::recursive_directory_iterator(work))
                left.push_back(entry.path().string());
        return left;
    }

private:
    std::string FName;
    fs::path FHome;
    fs::path FLog;
    int FPort;
    std::unique_ptr<TBatchProcess> FServer;
};

class BatchHosts : public testing::Test {
protected:
    void SetUp() override {
        // Starting sshd as a child requires root, so other users skip the test.
        if (::geteuid() != 0)
            GTEST_SKIP() << "sshd as a child of the test needs root";
        for (const char* tool : {"/usr/sbin/sshd", "/usr/bin/parallel", "/usr/bin/rsync",
                                 "/usr/bin/ssh-keygen", "/usr/bin/ebook-convert"})
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/packages.txt, test group)";
        // One user key pair, without a passphrase, serves every login; its public half becomes the
        // authorized_keys file that both servers read.
        const fs::path key = Temp.Path() / "userkey";
        Shell("ssh-keygen -q -t ed25519 -N '' -f '" + key.string() + "'");
        fs::copy_file(key.string() + ".pub", Temp.Path() / "authorized_keys");
        A = std::make_unique<TSshServer>(Temp.Path(), "a", Temp.Path() / "authorized_keys");
        B = std::make_unique<TSshServer>(Temp.Path(), "b", Temp.Path() / "authorized_keys");
        const fs::path config = Temp.Path() / "ssh_config";
        // The host names a, b and dead all map to loopback on their own ports, and dead gets a
        // fresh port where nothing listens. Host keys go unchecked because each server's key is
        // new on every run, and BatchMode stops ssh from prompting.
        std::ofstream(config) << "Host a\n  Port " << A->Port() << "\nHost b\n  Port " << B->Port()
                              << "\nHost dead\n  Port " << FreePort()
                              << "\nHost *\n  HostName 127.0.0.1\n  User root\n  IdentityFile "
                              << key.string()
                              << "\n  IdentitiesOnly yes\n  BatchMode yes\n"
                                 "  StrictHostKeyChecking no\n  UserKnownHostsFile /dev/null\n"
                                 "  LogLevel ERROR\n  ConnectTimeout 10\n";
        // Each line is a login with a job count before the slash: two jobs on a and two on b.
        Hosts = Temp.WriteFile("hosts", "2/ssh -F " + config.string() + " a\n2/ssh -F " +
                                            config.string() + " b\n");
        // The same two and a login where no server listens.
        HostsWithDead = Temp.WriteFile("hosts-dead",
                                       ReadAll(Hosts) + "1/ssh -F " + config.string() + " dead\n");
    }

    // The quick-start books, copies times, in a folder of the test.
    fs::path Books(int copies) {
        // With copies set to 2, each book appears as stem-1.epub and stem-2.epub, so outputs from
        // different copies never share a name.
        const fs::path books = Temp.Path() / "books";
        fs::create_directories(books);
        for (const auto& entry : fs::directory_iterator(kQuickStart))
            for (int i = 1; i <= copies; ++i)
                fs::copy_file(entry.path(), books / (entry.path().stem().string() + "-" +
                                                     std::to_string(i) + ".epub"));
        return books;
    }

    TTempDir Temp;
    std::unique_ptr<TSshServer> A;
    std::unique_ptr<TSshServer> B;
    fs::path Hosts;
    fs::path HostsWithDead;
};

// The title is the text after the first "Title", skipping the colon and one space, up to the end
// of that line.
std::string MetaTitle(const fs::path& book) {
    FILE* pipe = ::popen(("ebook-meta '" + book.string() + "' 2>/dev/null").c_str(), "r");
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    ::pclose(pipe);
    const auto at = text.find("Title");
    if (at == std::string::npos)
        return {};
    const auto colon = text.find(':', at);
    return text.substr(colon + 2, text.find('\n', colon) - colon - 2);
}

TEST_F(BatchHosts, BothServersConvertAsALocalRunWouldAndLeaveNothingBehind) {
    const fs::path books = Books(1);
    Temp.WriteFile("books/broken.epub", "this is no e-book\n");
    const fs::path out = Temp.Path() / "out";
    // The hosts list includes the dead login, and the broken book is added next to the quick-start
    // copies.
    const TBatchResult remote =
        RunBatch(SHELFSHIFT_BATCH_PATH,
                 {"--hosts", HostsWithDead.string(), "--format", "azw3", "-o", out.string(),
                  "--log-dir", (Temp.Path() / "logs").string(), books.string()},
                 Temp.Path());
    // The broken book makes the status 1; the dead login does not.
    EXPECT_EQ(remote.Status, 1) << remote.Out << remote.Err;
    // The login without a server is named once, and its books went to the others.
    const std::string dead = " dead cannot be reached";
    const auto named = remote.Err.find(dead);
    EXPECT_NE(named, std::string::npos) << remote.Err;
    // A second search, starting past the first match, must find nothing.
    EXPECT_EQ(remote.Err.find(dead, named + 1), std::string::npos) << remote.Err;
    EXPECT_FALSE(A->Converted().empty());
    EXPECT_FALSE(B->Converted().empty());
    // The broken book's console output came back into its error block.
    EXPECT_NE(ReadAll(Temp.Path() / "logs" / "errors.log").find("Not a ZIP file"),
              std::string::npos);
    EXPECT_EQ(ReadAll(Temp.Path() / "logs" / "failed.txt"),
              (books / "broken.epub").string() + "\n");
    EXPECT_EQ(A->LeftInWorkFolders(), std::vector<std::string>{});
    EXPECT_EQ(B->LeftInWorkFolders(), std::vector<std::string>{});

    // The same books are converted on this machine, as the reference for outputs and sizes.
    const fs::path local = Temp.Path() / "local";
    const TBatchResult here =
        RunBatch(SHELFSHIFT_BATCH_PATH,
                 {"--format", "azw3", "--no-warm", "-o", local.string(), "--log-dir",
                  (Temp.Path() / "local-logs").string(), books.string()},
                 Temp.Path());
    EXPECT_EQ(here.Status, 1) << here.Err;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(local)) {
        const fs::path mine = out / entry.path().filename();
        ASSERT_TRUE(fs::exists(mine)) << mine;
        EXPECT_EQ(MetaTitle(mine), MetaTitle(entry.path()));
        const double size = static_cast<double>(fs::file_size(entry.path()));
        // Sizes need to agree only within 5 percent of the local output's size, while titles must
        // match exactly.
        EXPECT_NEAR(static_cast<double>(fs::file_size(mine)), size, size * 0.05) << mine;
        ++compared;
    }
    // Only the quick-start books are compared, because the broken book produces no local output.
    EXPECT_EQ(compared, 6);
}

TEST_F(BatchHosts, AServerThatGoesAwayLosesItsBooksToTheOther) {
    const fs::path books = Books(2);
    const fs::path out = Temp.Path() / "out";
    TBatchProcess batch(SHELFSHIFT_BATCH_PATH,
                        {"--hosts", Hosts.string(), "--format", "azw3", "-o", out.string(),
                         "--log-dir", (Temp.Path() / "logs").string(), books.string()},
                        Temp.Path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    // The test polls for up to five minutes until A's converter has logged a source, so A is
    // killed in the middle of its work.
    while (A->Converted().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(A->Converted().empty());
    const std::vector<std::string> startedOnA = A->Converted();
    A->Kill();
    // Status 0 means every book, including those A had started, still converted on B.
    const TBatchResult result = batch.Wait();
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    int outputs = 0;
    for (const auto& entry : fs::directory_iterator(out))
        outputs += entry.path().extension() == ".azw3" ? 1 : 0;
    // Two copies of each quick-start book give twelve outputs.
    EXPECT_EQ(outputs, 12);
    // What A had begun was converted again on B.
    const std::vector<std::string> onB = B->Converted();
    for (const std::string& name : startedOnA)
        EXPECT_NE(std::find(onB.begin(), onB.end(), name), onB.end()) << name;
    EXPECT_EQ(B->LeftInWorkFolders(), std::vector<std::string>{});
}

// Ctrl-C ends the conversions on the servers too, and leaves no book behind.
TEST_F(BatchHosts, SigintEndsTheRemoteConversions) {
    const fs::path books = Books(1);
    const fs::path out = Temp.Path() / "out";
    TBatchProcess batch(SHELFSHIFT_BATCH_PATH,
                        {"--hosts", Hosts.string(), "--format", "azw3", "-o", out.string(),
                         "--log-dir", (Temp.Path() / "logs").string(), books.string()},
                        Temp.Path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    // Both servers must be converting before the signal, so both have remote work to end.
    while ((A->Converted().empty() || B->Converted().empty()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(::kill(batch.Pid(), SIGINT), 0);
    const TBatchResult result = batch.Wait();
    EXPECT_EQ(result.Status, 130) << result.Err;
    // The sessions end as their ssh clients go; give them the time a connection takes to close.
    const auto converting = [this] {
        int count = 0;
        // Only processes below either sshd whose /proc cmdline contains "ebook-convert" are
        // counted; arguments there are separated by NUL bytes, which find handles like any other
        // byte.
        for (const TSshServer* server : {A.get(), B.get()})
            for (pid_t pid : Descendants(server->Pid()))
                count +=
                    ReadAll("/proc/" + std::to_string(pid) + "/cmdline").find("ebook-convert") !=
                            std::string::npos
                        ? 1
                        : 0;
        return count;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The count is polled every 100 ms for up to 30 seconds before the final check.
    while (converting() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(converting(), 0);
    std::vector<std::string> left;
    // Nothing may remain in out, not even a partial file, and out itself is expected to exist.
    for (const auto& entry : fs::recursive_directory_iterator(out))
        left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

} // namespace
