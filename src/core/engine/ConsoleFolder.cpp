/*
 * Keeps a console-output folder within a file count and a byte bound. OutputFiles lists the
 * folder's regular ".txt" files with their write times and sizes. PruneConsoleFolder sorts them
 * newest first and deletes each file from the first one that breaks either bound.
 */
#include "ConsoleFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TOutputFile {
    fs::path Path;
    fs::file_time_type Written;
    std::uintmax_t Size = 0;
};

std::vector<TOutputFile> OutputFiles(const std::string& folder) {
    std::vector<TOutputFile> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        // is_regular_file follows links, so the is_symlink test is what keeps links to files out.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec) ||
            entry.path().extension() != ".txt")
            continue;
        const fs::file_time_type written = entry.last_write_time(ec);
        const std::uintmax_t size = ec ? 0 : entry.file_size(ec);
        if (!ec)
            files.push_back({entry.path(), written, size});
    }
    return files;
}

} // namespace

void PruneConsoleFolder(const std::string& folder, std::size_t maxFiles, std::uintmax_t maxBytes) {
    if (folder.empty())
        return;
    std::vector<TOutputFile> files = OutputFiles(folder);
    std::ranges::sort(files, [](const TOutputFile& a, const TOutputFile& b) {
        // Equal write times fall back to the path, so the order does not depend on how the folder
        // was listed.
        return a.Written != b.Written ? a.Written > b.Written : a.Path > b.Path;
    });
    std::size_t kept = 0;
    std::uintmax_t bytes = 0;
    for (const TOutputFile& file : files) {
        // bytes never exceeds maxBytes, so the subtraction cannot wrap. With maxBytes 100 and
        // sizes 60, 50, 10, the 50 breaks the bound.
        if (kept < maxFiles && file.Size <= maxBytes - bytes) {
            ++kept;
            bytes += file.Size;
            continue;
        }
        // Once one file does not fit, no older one is kept: the folder keeps the latest output.
        kept = maxFiles;
        std::error_code ec;
        fs::remove(file.Path, ec);
    }
}
