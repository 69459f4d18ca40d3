#include "TempDir.h"
#include "core/engine/CalibreTools.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(CalibreTools, PathsAndMissingStartupTools) {
    TTempDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_EQ(ConverterPath(folder), folder + "/Calibre/ebook-convert");
    EXPECT_EQ(MetaToolPath(folder), folder + "/Calibre/ebook-meta");
    EXPECT_EQ(ViewerPath(folder), folder + "/Calibre/ebook-viewer");

    EXPECT_EQ(MissingStartupTools(folder),
              (std::vector<std::string>{ConverterPath(folder), ViewerPath(folder)}));
    dir.WriteFile("Calibre/ebook-convert", "#!/bin/sh\n");
    EXPECT_EQ(MissingStartupTools(folder), (std::vector<std::string>{ViewerPath(folder)}));
    dir.WriteFile("Calibre/ebook-viewer", "#!/bin/sh\n");
    std::filesystem::create_directories(dir.Path() / "Calibre/ebook-meta");
    EXPECT_TRUE(MissingStartupTools(folder).empty());
}

TEST(CalibreTools, DanglingLinkCountsAsMissing) {
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Calibre");
    std::filesystem::create_symlink("/nonexistent/ebook-convert",
                                    dir.Path() / "Calibre/ebook-convert");
    dir.WriteFile("Calibre/ebook-viewer", "");
    EXPECT_EQ(MissingStartupTools(dir.Path().string()),
              (std::vector<std::string>{ConverterPath(dir.Path().string())}));
}
