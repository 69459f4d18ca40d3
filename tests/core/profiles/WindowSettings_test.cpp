/*
 * Checks how window settings are read from and written to an ini file with a `[settings]` section.
 * `LoadWindowSettings` returns an optional window place and an update switch that stays on unless
 * the file turns it off, including when the file does not exist. `SaveWindowSettings` writes both
 * values back and leaves other keys in the file in place, which `LoadSettingsFile` confirms
 * afterwards. A place is returned only when all four position and size keys are present and
 * readable, and the size is positive.
 */
#include "TempDir.h"
#include "core/profiles/SettingsStore.h"
#include "core/profiles/WindowSettings.h"
#include "core/util/TextFile.h"

#include <gtest/gtest.h>

namespace {

// Puts the `[settings]` header in front of the given lines, so each case only supplies its own
// keys. Every call writes to the same `settings.ini` in the folder and returns its path as a
// string.
std::string SettingsFile(const TTempDir& dir, const std::string& lines) {
    return dir.WriteFile("settings.ini", "[settings]\n" + lines).string();
}

} // namespace

TEST(WindowSettings, AFileWithoutTheKeysHasNoPlaceAndChecksForUpdates) {
    TTempDir dir;
    const TWindowSettings settings = LoadWindowSettings(SettingsFile(dir, "brand=1\n"));
    EXPECT_FALSE(settings.Place);
    EXPECT_TRUE(settings.CheckUpdates);
    // A file that cannot be found gives the same defaults as a file without the keys.
    EXPECT_TRUE(LoadWindowSettings((dir.Path() / "missing.ini").string()).CheckUpdates);
}

struct UpdateSwitchCase {
    const char* Line;
    bool CheckUpdates;
};

class UpdateSwitchTable : public ::testing::TestWithParam<UpdateSwitchCase> {};

TEST_P(UpdateSwitchTable, Reads) {
    TTempDir dir;
    EXPECT_EQ(LoadWindowSettings(SettingsFile(dir, GetParam().Line)).CheckUpdates,
              GetParam().CheckUpdates);
}

// Only a value that reads as the number zero turns updates off; `0x0` counts as zero, so
// hexadecimal is read. `no` and an empty value are not numbers, so the default of true stays.
INSTANTIATE_TEST_SUITE_P(Values, UpdateSwitchTable,
                         ::testing::Values(UpdateSwitchCase{"CheckUpdates=0\n", false},
                                           UpdateSwitchCase{"CheckUpdates=1\n", true},
                                           UpdateSwitchCase{"CheckUpdates=0x0\n", false},
                                           UpdateSwitchCase{"CheckUpdates=no\n", true},
                                           UpdateSwitchCase{"CheckUpdates=\n", true}));

TEST(WindowSettings, APlaceReadsBackAndTheOtherSettingsStay) {
    TTempDir dir;
    const std::string file = SettingsFile(dir, "out=/books\nbrand=2\n");
    // A negative left coordinate is included to show that a position off to the left of the main
    // screen survives the save and load.
    const TWindowPlace place{{-1200, 40}, {900, 600}, true};
    SaveWindowSettings(file, {place, false});
    const TWindowSettings read = LoadWindowSettings(file);
    ASSERT_TRUE(read.Place);
    EXPECT_EQ(*read.Place, place);
    EXPECT_FALSE(read.CheckUpdates);
    // The defaults passed here differ from the file's values, so getting `/books` and 2 back
    // proves that saving the window keys kept the lines that were already there.
    const TSettings others = LoadSettingsFile(file, {"/docs", "T", 1});
    EXPECT_EQ(others.OutputFolder, "/books");
    EXPECT_EQ(others.Brand, 2);
}

TEST(WindowSettings, APlaceWithAKeyMissingOrNoSizeIsNone) {
    TTempDir dir;
    // The cases are: `WindowLeft` missing, a zero width, a left value that is not a number, and a
    // negative height. Each one must give no place; the streamed text names the case that failed.
    for (const char* lines : {"WindowTop=1\nWindowWidth=800\nWindowHeight=500\n",
                              "WindowLeft=1\nWindowTop=1\nWindowWidth=0\nWindowHeight=500\n",
                              "WindowLeft=x\nWindowTop=1\nWindowWidth=800\nWindowHeight=500\n",
                              "WindowLeft=1\nWindowTop=1\nWindowWidth=800\nWindowHeight=-5\n"})
        EXPECT_FALSE(LoadWindowSettings(SettingsFile(dir, lines)).Place) << lines;
}
