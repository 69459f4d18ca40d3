// Filling the source list: the four intake paths, the counter and the two removal commands.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace {

using TPaths = std::vector<std::string>;

} // namespace

// Each slot starts from a fresh fixture with the logs window made and the main window shown.
// Sources arrive through a queued dialog answer, dropped URLs or OpenPaths. The tests read back
// the rows, the counter, the file add log and LastDir.
class SourceIntakeTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup, so no list, log or last folder survives between
    // tests.
    std::unique_ptr<TGuiFixture> F;

    // Writes a file of the tree; "bytes" of them, 'x' each.
    std::string Make(const QString& relative, int bytes = 10) {
        // The default of 10 bytes keeps a file non-empty, since intake refuses empty files. For
        // example, 1536 bytes shows as "1.5 KB".
        return F->Make(relative.toStdString(), QByteArray(bytes, 'x'));
    }
    std::string Root() const { return F->SourceFolder(); }
    std::string At(const char* relative) const { return F->At(relative); }

    // The listed paths in row order. This is the order each intake test compares against.
    TPaths Rows() const {
        TPaths rows;
        for (int i = 0; i < F->Main().FileCount(); ++i)
            rows.push_back(F->Main().FilePath(i));
        return rows;
    }
    // Reads the displayed text of a cell. Column 0 is the name, 1 the size and 2 the upper-cased
    // extension.
    QString Cell(int row, int column) const {
        const auto* list = F->Control<QTreeView>("FileList");
        return list->model()->index(row, column).data().toString();
    }
    QString Counter() const { return F->Control<QLabel>("FileCountLabel")->text(); }
    std::vector<std::string> FileAddLog() const { return F->Logs().Lines(lkFileAdd); }
    // Matches on the end of a line, so a check can start its text at "] " and ignore whatever
    // prefix the log puts before it.
    bool FileAddLogHas(const std::string& text) const {
        const auto log = FileAddLog();
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.size() >= text.size() &&
                   line.compare(line.size() - text.size(), text.size(), text) == 0;
        });
    }
    void Trigger(const char* action) { F->Control<QAction>(action)->trigger(); }
    // Runs fn at the first moment the intake services window events.
    void AtFirstService(std::function<void()> fn) {
        // A zero timer fires on the first pass of the event loop. During an intake that runs
        // inside Trigger, that is the intake's first servicing of window events, so fn acts in the
        // middle of it.
        QTimer::singleShot(0, &F->Main(), std::move(fn));
    }
    // The position of path among the rows.
    long Pos(const std::string& path) const {
        // A path not listed gets rows.size(), which sorts it after every listed path.
        const TPaths rows = Rows();
        return std::find(rows.begin(), rows.end(), path) - rows.begin();
    }
    // After any intake the adding panel is gone and the bars and the list take input again. The
    // failing control's name is printed.
    void VerifyBackToNormal() {
        QVERIFY(!F->Control("AddPnl")->isVisible());
        for (const char* name : {"TopBar", "BottomBar", "FileList"})
            QVERIFY2(F->Control(name)->isEnabled(), name);
    }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        // Made before anything is logged, so the file add log holds every line the test causes.
        F->Logs(); // before anything is logged
        F->ShowMain();
    }

    void cleanup() { F.reset(); }

    void addFilesTakesTheDialogsOrderAndRefusesMissingAndEmptyFiles() {
        const std::string a = Make("one/a.epub", 1536);
        const std::string empty = Make("one/empty.txt", 0);
        const std::string b = Make("two/B.TxT", 1024);
        const std::string missing = At("three/missing.pdf");
        // The dialog returns b, an empty file, a missing path and a, in that order. The rows keep
        // that order minus the two refused, each refusal logged.
        F->Dialogs().QueueOpenFiles({b, empty, missing, a});
        Trigger("A1");

        QCOMPARE(Rows(), (TPaths{b, a}));
        QCOMPARE(Cell(0, 0), QString("B.TxT"));
        QCOMPARE(Cell(0, 1), QString("1 KB"));
        QCOMPARE(Cell(0, 2), QString("TXT"));
        QCOMPARE(Cell(1, 1), QString("1.5 KB"));
        QCOMPARE(Cell(1, 2), QString("EPUB"));
        QVERIFY(F->Main().IsFileChecked(0) && F->Main().IsFileChecked(1));
        QCOMPARE(Counter(), QString("2 files"));
        QVERIFY(FileAddLogHas("] Files " + empty + " is empty"));
        QVERIFY(FileAddLogHas("] Unable to add " + missing));
        // LastDir ends as a's folder. a is the last file the dialog gave that was listed; the
        // missing path's folder, three, is not taken.
        QCOMPARE(F->Main().LastDir(), At("one"));
        VerifyBackToNormal();

        // The next dialog starts where the last intake worked, with the one supported filter.
        Trigger("A1");
        // Nothing is queued this time, so the dialog counts as cancelled. It must still open at
        // the folder kept from the intake before.
        QCOMPARE(F->Dialogs().FileRequests().back().Start, At("one"));
        QCOMPARE(F->Dialogs().FileRequests().back().Filter,
                 std::string("Supported (*.cbz *.cbr *.cbc *.chm *.djvu *.docx *.epub *.fb2 "
                             "*.html *.htmlz *.lit *.lrf *.mobi *.odt *.pdf *.prc *.pdb *.pml "
                             "*.rb *.rtf *.snb *.tcr *.txt *.txtz)"));
        QCOMPARE(Counter(), QString("2 files")); // cancelled: nothing changes
    }

    // A path already listed is not listed again, within one intake or across several, and the
    // file add log says so.
    void aPathIsListedOnce() {
        const std::string a = Make("a.epub");
        F->Dialogs().QueueOpenFiles({a, a});
        Trigger("A1");
        QCOMPARE(Rows(), (TPaths{a}));
        QVERIFY(FileAddLogHas("] " + a + " is already in the list."));
        // One log line only: the duplicate within one intake is named, and the intake logs nothing
        // else.
        QCOMPARE(FileAddLog().size(), std::size_t(1));
        QCOMPARE(Counter(), QString("1 files"));
    }

    void addingAFolderTwiceListsEachBookOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Add Folder") << "A2";
        QTest::newRow("Add Folder with Sub-Folders") << "A3";
    }

    // The second pass finds a and b already listed. Only b's message is checked, but the log must
    // hold exactly two lines.
    void addingAFolderTwiceListsEachBookOnce() {
        QFETCH(QString, action);
        const std::string a = Make("lib/a.epub");
        const std::string b = Make("lib/b.mobi");
        for (int time = 0; time < 2; ++time) {
            F->Dialogs().QueueFolder(At("lib"));
            Trigger(action.toLatin1());
        }
        QCOMPARE(Rows(), (TPaths{a, b}));
        QCOMPARE(FileAddLog().size(), std::size_t(2));
        QVERIFY(FileAddLogHas("] " + b + " is already in the list."));
        // Removed, it can be added again.
        F->Select({0});
        // Removing row 0 takes a out. The next pass lists it again, after b, because rows are
        // appended.
        F->Control<QToolButton>("RemoveBtn")->click();
        F->Dialogs().QueueFolder(At("lib"));
        Trigger(action.toLatin1());
        QCOMPARE(Rows(), (TPaths{b, a}));
    }

    // The order a file manager shows: without case, numbers by their value, then sub-folders.
    void foldersComeInTheOrderAFileManagerShows_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Add Folder")
            << "A2" << QStringList{"Book 1.epub", "book 2.epub", "Book 10.epub", "zebra.txt"};
        QTest::newRow("Add Folder with Sub-Folders")
            << "A3" << QStringList{"Book 1.epub",           "book 2.epub",
                                   "Book 10.epub",          "zebra.txt",
                                   "Tome 2/Chapter 9.epub", "Tome 2/chapter 10.epub",
                                   "tome 10/Chapter 1.epub"};
    }

    void foldersComeInTheOrderAFileManagerShows() {
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        for (const char* f :
             {"tome 10/Chapter 1.epub", "zebra.txt", "Book 10.epub", "Tome 2/chapter 10.epub",
              "book 2.epub", "Tome 2/Chapter 9.epub", "Book 1.epub"})
            Make(QString("shelf/") + f);
        F->Dialogs().QueueFolder(At("shelf"));
        Trigger(action.toLatin1());
        TPaths paths;
        for (const QString& name : expected)
            paths.push_back(At(("shelf/" + name).toUtf8()));
        // Case is ignored and numbers compare by value, so 2 comes before 10. With sub-folders,
        // the top folder's files come before any sub-folder's.
        QCOMPARE(Rows(), paths);
    }

    // Only lib itself is scanned, not lib/sub. An upper-case extension is accepted. c.doc is
    // passed over without a log line, while the folder named d.pdf and the empty e.epub are each
    // logged.
    void addFolderScansOneFolderOnly() {
        const std::string a = Make("lib/a.EPUB");
        const std::string b = Make("lib/b.txt");
        Make("lib/c.doc");
        Make("lib/d.pdf/inside.epub");
        const std::string empty = Make("lib/e.epub", 0);
        Make("lib/sub/f.epub");
        F->Dialogs().QueueFolder(At("lib"));
        Trigger("A2");

        TPaths rows = Rows();
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (TPaths{a, b}));
        QVERIFY(FileAddLogHas("] Unable to add " + At("lib/d.pdf")));
        QVERIFY(FileAddLogHas("] Files " + empty + " is empty"));
        QCOMPARE(FileAddLog().size(), std::size_t(2));
        QCOMPARE(F->Main().LastDir(), At("lib"));
        QCOMPARE(Counter(), QString("2 files"));
    }

    void cancelledFolderDialogChangesNothing() {
        // nullopt answers the folder dialog as cancelled. LastDir and the list must stay as they
        // were.
        F->Dialogs().QueueFolder(std::nullopt);
        const std::string before = F->Main().LastDir();
        Trigger("A2");
        QCOMPARE(F->Main().LastDir(), before);
        QCOMPARE(Counter(), QString("0 files"));
    }

    void addFolderWithSubFoldersListsEveryLevelFilesFirst() {
        for (const char* f : {"top1.epub", "top2.mobi", "l1/mid.pdf", "l1/l2/deep.fb2",
                              "l1/l2/skip.jpg", "other/o.rtf", "book.epub/inner.txt"})
            Make(f);
        F->Dialogs().QueueFolder(Root());
        Trigger("A3");

        // Seven files are made, and skip.jpg has no supported extension, so six are listed. The
        // folder named book.epub is searched like any other.
        QCOMPARE(F->Main().FileCount(), 7 - 1);
        for (const char* top : {"top1.epub", "top2.mobi"})
            for (const char* below : {"l1/mid.pdf", "other/o.rtf", "book.epub/inner.txt"})
                QVERIFY(Pos(At(top)) < Pos(At(below)));
        QVERIFY(Pos(At("l1/mid.pdf")) < Pos(At("l1/l2/deep.fb2")));
        QCOMPARE(F->Main().LastDir(), Root());
        QCOMPARE(Counter(), QString("6 files"));
        VerifyBackToNormal();
    }

    // 400 files, and the abort is clicked at the first service. The count proves the search
    // stopped early but kept what it had found.
    void abortStopsTheSearchAndKeepsWhatWasFound() {
        for (int folder = 0; folder < 20; ++folder)
            for (int file = 0; file < 20; ++file)
                Make(QString("f%1/%2.epub").arg(folder).arg(file));
        F->Dialogs().QueueFolder(Root());
        // Starts at -1, so the compare with 1 also fails if the timer never fired during the
        // intake.
        int shownWhileRunning = -1;
        AtFirstService([&] {
            shownWhileRunning =
                F->Control("AddPnl")->isVisible() && !F->Control("TopBar")->isEnabled();
            F->Control<QPushButton>("AbortAddBtn")->click();
        });
        Trigger("A3");

        QCOMPARE(shownWhileRunning, 1);
        QVERIFY(F->Main().FileCount() < 400);
        QCOMPARE(Counter(), QString("%1 files").arg(F->Main().FileCount()));
        QCOMPARE(F->Main().LastDir(), Root());
        VerifyBackToNormal();
    }

    // Loose files are listed first in their dropped order, then each dropped folder in turn.
    // ignored.doc is not listed and not logged. LastDir ends at the last folder dropped.
    void dropTakesFilesFirstThenEachFolder() {
        const std::string f1 = Make("d1/x.epub");
        const std::string f2 = Make("d2/y.epub");
        const std::string loose1 = Make("loose1.txt");
        const std::string loose2 = Make("loose2.pdf");
        Make("ignored.doc");
        QVERIFY(F->DropUrls({QUrl::fromLocalFile(QString::fromStdString(At("d1"))),
                             QUrl::fromLocalFile(QString::fromStdString(loose1)),
                             QUrl::fromLocalFile(QString::fromStdString(At("ignored.doc"))),
                             QUrl::fromLocalFile(QString::fromStdString(At("d2"))),
                             QUrl::fromLocalFile(QString::fromStdString(loose2))}));
        QTRY_COMPARE(F->Main().FileCount(), 4);

        QCOMPARE(Rows(), (TPaths{loose1, loose2, f1, f2}));
        QVERIFY(FileAddLog().empty());
        QCOMPARE(F->Main().LastDir(), At("d2"));
        QCOMPARE(Counter(), QString("4 files"));
    }

    // The books a run writes in the output folder's work folder are the program's own and
    // unfinished; no intake lists them, whether it is pointed at them, at the output folder or
    // at a folder above it.
    void noIntakeListsTheWorkFolder_data() {
        QTest::addColumn<QString>("intake");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("listed");
        // A book inside a conversion's folder under the output folder's work folder.
        const QString half = "out/.shelfshift-work/run-41-x/1/half.epub";
        QTest::newRow("Add Files on a book in it")
            << "A1" << QStringList{half, "lib/a.epub"} << QStringList{"lib/a.epub"};
        QTest::newRow("Add Folder on the output folder")
            << "A2" << QStringList{"out"} << QStringList{"out/done.epub"};
        QTest::newRow("Add Folder on a conversion's folder")
            << "A2" << QStringList{"out/.shelfshift-work/run-41-x/1"} << QStringList{};
        // The empty entry stands for the fixture's root, above both lib and out.
        QTest::newRow("Add Folder with Sub-Folders above the output folder")
            << "A3" << QStringList{""} << QStringList{"lib/a.epub", "out/done.epub"};
        QTest::newRow("drop") << "drop" << QStringList{half, "out"} << QStringList{"out/done.epub"};
        QTest::newRow("command line") << "command line" << QStringList{"lib/a.epub", half, "out"}
                                      << QStringList{"lib/a.epub", "out/done.epub"};
    }

    void noIntakeListsTheWorkFolder() {
        QFETCH(QString, intake);
        QFETCH(QStringList, given);
        QFETCH(QStringList, listed);
        Make("lib/a.epub");
        Make("out/done.epub");
        Make("out/.shelfshift-work/run-41-x/1/half.epub");
        Make("out/.shelfshift-work/run-41-x/2/Sci-Fi/deeper.epub");
        TPaths paths;
        QList<QUrl> urls;
        for (const QString& relative : given) {
            // An empty relative path maps to Root; any other is placed under it.
            paths.push_back(relative.isEmpty() ? Root() : At(relative.toUtf8().constData()));
            urls.append(QUrl::fromLocalFile(QString::fromStdString(paths.back())));
        }

        if (intake == "A1") {
            F->Dialogs().QueueOpenFiles(paths);
            Trigger("A1");
        } else if (intake == "A2" || intake == "A3") {
            F->Dialogs().QueueFolder(paths.at(0));
            Trigger(intake.toUtf8().constData());
        } else if (intake == "drop") {
            QVERIFY(F->DropUrls(urls));
        } else {
            F->Main().OpenPaths(paths);
        }

        TPaths expected;
        for (const QString& relative : listed)
            expected.push_back(At(relative.toUtf8().constData()));
        // Waited for, because a drop may finish after DropUrls returns. The counter is compared
        // before the rows.
        QTRY_COMPARE(Counter(), QString("%1 files").arg(expected.size()));
        TPaths rows = Rows();
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, expected);
        // The work folder's files are left out silently: no intake logs a line for them.
        QVERIFY(FileAddLog().empty());
    }

    // The drop arrives during the folder search. It waits for the search to end and then lists
    // late.epub last.
    void dropDuringAnIntakeWaitsForItsEnd() {
        for (int i = 0; i < 5; ++i)
            Make(QString("tree/%1.epub").arg(i));
        const std::string late = Make("late.epub");
        F->Dialogs().QueueFolder(At("tree"));
        AtFirstService([&] { F->Main().DragDropDrop({late}); });
        Trigger("A3");
        // Checked as Trigger returns: the search has ended and the drop has not yet been taken in.
        QCOMPARE(F->Main().FileCount(), 5); // the drop has not run inside the search
        QTRY_COMPARE(F->Main().FileCount(), 6);
        QCOMPARE(Rows().back(), late);
        VerifyBackToNormal();
    }

    // The close comes at the intake's first service. The intake stops early, and only then does
    // the window close.
    void closingDuringAnIntakeAbortsItThenCloses() {
        for (int i = 0; i < 50; ++i)
            Make(QString("many/%1.epub").arg(i));
        F->Dialogs().QueueFolder(At("many"));
        bool closed = false;
        connect(&F->Main(), &TMainForm::Closed, this, [&] { closed = true; });
        AtFirstService([&] { F->Main().close(); });
        Trigger("A3");
        QVERIFY(F->Main().FileCount() < 50);
        QTRY_VERIFY(closed);
        QVERIFY(!F->Main().isVisible());
        // The settings were kept, with the folder of the aborted intake.
        QFile settings(QString::fromStdString(F->Main().AppDataFolder() + "/settings.ini"));
        // The settings file must exist and hold lastdir set to the aborted intake's folder.
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains(QByteArray("lastdir=") + At("many").c_str()));
    }

    void removeSelectedKeepsTheOtherRowsWithTheirPaths() {
        TPaths files;
        for (int i = 0; i < 6; ++i)
            files.push_back(Make(QString("r%1.epub").arg(i)));
        F->Dialogs().QueueOpenFiles(files);
        Trigger("A1");
        // Rows 1, 3 and 4 are selected. r0, r2 and r5 remain, each still carrying its own path and
        // name.
        F->Select({1, 3, 4});
        QCOMPARE(F->Main().FirstSelectedRow(), 1);
        F->Control<QToolButton>("RemoveBtn")->click();

        QCOMPARE(Rows(), (TPaths{files[0], files[2], files[5]}));
        QCOMPARE(Cell(1, 0), QString("r2.epub"));
        QCOMPARE(Counter(), QString("3 files"));
        // The row that took the first removed one's place is selected.
        QCOMPARE(F->Main().FirstSelectedRow(), 1);
    }

    void removeAllAsksAndNoKeepsTheList() {
        F->Control<QToolButton>("ClearBtn")->click();
        // With an empty list, Remove All asks nothing.
        QVERIFY(F->Dialogs().Messages().empty()); // nothing to remove: no question

        F->Dialogs().QueueOpenFiles({Make("a.epub"), Make("b.epub")});
        Trigger("A1");
        F->Dialogs().QueueAnswer(mbNo);
        F->Control<QToolButton>("ClearBtn")->click();
        // Answered No: one question with Yes and No buttons was asked, and both rows stay.
        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& question = F->Dialogs().Messages().back();
        QCOMPARE(question.Text, std::string("Remove all files from the list?"));
        QCOMPARE(question.Caption, std::string("Remove All"));
        QCOMPARE(question.Buttons, TMsgButtons(mbYes | mbNo));
        QVERIFY(question.Icon == TMsgIcon::miQuestion);
        QCOMPARE(F->Main().FileCount(), 2);

        F->Dialogs().QueueAnswer(mbYes);
        F->Control<QToolButton>("ClearBtn")->click();
        QCOMPARE(F->Main().FileCount(), 0);
        QCOMPARE(Counter(), QString("0 files"));
    }

    void uncheckedRowsStayListed() {
        F->Dialogs().QueueOpenFiles({Make("a.epub")});
        Trigger("A1");
        auto* list = F->Control<QTreeView>("FileList");
        // Unchecking through the model's check-state role takes the row's check away but leaves it
        // listed.
        list->model()->setData(list->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!F->Main().IsFileChecked(0));
        QCOMPARE(F->Main().FileCount(), 1);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(SourceIntakeTest)
#include "SourceIntake_test.moc"
