#include "SettingsFolder.h"

#include "core/util/Paths.h"

std::string SettingsFolderPath(const std::string& configFolder, const std::string& homeFolder,
                               const std::string& title) {
    const std::string base = WithoutTrailingSlash(configFolder.empty() ? homeFolder : configFolder);
    if (title.empty())
        return base;
    return (base == "/" ? std::string() : base) + "/" + title;
}
