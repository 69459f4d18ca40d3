// Adds a generated tree of supported files through Add Folder with Sub-Folders and prints its
// time beside find(1) listing the same tree with sizes, the ratio, and the peak memory.
//
//   intake_bench [TREE_DIR [FILES]]     (QT_QPA_PLATFORM=offscreen without a display)
#include "BenchDialogs.h"
#include "core/branding/Branding.h"
#include "core/branding/globals.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/Application.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// 100 folders of 10 sub-folders of files, every tenth file in the folder itself.
void GenerateTree(const fs::path& root, int files) {
    const char* extensions[] = {".epub", ".mobi", ".pdf", ".txt", ".fb2", ".azw3.txt"};
    for (int i = 0; i < files; ++i) {
        fs::path folder = root / ("shelf" + std::to_string(i % 100));
        if (i % 10 != 0)
            folder /= "row" + std::to_string((i / 100) % 10);
        fs::create_directories(folder);
        std::ofstream(folder / ("book" + std::to_string(i) + extensions[i % 6]))
            << std::string(100 + i % 900, 'x');
    }
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QTemporaryDir scratch;
    const fs::path tree =
        argc > 1 ? fs::path(argv[1]) : fs::path(scratch.path().toStdString()) / "tree";
    const int files = argc > 2 ? std::atoi(argv[2]) : 100000;
    if (!fs::exists(tree)) {
        std::cout << "generating " << files << " files in " << tree << "\n";
        GenerateTree(tree, files);
    }
    // Settings and the default output folder go to the scratch folder.
    qputenv("HOME", scratch.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
    SetProgramFolder(QCoreApplication::applicationDirPath().toStdString() + "/../app");

    const std::string findCommand =
        "find '" + tree.string() + "' -type f -printf '%s %p\\n' >/dev/null";
    std::system(findCommand.c_str()); // both runs start from a warm cache
    const double findTime = Seconds([&] { std::system(findCommand.c_str()); });

    TBenchDialogs dialogs(tree.string());
    const TDialogsOverride useDialogs(dialogs);
    TMainForm main(TBranding{"Shelfshift", {}});
    main.show();
    QCoreApplication::processEvents();
    const double ourTime = Seconds([&] {
        main.findChild<QAction*>("A3")->trigger();
        QCoreApplication::processEvents();
    });

    std::printf("rows added:            %d\n", main.FileCount());
    std::printf("Add Folder with Sub-Folders: %.3f s\n", ourTime);
    std::printf("find -printf '%%s %%p':  %.3f s\n", findTime);
    std::printf("ratio:                 %.2f (aim: at most 3)\n", ourTime / findTime);
    std::printf("peak memory:           %ld MB (aim: at most 150)\n", PeakMegabytes());
    return 0;
}
