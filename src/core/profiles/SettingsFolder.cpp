#include "SettingsFolder.h"

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string SettingsFolderPath(const std::string& configFolder, const std::string& homeFolder,
                               const std::string& title) {
    const std::string base =
        WithoutTrailingSlashes(configFolder.empty() ? homeFolder : configFolder);
    if (title.empty())
        return base;
    return (base == "/" ? std::string() : base) + "/" + title;
}
