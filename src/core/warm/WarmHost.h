#pragma once

#include "WarmSocketFolder.h"
#include "core/engine/CommandRouter.h"
#include "core/platform/Dispatcher.h"
#include "core/process/ConsoleProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TWarmState { wsOff, wsStarting, wsReady, wsGone };

// The paths the warm converter needs, all in the program folder.
struct TWarmTools {
    std::string CalibreDebug;
    // The converter the warm converter stands in for.
    std::string Converter;
    std::string HostScript;
    std::string Client;
};
TWarmTools WarmToolsIn(const std::string& programFolder);

// The warm converter host of a session: Calibre's interpreter with the conversion code loaded
// once, which converts each book in a child of its own (warm_host.py). Started at most once a
// session; a host that cannot start, dies or hangs at start leaves the session to the plain
// converter, said once in the program log. It ends with this object.
class TWarmHost : public TCommandRouter {
public:
    using TLog = std::function<void(const std::string&)>;
    TWarmHost(TMainThreadDispatcher& dispatcher, TLog log);
    ~TWarmHost() override;
    TWarmHost(const TWarmHost&) = delete;
    TWarmHost& operator=(const TWarmHost&) = delete;

    // Starts the host unless it was started before; without one of the tools, or with tools of
    // two Calibres, nothing starts. Clears the socket folders that killed programs left.
    void Start(const TWarmTools& tools);
    // Turns a converter's program and arguments into what a worker starts instead: the warm
    // client while the host starts or runs; left as they are otherwise. The command log keeps
    // showing the converter's own command.
    void Route(std::string& program, std::vector<std::string>& arguments) override;
    // Gives up a host that has not become ready in time; called on the run's timer.
    void CheckStart() override;

private:
    void HostLine(const std::string& line);
    void HostEnded();
    void GiveUp(const std::string& reason);
    void RemoveSocketFolder();

    TMainThreadDispatcher& FDispatcher;
    TLog FLog;
    std::unique_ptr<TConsoleProcess> FProcess;
    TWarmState FState = wsOff;
    std::string FClient;
    TWarmSocketFolder FSocketFolder;
    std::string FSocketPath;
    std::chrono::steady_clock::time_point FDeadline;
};
