/*
 * Checks that FindSkin maps each of six internal skin names to its TSkin value, with the names
 * spelled in their own case and with their parenthesised suffixes. It also checks that
 * DefaultSkinName resolves to one of them, and that other names, including near spellings, give an
 * empty optional.
 */
#include "core/branding/Skins.h"

#include <gtest/gtest.h>
#include <string>

TEST(FindSkin, TheSixBuiltInNames) {
    EXPECT_EQ(FindSkin("aluminium 2.0 (cs) (internal)"), TSkin::skAluminium);
    EXPECT_EQ(FindSkin("canvas dark (cs) (internal)"), TSkin::skCanvasDark);
    EXPECT_EQ(FindSkin("GPlus (internal)"), TSkin::skGPlus);
    EXPECT_EQ(FindSkin("metro dw (cs) (internal)"), TSkin::skMetroDw);
    EXPECT_EQ(FindSkin("WEB (internal)"), TSkin::skWeb);
    EXPECT_EQ(FindSkin("Zest (internal)"), TSkin::skZest);
}

TEST(FindSkin, TheDefaultIsABuiltInSkin) {
    // The default must resolve, or a missing skin setting would have no skin to fall back on.
    EXPECT_EQ(FindSkin(DefaultSkinName), TSkin::skZest);
}

// Names match exactly: the branding file's value is already trimmed.
TEST(FindSkin, OtherNamesMatchNothing) {
    // A lowercase name, a missing suffix, a trailing blank and a shortened suffix each fail, so
    // the match neither ignores case nor trims.
    for (const std::string name :
         {"", "Zest", "zest (internal)", "Zest (internal) ", "canvas dark (internal)", "Fusion"})
        EXPECT_FALSE(FindSkin(name).has_value()) << name;
}
