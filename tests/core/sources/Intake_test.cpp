/*
 * Tests `TIntake`, which passes paths to its `AddFile` callback and calls `ServiceEvents` as it
 * works, so that `Abort` can be called from inside that call. The entry points are `AddFiles`,
 * `ScanFolder`, `SearchTree` and `Drop`. Each one also writes a `lastDir` out-parameter.
 * `TIntakeProbe` wires both callbacks: it records the added paths, counts the service calls,
 * aborts at a chosen count and throws for one chosen path. The tests pin down order, filtering,
 * what happens on abort and on a thrown exception, and that `Running` is false once a call
 * returns.
 */
#include "TempDir.h"
#include "core/sources/Intake.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// `AbortAtService` is compared with the count after it is incremented from 0, so its value of -1
// is never reached and no abort happens unless a test sets it.
struct TIntakeProbe {
    TIntake Intake;
    std::vector<std::string> Added;
    int Serviced = 0;
    int AbortAtService = -1;
    std::string ThrowFor;

    TIntakeProbe() {
        Intake.AddFile = [this](const std::string& path) {
            // Throws for the chosen path, the way a file that cannot be opened would. The path is
            // thrown before it is recorded, so `Added` never holds it.
            if (path == ThrowFor)
                throw std::runtime_error("cannot open");
            Added.push_back(path);
        };
        Intake.ServiceEvents = [this] {
            // Aborts from inside the service call, as an event handler would while the operation
            // is still running.
            if (++Serviced == AbortAtService)
                Intake.Abort();
        };
    }
};

// Takes its argument by value and returns it sorted, for checks that only care which paths were
// added.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(Intake, AddFilesKeepsOrderUnfilteredAndSetsLastDirToTheLastFilesFolder) {
    TIntakeProbe probe;
    std::string lastDir = "/before";
    // `AddFiles` applies no extension filter: `y.doc` is added too. `lastDir` becomes the folder
    // of the last file in the list, `/c`.
    probe.Intake.AddFiles({"/a/x.epub", "/b/y.doc", "/c/z.txt"}, lastDir);
    EXPECT_EQ(probe.Added, (std::vector<std::string>{"/a/x.epub", "/b/y.doc", "/c/z.txt"}));
    EXPECT_EQ(lastDir, "/c");
    EXPECT_FALSE(probe.Intake.Running());
}

TEST(Intake, ScanFolderTakesSupportedNamesWithoutEnteringSubFolders) {
    TTempDir dir;
    const std::string root = dir.Path().string();
    // `c.doc` is skipped for its extension. `sub` is not entered. `d.pdf` is a folder whose name
    // has a supported extension.
    for (const char* f : {"a.EPUB", "b.txt", "c.doc", "d.pdf/inner.epub", "sub/e.epub"})
        dir.WriteFile(f, "x");
    TIntakeProbe probe;
    std::string lastDir;
    // The root is passed with a trailing slash, yet the check below expects `lastDir` without one.
    probe.Intake.ScanFolder(root + "/", lastDir);
    // The folder d.pdf is handed on by its name; the list itself refuses it.
    EXPECT_EQ(Sorted(probe.Added),
              (std::vector<std::string>{root + "/a.EPUB", root + "/b.txt", root + "/d.pdf"}));
    EXPECT_EQ(lastDir, root);
}

TEST(Intake, SearchTreeFindsEveryLevelAndSetsLastDir) {
    TTempDir dir;
    const std::string root = dir.Path().string();
    for (const char* f : {"1.epub", "l1/2.mobi", "l1/l2/3.fb2", "l1/l2/skip.jpg"})
        dir.WriteFile(f, "x");
    TIntakeProbe probe;
    std::string lastDir;
    // Goes down every level. `skip.jpg` is filtered out, and each folder's own files come before
    // the files of its sub-folders.
    probe.Intake.SearchTree(root, lastDir);
    EXPECT_EQ(probe.Added, (std::vector<std::string>{root + "/1.epub", root + "/l1/2.mobi",
                                                     root + "/l1/l2/3.fb2"}));
    EXPECT_EQ(lastDir, root);
}

TEST(Intake, DropTakesFilesFirstThenEachFolderInOrder) {
    TTempDir dir;
    const std::string root = dir.Path().string();
    for (const char* f :
         {"f1/a.epub", "f2/b.epub", "loose1.txt", "loose2.pdf", "notes.doc", "named.epub/c.epub"})
        dir.WriteFile(f, "x");
    TIntakeProbe probe;
    std::string lastDir = "/before";
    // `Drop` adds the loose files first, in the given order, and filters them: `notes.doc` is not
    // added, unlike with `AddFiles`. It then searches each folder in turn; `named.epub` is
    // searched as a folder, and `f2/` is accepted with its trailing slash. `lastDir` ends as the
    // last folder searched.
    probe.Intake.Drop({root + "/f1", root + "/loose1.txt", root + "/notes.doc", root + "/f2/",
                       root + "/named.epub", root + "/loose2.pdf"},
                      lastDir);
    EXPECT_EQ(probe.Added, (std::vector<std::string>{root + "/loose1.txt", root + "/loose2.pdf",
                                                     root + "/f1/a.epub", root + "/f2/b.epub",
                                                     root + "/named.epub/c.epub"}));
    EXPECT_EQ(lastDir, root + "/named.epub");
}

TEST(Intake, DropOfFilesOnlySetsLastDirToTheLastAddedFilesFolder) {
    TIntakeProbe probe;
    std::string lastDir = "/before";
    // `y.doc` is filtered out, so the last added file is `/a/x.epub` and `lastDir` is `/a`, not
    // `/b`.
    probe.Intake.Drop({"/a/x.epub", "/b/y.doc"}, lastDir);
    EXPECT_EQ(lastDir, "/a");
}

TEST(Intake, AbortDuringADropSkipsTheRestIncludingLaterFolders) {
    TTempDir dir;
    const std::string root = dir.Path().string();
    for (int i = 0; i < 20; ++i)
        dir.WriteFile("f1/" + std::to_string(i) + ".epub", "x");
    dir.WriteFile("f2/b.epub", "x");
    TIntakeProbe probe;
    probe.AbortAtService = 6; // inside the search of f1
    std::string lastDir;
    probe.Intake.Drop({root + "/f1", root + "/f2"}, lastDir);
    // The abort comes while `f1` is still being searched: fewer than 5 of its 20 files are added,
    // and `f2` is never searched.
    EXPECT_LT(probe.Added.size(), 5u);
    EXPECT_EQ(std::count(probe.Added.begin(), probe.Added.end(), root + "/f2/b.epub"), 0);
}

TEST(Intake, AbortStopsAddFilesAtTheNextFile) {
    TIntakeProbe probe;
    // Two files are added before the third service call aborts, so the last two are skipped.
    probe.AbortAtService = 3;
    std::string lastDir;
    probe.Intake.AddFiles({"/a/1.epub", "/a/2.epub", "/a/3.epub", "/b/4.epub"}, lastDir);
    EXPECT_EQ(probe.Added, (std::vector<std::string>{"/a/1.epub", "/a/2.epub"}));
    // `lastDir` still comes from the last file in the list, even though that file was never added.
    EXPECT_EQ(lastDir, "/b");
}

TEST(Intake, AFailingFileEndsTheOperationButLastDirIsStillSet) {
    TTempDir dir;
    const std::string root = dir.Path().string();
    dir.WriteFile("a.epub", "x");
    TIntakeProbe probe;
    probe.ThrowFor = root + "/a.epub";
    std::string lastDir = "/before";
    // The exception thrown by `AddFile` leaves `SearchTree` unchanged. By then `lastDir` has
    // already been set, and the intake is no longer running.
    EXPECT_THROW(probe.Intake.SearchTree(root, lastDir), std::runtime_error);
    EXPECT_EQ(lastDir, root);
    EXPECT_FALSE(probe.Intake.Running());

    // The next operation starts afresh.
    probe.ThrowFor.clear();
    probe.Intake.SearchTree(root, lastDir);
    // The failed first attempt threw before recording anything, so this run's single file is all
    // that `Added` holds.
    EXPECT_EQ(probe.Added, (std::vector<std::string>{root + "/a.epub"}));
}

TEST(Intake, ScanFolderTakesTheNamesInTheOrderAFileManagerShows) {
    TTempDir dir;
    const std::string root = dir.Path().string();
    for (const char* f : {"Book 10.epub", "book 2.epub", "Book 1.epub", "a/z.epub"})
        dir.WriteFile(f, "x");
    TIntakeProbe probe;
    std::string lastDir;
    // Files are taken by natural order, ignoring case: 1, 2, 10. The `a` sub-folder is not
    // entered.
    probe.Intake.ScanFolder(root, lastDir);
    EXPECT_EQ(probe.Added, (std::vector<std::string>{root + "/Book 1.epub", root + "/book 2.epub",
                                                     root + "/Book 10.epub"}));
}
