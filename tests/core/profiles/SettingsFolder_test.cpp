#include "core/profiles/SettingsFolder.h"

#include <gtest/gtest.h>

TEST(SettingsFolderPath, TitleBelowTheConfigurationFolder) {
    EXPECT_EQ(SettingsFolderPath("/home/ann/.config", "/home/ann", "Shelfshift"),
              "/home/ann/.config/Shelfshift");
    EXPECT_EQ(SettingsFolderPath("/home/ann/.config/", "/home/ann", "Shelf Shift"),
              "/home/ann/.config/Shelf Shift");
}

TEST(SettingsFolderPath, EmptyTitleGivesTheConfigurationFolderItself) {
    EXPECT_EQ(SettingsFolderPath("/home/ann/.config", "/home/ann", ""), "/home/ann/.config");
    EXPECT_EQ(SettingsFolderPath("/home/ann/.config/", "/home/ann", ""), "/home/ann/.config");
}

TEST(SettingsFolderPath, HomeStandsInWhenThereIsNoConfigurationFolder) {
    EXPECT_EQ(SettingsFolderPath("", "/home/ann", "Shelfshift"), "/home/ann/Shelfshift");
    EXPECT_EQ(SettingsFolderPath("", "/home/ann/", ""), "/home/ann");
}

TEST(SettingsFolderPath, RootAndNothingAtAll) {
    EXPECT_EQ(SettingsFolderPath("/", "/home/ann", "Shelfshift"), "/Shelfshift");
    EXPECT_EQ(SettingsFolderPath("", "", "Shelfshift"), "/Shelfshift");
}
