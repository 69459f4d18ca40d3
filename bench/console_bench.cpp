// Console line assembly under a flood without line breaks: the time for 1, 8 and 64 MB (it must
// grow with the amount, not faster), against output of the same size in 100-byte lines, and
// the longest stall of the user-interface thread while a real child floods a runner.
//
//   console_bench
// QT_QPA_PLATFORM=offscreen without a display.
#include "core/process/ConsoleLines.h"
#include "core/process/ConsoleProcess.h"
#include "core/util/Text.h"
#include "gui/platform/QtDispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MB = 1024 * 1024;
constexpr std::size_t kSlice = 1024; // what the runner parses at a time

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Assembles size bytes of output in slices as the runner does, the owner keeping the current
// line as the worker does.
double AssemblySeconds(std::size_t size, bool lineBreaks) {
    std::string slice(kSlice, 'x');
    if (lineBreaks)
        for (std::size_t i = 99; i < slice.size(); i += 100)
            slice[i] = '\n';
    std::vector<std::string> output;
    std::string status;
    const TReadEvent onRead = [&](const std::string& s, bool) { status = TrimBlanks(s); };
    TConsoleLines lines;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < size; done += kSlice) {
        lines.Parse(slice, {output, onRead});
        if (output.size() > 1000)
            output.erase(output.begin(), output.end() - 1); // the run keeps its own tail
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

struct TFloodResult {
    double Seconds = 0;
    double LongestStallMs = 0;
};

// Runs the runner's child to its end on this thread while a 5 ms timer measures how long the
// thread is kept from its events; returns the longest gap in milliseconds.
double LongestStallMs(TConsoleProcess& runner) {
    bool ended = false;
    runner.OnTerminate = [&](uint32_t) { ended = true; };
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(5);
    runner.Run();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return static_cast<double>(longest);
}

// A real child writes size bytes without a line break into a runner, the owner keeping the
// current line as the worker does.
TFloodResult FloodThroughRunner(std::size_t size, TQtDispatcher& dispatcher) {
    TConsoleProcess runner(dispatcher);
    runner.SetApplicationName("/bin/sh");
    runner.SetArguments({"-c", "head -c " + std::to_string(size) + " /dev/zero | tr '\\0' x"});
    std::string status;
    runner.OnRead = [&](const std::string& s, bool) { status = TrimBlanks(s); };
    const auto start = std::chrono::steady_clock::now();
    TFloodResult result;
    result.LongestStallMs = LongestStallMs(runner);
    result.Seconds = Seconds(std::chrono::steady_clock::now() - start);
    return result;
}

// The same timer with a quiet child for as long: what the machine itself adds.
double QuietStallMs(double forSeconds, TQtDispatcher& dispatcher) {
    TConsoleProcess runner(dispatcher);
    runner.SetApplicationName("/bin/sleep");
    runner.SetArguments({std::to_string(forSeconds)});
    return LongestStallMs(runner);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TQtDispatcher dispatcher;
    std::printf("Console line assembly, %zu-byte slices, the owner keeping the line\n", kSlice);
    std::printf("%8s %14s %14s %12s %14s\n", "MB", "no break (s)", "s per MB", "vs 1 MB",
                "100-byte lines (s)");
    double perMbAtOne = 0;
    for (const std::size_t mb : {std::size_t{1}, std::size_t{8}, std::size_t{64}}) {
        const double flood = AssemblySeconds(mb * MB, false);
        const double lined = AssemblySeconds(mb * MB, true);
        const double perMb = flood / static_cast<double>(mb);
        if (mb == 1)
            perMbAtOne = perMb;
        std::printf("%8zu %14.3f %14.4f %12.2f %14.3f\n", mb, flood, perMb, perMb / perMbAtOne,
                    lined);
    }
    std::printf("\nA child flooding a runner on the user-interface thread (5 ms timer)\n");
    std::printf("%8s %12s %18s\n", "MB", "time (s)", "longest stall (ms)");
    double longestRun = 0;
    for (const std::size_t mb : {std::size_t{1}, std::size_t{8}, std::size_t{64}}) {
        const TFloodResult result = FloodThroughRunner(mb * MB, dispatcher);
        longestRun = std::max(longestRun, result.Seconds);
        std::printf("%8zu %12.3f %18.0f\n", mb, result.Seconds, result.LongestStallMs);
    }
    std::printf("reference: a quiet child for %.1f s, longest stall %.0f ms (aim: floods under "
                "100 ms)\n",
                longestRun, QuietStallMs(longestRun, dispatcher));
    return 0;
}
