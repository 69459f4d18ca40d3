/*
 * Tests the path helpers. One table splits a path into its file name, folder and extension and
 * adds or removes a trailing slash. Another builds a real entry of each kind, such as a file,
 * folder, pipe or link, and checks the three existence tests on it. Further tests cover
 * `ExpandHome` with and without a slash at the end of the home folder, and `IsAbsolutePath`.
 */
#include "TempDir.h"
#include "core/util/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// Each case gives a path and the expected results of `FileNameOf`, `FolderOf`, `ExtensionOf`,
// `AddTrailingSlash` and `WithoutTrailingSlash`.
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

// The extension keeps its dot and its case and starts at the last dot of the file name, so
// `.hidden` is an extension and `trailing.` gives `.`. `FolderOf` drops only the final separator
// (`/books//` gives `/books/`) but keeps the root `/`. A path that already ends in a slash gets no
// second one. Removing trailing slashes strips all of them but leaves the root (`//` gives `/`).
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
    [](const auto& paramInfo) { return paramInfo.param.Name; });

// The kinds of entry a case can put at the path being tested.
enum TEntry { enNothing, enFile, enFolder, enPipe, enLinkToFile, enLinkToFolder, enDanglingLink };

struct ExistsCase {
    const char* Name;
    TEntry Entry;
    bool File;
    bool NonFolder;
    bool Folder;
};

class ExistsTable : public ::testing::TestWithParam<ExistsCase> {};

TEST_P(ExistsTable, WhatThePathNames) {
    namespace fs = std::filesystem;
    TTempDir dir;
    // A real file and folder are made for every case, so the link cases have targets to point at.
    const fs::path file = dir.WriteFile("file", "x");
    const fs::path folder = dir.Path() / "folder";
    fs::create_directory(folder);
    const fs::path entry = dir.Path() / "entry";
    switch (GetParam().Entry) {
    case enNothing:
        break;
    case enFile:
        dir.WriteFile("entry", "");
        break;
    case enFolder:
        fs::create_directory(entry);
        break;
    case enPipe:
        ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
        break;
    case enLinkToFile:
        fs::create_symlink(file, entry);
        break;
    case enLinkToFolder:
        fs::create_directory_symlink(folder, entry);
        break;
    case enDanglingLink:
        fs::create_symlink(dir.Path() / "nothing", entry);
        break;
    }
    // A file must be regular, after following links. A pipe counts as a non-folder but not as a
    // file. A link to a folder counts as a folder. A dangling link counts as nothing at all.
    EXPECT_EQ(IsExistingFile(entry.string()), GetParam().File);
    EXPECT_EQ(IsExistingNonFolder(entry.string()), GetParam().NonFolder);
    EXPECT_EQ(IsExistingFolder(entry.string()), GetParam().Folder);
    // A path that runs through a file names nothing.
    EXPECT_FALSE(IsExistingNonFolder((entry / "below").string()));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ExistsTable,
    ::testing::Values(ExistsCase{"Nothing", enNothing, false, false, false},
                      ExistsCase{"EmptyFile", enFile, true, true, false},
                      ExistsCase{"Folder", enFolder, false, false, true},
                      ExistsCase{"Pipe", enPipe, false, true, false},
                      ExistsCase{"LinkToFile", enLinkToFile, true, true, false},
                      ExistsCase{"LinkToFolder", enLinkToFolder, false, false, true},
                      ExistsCase{"DanglingLink", enDanglingLink, false, false, false}),
    [](const auto& paramInfo) { return paramInfo.param.Name; });

TEST(Exists, EmptyPathNamesNothing) {
    // An empty path gives false from all three checks.
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_FALSE(IsExistingNonFolder(""));
    EXPECT_FALSE(IsExistingFolder(""));
}

TEST(ExpandHome, TildeAloneOrBeforeASlashIsTheHomeFolder) {
    struct TCase {
        const char* Path;
        const char* Expanded;
    };
    for (const TCase& c :
         {TCase{"~", "/home/ann"}, TCase{"~/Books", "/home/ann/Books"}, TCase{"~/", "/home/ann/"},
          TCase{"~ann/Books", "~ann/Books"}, TCase{"/srv/~/Books", "/srv/~/Books"},
          TCase{"Books/~", "Books/~"}, TCase{"", ""}}) {
        // Only a `~` that stands alone or comes before a slash at the start is replaced. `~ann`
        // and a `~` later in the path stay as they are. The home folder's own trailing slash is
        // not doubled, so both calls give the same result.
        EXPECT_EQ(ExpandHome(c.Path, "/home/ann"), c.Expanded) << c.Path;
        EXPECT_EQ(ExpandHome(c.Path, "/home/ann/"), c.Expanded) << c.Path;
    }
}

TEST(IsAbsolutePath, OnlyFromTheRoot) {
    // Only a path that starts with `/` is absolute. A leading `~` does not count, and neither does
    // an empty path.
    EXPECT_TRUE(IsAbsolutePath("/"));
    EXPECT_TRUE(IsAbsolutePath("/home/ann"));
    EXPECT_FALSE(IsAbsolutePath("Books"));
    EXPECT_FALSE(IsAbsolutePath("~/Books"));
    EXPECT_FALSE(IsAbsolutePath(""));
}
