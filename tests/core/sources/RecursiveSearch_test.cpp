/*
 * Tests `TRecursiveSearch`, which walks a folder tree. It reports every file accepted by `Matches`
 * through `OnFindFile`, calls `OnProgress` as it goes, and can be stopped by `Abort` from inside a
 * callback. The `Search` helper wires these callbacks, optionally aborts at the nth progress call,
 * and checks that the search is no longer running afterwards. `Relative` and `At` turn the found
 * paths into a form that order checks can use.
 */
#include "TempDir.h"
#include "core/sources/RecursiveSearch.h"
#include "core/sources/SourceRules.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct TRun {
    std::vector<std::string> Found;
    int Progress = 0;
};

// An `abortAfterProgress` of -1 is never reached by the count, which starts at 0, so the search
// runs to its end.
TRun Search(const fs::path& root, int abortAfterProgress = -1) {
    TRun run;
    TRecursiveSearch search;
    // Uses the same extension check as the rest of the sources code, so the tests filter exactly
    // as the application does.
    search.Matches = [](const std::string& name) { return HasSupportedExtension(name); };
    search.OnFindFile = [&](const std::string& path) { run.Found.push_back(path); };
    search.OnProgress = [&] {
        if (++run.Progress == abortAfterProgress)
            search.Abort();
    };
    search.Search(root.string());
    EXPECT_FALSE(search.Running());
    return run;
}

std::vector<std::string> Relative(const std::vector<std::string>& paths, const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& p : paths)
        out.push_back(p.substr(root.string().size() + 1));
    return out;
}

// Position of a path in the result, to check order without depending on the order in which
// the file system lists one folder.
std::ptrdiff_t At(const std::vector<std::string>& found, const std::string& path) {
    // Returns `found.size()` when the path is absent, which lets a check test that a file was not
    // found.
    return std::find(found.begin(), found.end(), path) - found.begin();
}

} // namespace

TEST(RecursiveSearch, FilesOfAFolderComeBeforeItsSubFoldersDepthFirst) {
    TTempDir dir;
    for (const char* f : {"a.epub", "b.TXT", "skip.doc", "s1/c.pdf", "s1/deep/d.mobi",
                          "s1/deep/e.fb2", "s2/f.rtf", "s2/g.zip", "book.epub/inner.txt"})
        dir.WriteFile(f, "x");
    // Seven files are expected: the four `.doc`/`.zip`-free names under the root and `s1`, plus
    // `f.rtf` and `inner.txt`. `skip.doc` and `g.zip` are filtered out, and the folder named
    // `book.epub` is entered.
    const auto found = Relative(Search(dir.Path()).Found, dir.Path());

    ASSERT_EQ(found.size(), 7u);
    for (const char* top : {"a.epub", "b.TXT"})
        for (const char* below : {"s1/c.pdf", "s2/f.rtf", "book.epub/inner.txt"})
            EXPECT_LT(At(found, top), At(found, below)) << top << " before " << below;
    // s1's own file, then s1's sub-folder, before whatever folder comes after s1
    EXPECT_LT(At(found, "s1/c.pdf"), At(found, "s1/deep/d.mobi"));
    // `d.mobi` and `e.fb2` are next to each other, so a folder's files are reported together.
    EXPECT_EQ(std::abs(At(found, "s1/deep/d.mobi") - At(found, "s1/deep/e.fb2")), 1);
    // The folders may come in either order here, so the depth-first check only applies when `s1`
    // comes first: all of `s1`'s tree must finish before `s2` begins.
    if (At(found, "s1/c.pdf") < At(found, "s2/f.rtf")) {
        EXPECT_LT(At(found, "s1/deep/e.fb2"), At(found, "s2/f.rtf"));
    }
    EXPECT_EQ(At(found, "skip.doc"), static_cast<std::ptrdiff_t>(found.size()));
}

TEST(RecursiveSearch, AbortStopsAtTheNextEntryAndKeepsWhatWasFound) {
    TTempDir dir;
    for (int i = 0; i < 50; ++i)
        dir.WriteFile("f" + std::to_string(i) + ".epub", "x");
    // Aborts on the tenth progress call, among 50 files in one folder.
    const TRun run = Search(dir.Path(), 10);
    EXPECT_EQ(run.Progress, 10);
    EXPECT_LE(run.Found.size(), 9u);
    EXPECT_GE(run.Found.size(), 7u); // "." and ".." may be among the first entries
}

TEST(RecursiveSearch, MissingRootEndsQuietly) {
    TTempDir dir;
    // A root that does not exist gives no files and no exception.
    EXPECT_TRUE(Search(dir.Path() / "gone").Found.empty());
}

TEST(RecursiveSearch, LinkedFilesAreReportedAndLinkedFoldersNotEntered) {
    TTempDir dir;
    dir.WriteFile("real/a.epub", "x");
    // `loop` links back to its own parent. If it were entered the walk would never end, so only
    // its linked file is reported.
    fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "real/loop");
    fs::create_symlink(dir.Path() / "real/a.epub", dir.Path() / "real/link.epub");
    auto found = Relative(Search(dir.Path()).Found, dir.Path());
    std::sort(found.begin(), found.end());
    // The file link is reported under its own path, next to the file it points to.
    EXPECT_EQ(found, (std::vector<std::string>{"real/a.epub", "real/link.epub"}));
}

TEST(RecursiveSearch, NestedStartWhileRunningDoesNothing) {
    TTempDir dir;
    dir.WriteFile("a.epub", "x");
    dir.WriteFile("sub/b.epub", "x");
    TRecursiveSearch search;
    std::vector<std::string> found;
    bool nested = false;
    // `Matches` is left unset here, and both files are still reported.
    search.OnFindFile = [&](const std::string& path) {
        found.push_back(path);
        if (!nested) {
            nested = true;
            search.Search(dir.Path().string()); // as a handler servicing events might
        }
    };
    search.Search(dir.Path().string());
    // The nested `Search` call is ignored, so each file is reported once and the count stays at 2.
    EXPECT_EQ(found.size(), 2u);
}

TEST(RecursiveSearch, FilesThenSubFoldersEachInTheOrderAFileManagerShows) {
    TTempDir dir;
    for (const char* f :
         {"Book 10.epub", "book 2.epub", "Book 1.epub", "Vol 10/b.epub", "vol 2/a.epub",
          "Vol 2 extra/c.epub", "Vol 2/Chapter 10.epub", "Vol 2/chapter 9.epub"})
        dir.WriteFile(f, "x");
    // Two of the folders differ only by case: the bytes decide which comes first.
    const auto found = Relative(Search(dir.Path()).Found, dir.Path());
    // Files come first, then sub-folders, each in natural order. `Vol 2` comes before `vol 2`
    // because the byte `V` is below `v`. `Vol 2` comes before `Vol 2 extra` because it is a prefix
    // of it. `Vol 10` comes last because 10 is greater than 2.
    EXPECT_EQ(found,
              (std::vector<std::string>{"Book 1.epub", "book 2.epub", "Book 10.epub",
                                        "Vol 2/chapter 9.epub", "Vol 2/Chapter 10.epub",
                                        "vol 2/a.epub", "Vol 2 extra/c.epub", "Vol 10/b.epub"}));
}
