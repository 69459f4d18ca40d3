#include "WarmHost.h"

#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <unistd.h>

namespace {

// Loading Calibre takes about a second; a host that is not ready long after has hung.
constexpr std::chrono::seconds StartLimit{20};

// A folder only this user can enter, for the host's socket.
std::string MakePrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string pattern =
        std::string(runtime != nullptr && IsExistingFolder(runtime) ? runtime : "/tmp") +
        "/shelfshift-warm-XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

} // namespace

TWarmTools WarmToolsIn(const std::string& programFolder) {
    const std::string folder = AddTrailingSlash(programFolder);
    return {folder + "Calibre/calibre-debug", folder + "warm_host.py",
            folder + "shelfshift-warm-client"};
}

TWarmHost::TWarmHost(TMainThreadDispatcher& dispatcher, TLog log)
    : FDispatcher(dispatcher), FLog(std::move(log)) {}

TWarmHost::~TWarmHost() {
    FProcess.reset(); // ends the host's process group
    RemoveSocketFolder();
}

void TWarmHost::Start(const TWarmTools& tools) {
    if (FState != wsOff)
        return;
    FState = wsGone;
    if (!IsExistingFile(tools.HostScript) || !IsExistingFile(tools.Client))
        return; // no warm converter in this program folder: plain conversions, as always
    if (!IsExistingFile(tools.CalibreDebug))
        return GiveUp(tools.CalibreDebug + " is missing");
    FSocketFolder = MakePrivateFolder();
    if (FSocketFolder.empty())
        return GiveUp("no private folder for its socket");
    FSocketPath = FSocketFolder + "/host";
    FClient = tools.Client;
    FProcess = std::make_unique<TConsoleProcess>(FDispatcher);
    FProcess->OnRead = [this](const std::string& line, bool) { HostLine(line); };
    FProcess->OnTerminate = [this](uint32_t) { HostEnded(); };
    FProcess->SetApplicationName(tools.CalibreDebug);
    FProcess->SetArguments({"-e", tools.HostScript, FSocketPath, std::to_string(::getpid())});
    try {
        FProcess->Run();
    } catch (const std::exception& e) {
        return GiveUp(e.what());
    }
    FState = wsStarting;
    FDeadline = std::chrono::steady_clock::now() + StartLimit;
}

void TWarmHost::Route(std::string& program, std::vector<std::string>& arguments) {
    CheckStart();
    if (FState != wsStarting && FState != wsReady)
        return;
    arguments.insert(arguments.begin(), {FSocketPath, program});
    program = FClient;
}

void TWarmHost::CheckStart() {
    if (FState == wsStarting && std::chrono::steady_clock::now() > FDeadline)
        GiveUp("it did not start in time");
}

void TWarmHost::HostLine(const std::string& line) {
    if (FState == wsStarting && TrimBlanks(line) == "ready")
        FState = wsReady;
}

void TWarmHost::HostEnded() {
    if (FState == wsStarting || FState == wsReady)
        GiveUp("it has ended");
}

void TWarmHost::GiveUp(const std::string& reason) {
    FState = wsGone;
    if (FProcess)
        FProcess->KillProcessGroup();
    RemoveSocketFolder();
    FLog("The warm converter is not used (" + reason + "); books are converted by " +
         "ebook-convert for the rest of the session.");
}

void TWarmHost::RemoveSocketFolder() {
    if (FSocketFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(FSocketFolder, ignored);
    FSocketFolder.clear();
}
