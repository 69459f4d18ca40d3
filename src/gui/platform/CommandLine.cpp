#include "CommandLine.h"

#include "LocalFilePath.h"
#include "core/util/Paths.h"

#include <QUrl>
#include <algorithm>
#include <filesystem>

namespace {

constexpr std::string_view EndOfOptions = "--";
constexpr std::string_view FileAddressStart = "file://";

// The path an argument names, or nothing for an address that names no local file.
std::string ArgumentPath(const std::string& argument, const std::string& currentFolder) {
    std::string path = argument;
    if (argument.starts_with(FileAddressStart)) {
        const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(argument));
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = LocalFilePath(url);
    }
    if (path.empty())
        return {};
    // Without a current folder a relative name is kept relative.
    if (!IsAbsolutePath(path) && !currentFolder.empty())
        path = currentFolder + "/" + path;
    // lexically_normal turns "/home/u/../x/./y/" into "/home/x/y/" without touching the disk, so
    // symbolic links are not followed.
    return WithoutTrailingSlash(std::filesystem::path(path).lexically_normal().native());
}

} // namespace

// For "prog -style x -- a", FAll has 5 entries, FDashes is 3 and FQtCount 3; with no "--" both
// equal argc.
TProgramArguments::TProgramArguments(int argc, char** argv)
    : FAll(argv, argv + argc),
      FDashes(static_cast<std::size_t>(std::find(FAll.begin(), FAll.end(), EndOfOptions) -
                                       FAll.begin())),
      FQtCount(static_cast<int>(FDashes)) {}

std::vector<std::string> TProgramArguments::Arguments(char** argv) const {
    // FQtCount now holds what Qt left, so only that many leading argv entries are kept; the slice
    // from FDashes starts with "--" itself, and is empty when there is none.
    std::vector<std::string> arguments(argv, argv + FQtCount);
    arguments.insert(arguments.end(), FAll.begin() + static_cast<std::ptrdiff_t>(FDashes),
                     FAll.end());
    return arguments;
}

std::vector<std::string> CommandLinePaths(const std::vector<std::string>& arguments,
                                          const std::string& currentFolder) {
    std::vector<std::string> paths;
    bool options = true;
    // Index 0 is the program name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" ends options; a later one is taken as a path.
        if (options && argument == EndOfOptions) {
            options = false;
            continue;
        }
        if (argument.empty() || (options && argument.starts_with('-')))
            continue;
        if (std::string path = ArgumentPath(argument, currentFolder); !path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<std::string> CommandLinePaths(const std::vector<std::string>& arguments) {
    std::error_code ec;
    // The working folder's own bytes; without one (it is gone) relative names stay relative.
    const std::string current = std::filesystem::current_path(ec).native();
    return CommandLinePaths(arguments, current);
}
