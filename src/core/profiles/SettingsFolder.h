#pragma once

#include <string>

// The per-user settings folder: the user's configuration folder, a separator and the
// application title. When the platform names no configuration folder the home folder stands in
// for it; an empty title gives that folder itself. No trailing separator either way.
std::string SettingsFolderPath(const std::string& configFolder, const std::string& homeFolder,
                               const std::string& title);
