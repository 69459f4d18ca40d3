#pragma once

#include <string>

// The folder name the application title gives: the title itself where it names one folder;
// separators read as "_", and a title that names no folder of its own (empty, "." or "..")
// gives "Shelfshift", so that the settings never land beside or above their own folder.
std::string SettingsFolderName(const std::string& title);

// The per-user settings folder: the user's configuration folder (XDG_CONFIG_HOME when it is an
// absolute path, else ".config" in the home folder), a separator and SettingsFolderName(title).
// No trailing separator. Throws std::runtime_error when neither folder is known, rather than
// making folders at the file system's root.
std::string SettingsFolderPath(const std::string& configHome, const std::string& homeFolder,
                               const std::string& title);
