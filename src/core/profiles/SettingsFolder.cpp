/*
 * Builds the per-user settings folder path from the configuration folder or the home folder, plus
 * a folder name made from the application title.
 */
#include "SettingsFolder.h"

#include "core/util/Paths.h"

#include <algorithm>
#include <stdexcept>

std::string SettingsFolderName(const std::string& title) {
    std::string name = title;
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    if (name.empty() || name == "." || name == "..")
        return "Shelfshift";
    return name;
}

std::string SettingsFolderPath(const std::string& configHome, const std::string& homeFolder,
                               const std::string& title) {
    std::string base;
    // Only an absolute XDG value is used; an empty or relative one falls back to the home folder.
    if (configHome.starts_with('/'))
        base = WithoutTrailingSlash(configHome);
    else if (homeFolder.starts_with('/'))
        base = (homeFolder == "/" ? std::string() : WithoutTrailingSlash(homeFolder)) + "/.config";
    else
        throw std::runtime_error("Cannot find the home folder: HOME is not set.");
    // A base of "/" is dropped so the separator is not doubled: a config home of "/" with title
    // "App" gives "/App".
    return (base == "/" ? std::string() : base) + "/" + SettingsFolderName(title);
}
