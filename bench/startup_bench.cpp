// How long the program takes until its window appears, against a minimal Qt Widgets window on
// the same machine: both are started as fresh processes, alternately, and each reports the
// moment its first window is exposed. Needs a display (bench/startup.sh runs it under Xvfb).
//
//   startup_bench <program folder> [rounds]
#include "FirstExpose.h"
#include "Startup.h"
#include "core/branding/globals.h"
#include "gui/platform/Application.h"
#include "gui/platform/FontWarmUp.h"
#include "gui/platform/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int RunProgram(int argc, char** argv, int pipe, const std::string& programFolder) {
    const TFontWarmUp fonts;
    TApplication app(argc, argv);
    TFirstExpose probe(pipe);
    app.installEventFilter(&probe);
    SetProgramFolder(programFolder);
    return RunStartup();
}

struct TStartup {
    double WallMs;
    double CpuMs;
};

// Starts one process of the given kind: the milliseconds from fork to its first window, and the
// CPU time it took.
TStartup TimeOne(const char* self, const char* kind, const std::string& programFolder) {
    int fds[2];
    if (::pipe(fds) != 0)
        std::exit(1);
    const double start = MonotonicMs();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string pipe = std::to_string(fds[1]);
        // The minimal window is a program of its own that links Qt Widgets only.
        const std::string minimal =
            std::string(self).substr(0, std::string(self).rfind('/') + 1) + "minimal_window";
        if (std::string(kind) == "minimal")
            ::execl(minimal.c_str(), minimal.c_str(), pipe.c_str(), nullptr);
        else
            ::execl(self, self, "--child", kind, pipe.c_str(), programFolder.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    TShown shown{};
    const bool got = ::read(fds[0], &shown, sizeof shown) == sizeof shown;
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    if (!got) {
        std::fprintf(stderr, "%s did not show a window\n", kind);
        std::exit(1);
    }
    return {shown.AtMs - start, shown.CpuMs};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--child") {
        const int pipe = std::atoi(argv[3]);
        int qtArgc = 1;
        return RunProgram(qtArgc, argv, pipe, argv[4]);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench <program folder> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    // Settings of a fresh user, kept out of the real ones.
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    std::vector<TStartup> minimal;
    std::vector<TStartup> program;
    TimeOne(argv[0], "minimal", argv[1]); // warms the file cache for both
    TimeOne(argv[0], "program", argv[1]);
    for (int i = 0; i < rounds; ++i) {
        minimal.push_back(TimeOne(argv[0], "minimal", argv[1]));
        program.push_back(TimeOne(argv[0], "program", argv[1]));
    }
    auto median = [](const std::vector<TStartup>& runs, double TStartup::*field) {
        std::vector<double> values;
        for (const TStartup& run : runs)
            values.push_back(run.*field);
        return Median(values);
    };
    for (auto [name, field] : {std::pair{"wall", &TStartup::WallMs}, {"cpu ", &TStartup::CpuMs}}) {
        const double m = median(minimal, field);
        const double p = median(program, field);
        std::printf("%s: minimal Qt Widgets window %.1f ms, program %.1f ms, ratio %.2f "
                    "(medians of %d)\n",
                    name, m, p, p / m, rounds);
    }
    return 0;
}
