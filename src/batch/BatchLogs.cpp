#include "BatchLogs.h"

#include "core/diagnostics/LogLines.h"
#include "core/sources/PathList.h"
#include "core/util/Paths.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kLogNames[] = {"program.log", "files.log", "commands.log", "errors.log"};

std::string LocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

} // namespace

TBatchLogs::TBatchLogs(std::string folder) : FFolder(WithoutTrailingSlash(std::move(folder))) {
    std::filesystem::create_directories(FFolder);
    for (int kind = lkProgram; kind <= lkError; ++kind)
        FFiles[kind].open(FFolder + "/" + kLogNames[kind], std::ios::app | std::ios::binary);
}

void TBatchLogs::Add(TLogKind kind, const std::string& text) {
    FFiles[kind] << LogLine(kind, LocalTime("%Y-%m-%d %H:%M:%S"), text) << '\n' << std::flush;
}

std::string TBatchLogs::AddErrorBlock(const std::vector<std::string>& block) {
    const std::string folder = FFolder + "/errors";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + std::to_string(++FErrorBlocks) + ".log";
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : block) {
        file << line << '\n';
        FFiles[lkError] << line << '\n';
    }
    FFiles[lkError] << '\n' << std::flush;
    return path;
}

std::string TBatchLogs::WriteFailedList(const std::vector<std::string>& sources) {
    if (sources.empty())
        return {};
    const std::string path = FFolder + "/failed.txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << PathListText(sources);
    return path;
}

std::string TBatchLogs::DefaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = cache && IsAbsolutePath(cache) ? std::string(cache)
                                                      : std::string(home ? home : "") + "/.cache";
    const std::string stem = base + "/shelfshift/batch-" + LocalTime("%Y%m%d-%H%M%S");
    std::string folder = stem;
    for (int n = 2; std::filesystem::exists(folder); ++n)
        folder = stem + "-" + std::to_string(n);
    return folder;
}
