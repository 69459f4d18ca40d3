#include "core/util/Paths.h"

#include <gtest/gtest.h>
#include <string>

struct PathCase {
    const char* Name;
    const char* Path;
    const char* FileName;
    const char* Folder;
    const char* Extension;
    const char* WithSlash;
    const char* WithoutSlash;
};

class PathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTable, PartsOfThePath) {
    const PathCase& c = GetParam();
    EXPECT_EQ(FileNameOf(c.Path), c.FileName);
    EXPECT_EQ(FolderOf(c.Path), c.Folder);
    EXPECT_EQ(ExtensionOf(c.Path), c.Extension);
    EXPECT_EQ(AddTrailingSlash(c.Path), c.WithSlash);
    EXPECT_EQ(WithoutTrailingSlash(c.Path), c.WithoutSlash);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTable,
    ::testing::Values(
        PathCase{"Empty", "", "", "", "", "", ""}, PathCase{"Root", "/", "", "/", "", "/", "/"},
        PathCase{"RootTwice", "//", "", "/", "", "//", "/"},
        PathCase{"FileInRoot", "/a.epub", "a.epub", "/", ".epub", "/a.epub/", "/a.epub"},
        PathCase{"FileInFolder", "/home/me/a.epub", "a.epub", "/home/me", ".epub",
                 "/home/me/a.epub/", "/home/me/a.epub"},
        PathCase{"Relative", "relative.pdf", "relative.pdf", "", ".pdf", "relative.pdf/",
                 "relative.pdf"},
        PathCase{"CaseKept", "/books/Book.ePub", "Book.ePub", "/books", ".ePub",
                 "/books/Book.ePub/", "/books/Book.ePub"},
        PathCase{"LastDot", "/books/READ.ME.Txt", "READ.ME.Txt", "/books", ".Txt",
                 "/books/READ.ME.Txt/", "/books/READ.ME.Txt"},
        PathCase{"NoDot", "/books/NoDot", "NoDot", "/books", "", "/books/NoDot/", "/books/NoDot"},
        PathCase{"DotInFolderOnly", "/bo.oks/NoDot", "NoDot", "/bo.oks", "", "/bo.oks/NoDot/",
                 "/bo.oks/NoDot"},
        PathCase{"TrailingDot", "/books/trailing.", "trailing.", "/books", ".", "/books/trailing./",
                 "/books/trailing."},
        PathCase{"LeadingDot", "/books/.hidden", ".hidden", "/books", ".hidden", "/books/.hidden/",
                 "/books/.hidden"},
        PathCase{"Utf8", "/books/\xC3\x9Cn\xC3\xAF.DjVu", "\xC3\x9Cn\xC3\xAF.DjVu", "/books",
                 ".DjVu", "/books/\xC3\x9Cn\xC3\xAF.DjVu/", "/books/\xC3\x9Cn\xC3\xAF.DjVu"},
        PathCase{"FolderWithSlash", "/books/", "", "/books", "", "/books/", "/books"},
        PathCase{"FolderWithSlashes", "/books//", "", "/books/", "", "/books//", "/books"}),
    [](const auto& info) { return info.param.Name; });
