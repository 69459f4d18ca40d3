/*
 * Provides string helpers for '/'-separated paths, plus filesystem queries that report failure as
 * false instead of throwing.
 */
#include "Paths.h"

#include <filesystem>
#include <system_error>

std::string AddTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

std::string WithoutTrailingSlash(std::string path) {
    // Keeps one character, so "/" or "///" becomes "/" rather than empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // A slash at index 0 keeps the root: "/a" gives "/", "a/b" gives "a", and "b" gives empty.
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string_view ExtensionOf(std::string_view path) {
    // Only the last component is searched, so "v1.2/readme" has no extension.
    const std::string_view name = FileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsExistingNonFolder(const std::string& path) {
    std::error_code ec;
    // status follows links, so a link that points to nothing counts as not existing.
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string ExpandHome(const std::string& path, const std::string& home) {
    if (path == "~")
        return WithoutTrailingSlash(home);
    // For example, with home "/home/u/", "~/x" becomes "/home/u/x". "~user" is returned unchanged.
    if (path.starts_with("~/"))
        return WithoutTrailingSlash(home) + path.substr(1);
    return path;
}

bool IsAbsolutePath(std::string_view path) {
    return path.starts_with('/');
}

void RemoveFolderTree(const std::string& folder) {
    std::error_code ec;
    // Errors are ignored, so a missing folder, or one removed only in part, gives no sign.
    std::filesystem::remove_all(folder, ec);
}
