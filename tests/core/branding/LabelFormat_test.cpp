// Labels whose own text is the format of what they show.
#include "core/branding/LabelFormat.h"

#include <gtest/gtest.h>

// Each %s or %d takes the next value in turn, and a %d is filled with its string value as given,
// so "2031" goes in unchanged.
TEST(FormatLabel, FillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatLabel("Version %s", {"1.0.0"}), "Version 1.0.0");
    EXPECT_EQ(FormatLabel("Copyright © 2026-%d %s", {"2031", "the Shelfshift developers"}),
              "Copyright © 2026-2031 the Shelfshift developers");
}

TEST(FormatLabel, EmptyValueKeepsTheRestOfTheText) {
    EXPECT_EQ(FormatLabel("Copyright © 2026-%d %s", {"2026", ""}), "Copyright © 2026-2026 ");
}

// A value is copied in as plain text, so its own %s and %d stay literal and take no further
// values.
TEST(FormatLabel, ValuesAreNotReadAsFormats) {
    EXPECT_EQ(FormatLabel("Version %s", {"100%s %d"}), "Version 100%s %d");
}

TEST(FormatLabel, PercentSignsAndMissingValues) {
    // %% gives one percent sign and a lone % at the end stays. A %s with no value left becomes
    // empty, and an unknown %x is kept as written.
    EXPECT_EQ(FormatLabel("100%% %s%", {"done"}), "100% done%");
    EXPECT_EQ(FormatLabel("%s and %s", {"one"}), "one and ");
    EXPECT_EQ(FormatLabel("%x", {"a"}), "%x");
}
