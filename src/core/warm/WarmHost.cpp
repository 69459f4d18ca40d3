/*
 * Manages a session's warm converter host. Start checks the tools, makes a private socket folder
 * and runs the host script in CalibreDebug with the socket path and this process's id. The host's
 * output lines and its end come back through TConsoleProcess callbacks. The state moves from wsOff
 * to wsStarting to wsReady, and GiveUp can set wsGone from any of these: it kills the host's
 * process group, removes the socket folder and logs the reason. Route wraps converter commands in
 * the warm client while the host starts or runs.
 */
#include "WarmHost.h"

#include "core/engine/CalibreTools.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <exception>
#include <optional>
#include <unistd.h>

namespace {

// Loading Calibre takes about a second; a host that is not ready long after has hung.
constexpr std::chrono::seconds StartLimit{20};

} // namespace

TWarmTools WarmToolsIn(const std::string& programFolder) {
    const std::string folder = AddTrailingSlash(programFolder);
    return {CalibreDebugPath(programFolder), ConverterPath(programFolder), folder + "warm_host.py",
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
    // wsGone is set before any check, so each early return leaves the host given up, and any later
    // Start returns at once.
    FState = wsGone;
    if (!IsExistingFile(tools.HostScript) || !IsExistingFile(tools.Client))
        return; // no warm converter in this program folder: plain conversions, as always
    // Books go through the converter the user chose, or through its very code.
    if (const std::optional<std::string> mismatch =
            WarmToolsMismatch(tools.Converter, tools.CalibreDebug))
        return GiveUp(*mismatch);
    RemoveLeftoverSocketFolders(WarmSocketParent());
    if (!FSocketFolder.Make(WarmSocketParent()))
        return GiveUp("no private folder for its socket");
    FSocketPath = FSocketFolder.Path() + "/host";
    FClient = tools.Client;
    FProcess = std::make_unique<TConsoleProcess>(FDispatcher);
    // The callbacks capture this. The destructor resets FProcess first, so the process object is
    // gone before the rest of this object.
    FProcess->OnRead = [this](const std::string& line, bool) { HostLine(line); };
    FProcess->OnTerminate = [this](uint32_t) { HostEnded(); };
    FProcess->SetApplicationName(tools.CalibreDebug);
    FProcess->SetArguments({"-e", tools.HostScript, FSocketPath, std::to_string(::getpid())});
    try {
        FProcess->Run();
    } catch (const std::exception& e) {
        return GiveUp(e.what());
    }
    // wsStarting is set only after Run returns. From then on Route already sends conversions to
    // the client, which waits for the socket or falls back to the plain converter.
    FState = wsStarting;
    FDeadline = std::chrono::steady_clock::now() + StartLimit;
}

void TWarmHost::Route(std::string& program, std::vector<std::string>& arguments) {
    CheckStart();
    if (FState != wsStarting && FState != wsReady)
        return;
    // Example: program P with arguments A B becomes the client with arguments "<socket> P A B".
    // This matches the client's socket path followed by the converter arguments, which begin with
    // the converter's path.
    arguments.insert(arguments.begin(), {FSocketPath, program});
    program = FClient;
}

void TWarmHost::CheckStart() {
    if (FState == wsStarting && std::chrono::steady_clock::now() > FDeadline)
        GiveUp("it did not start in time");
}

void TWarmHost::HostLine(const std::string& line) {
    // Only a "ready" line seen while starting changes the state. Other lines, or a later "ready",
    // change nothing.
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
    FSocketFolder.Remove();
}
