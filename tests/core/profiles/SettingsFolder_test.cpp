/*
 * Checks that SettingsFolderPath joins a config home, a home folder and a title into one settings
 * folder, using a table of inputs with expected results. An empty or relative config home falls
 * back to the home folder plus ".config". An empty, "." or ".." title becomes "Shelfshift", and
 * slashes in any other title become underscores, so the result is always one level below the
 * config folder. A home that is not absolute throws instead of yielding the root.
 */
#include "core/profiles/SettingsFolder.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One set of inputs and the exact folder expected; a trailing slash on either home is not doubled,
// as the second and fourth rows show.
struct TFolderCase {
    const char* ConfigHome;
    const char* Home;
    const char* Title;
    const char* Folder;
};

// Titles that name no folder of their own, or more than one, must not lead the settings out of
// their own folder.
const TFolderCase kFolderCases[] = {
    {"/home/ann/.config", "/home/ann", "Shelfshift", "/home/ann/.config/Shelfshift"},
    {"/home/ann/.config/", "/home/ann", "Shelf Shift", "/home/ann/.config/Shelf Shift"},
    {"", "/home/ann", "Shelfshift", "/home/ann/.config/Shelfshift"},
    {"relative/config", "/home/ann/", "Shelfshift", "/home/ann/.config/Shelfshift"},
    {"", "/", "Shelfshift", "/.config/Shelfshift"},
    {"/", "/home/ann", "Shelfshift", "/Shelfshift"},
    {"/home/ann/.config", "/home/ann", "", "/home/ann/.config/Shelfshift"},
    {"/home/ann/.config", "/home/ann", ".", "/home/ann/.config/Shelfshift"},
    {"/home/ann/.config", "/home/ann", "..", "/home/ann/.config/Shelfshift"},
    {"/home/ann/.config", "/home/ann", "../", "/home/ann/.config/.._"},
    {"/home/ann/.config", "/home/ann", "../../etc", "/home/ann/.config/.._.._etc"},
    {"/home/ann/.config", "/home/ann", "/", "/home/ann/.config/_"},
};

} // namespace

TEST(SettingsFolderPath, StaysInsideItsOwnFolder) {
    for (const TFolderCase& c : kFolderCases)
        EXPECT_EQ(SettingsFolderPath(c.ConfigHome, c.Home, c.Title), c.Folder)
            << c.ConfigHome << " | " << c.Home << " | " << c.Title;
}

TEST(SettingsFolderPath, NoHomeIsAnErrorNotTheRoot) {
    // Neither an empty nor a relative home gives anything absolute to build on, so each must throw
    // rather than fall back to "/".
    EXPECT_THROW(SettingsFolderPath("", "", "Shelfshift"), std::runtime_error);
    EXPECT_THROW(SettingsFolderPath("relative", "relative", "Shelfshift"), std::runtime_error);
}
