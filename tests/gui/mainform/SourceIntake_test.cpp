// Filling the source list: the four intake paths, the counter and the two removal commands.
#include "FakeDialogs.h"
#include "GuiTestMain.h"
#include "TestProgramFolder.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace {

using TPaths = std::vector<std::string>;

} // namespace

class SourceIntakeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestProgramFolder> FFolder;
    TFakeDialogs FDialogs;
    std::unique_ptr<TDialogsOverride> FUseDialogs;
    std::unique_ptr<TMainForm> FMain;
    std::unique_ptr<TLogForm> FLogs;
    std::unique_ptr<QTemporaryDir> FTree;

    // Writes a file of the tree; "bytes" of them, 'x' each.
    std::string Make(const QString& relative, int bytes = 10) {
        const QString path = FTree->filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(bytes, 'x'));
        return path.toStdString();
    }
    std::string Root() const { return FTree->path().toStdString(); }
    std::string At(const char* relative) const { return FTree->filePath(relative).toStdString(); }

    TPaths Rows() const {
        TPaths rows;
        for (int i = 0; i < FMain->FileCount(); ++i)
            rows.push_back(FMain->FilePath(i));
        return rows;
    }
    QString Cell(int row, int column) const {
        const auto* list = FMain->findChild<QTreeView*>("FileList");
        return list->model()->index(row, column).data().toString();
    }
    QString Counter() const { return FMain->findChild<QLabel*>("FileCountLabel")->text(); }
    std::vector<std::string> FileAddLog() const { return FLogs->Lines(lkFileAdd); }
    bool FileAddLogHas(const std::string& text) const {
        const auto log = FileAddLog();
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.size() >= text.size() &&
                   line.compare(line.size() - text.size(), text.size(), text) == 0;
        });
    }
    void Trigger(const char* action) { FMain->findChild<QAction*>(action)->trigger(); }
    // Runs fn at the first moment the intake services window events.
    void AtFirstService(std::function<void()> fn) {
        QTimer::singleShot(0, FMain.get(), std::move(fn));
    }
    // The position of path among the rows.
    long Pos(const std::string& path) const {
        const TPaths rows = Rows();
        return std::find(rows.begin(), rows.end(), path) - rows.begin();
    }
    void VerifyBackToNormal() {
        QVERIFY(!FMain->findChild<QWidget*>("AddPnl")->isVisible());
        for (const char* name : {"TopBar", "BottomBar", "FileList"})
            QVERIFY2(FMain->findChild<QWidget*>(name)->isEnabled(), name);
    }

private slots:
    void init() {
        FFolder = std::make_unique<TTestProgramFolder>();
        FDialogs = TFakeDialogs();
        FUseDialogs = std::make_unique<TDialogsOverride>(FDialogs);
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
        FLogs = std::make_unique<TLogForm>();
        FMain->SetLogForm(FLogs.get());
        FMain->show();
        FTree = std::make_unique<QTemporaryDir>();
    }

    void cleanup() {
        FMain.reset();
        FLogs.reset();
        FUseDialogs.reset();
        FFolder.reset();
        FTree.reset();
    }

    void addFilesTakesTheDialogsOrderAndRefusesMissingAndEmptyFiles() {
        const std::string a = Make("one/a.epub", 1536);
        const std::string empty = Make("one/empty.txt", 0);
        const std::string b = Make("two/B.TxT", 1024);
        const std::string missing = At("three/missing.pdf");
        FDialogs.QueueOpenFiles({b, empty, missing, a});
        Trigger("A1");

        QCOMPARE(Rows(), (TPaths{b, a}));
        QCOMPARE(Cell(0, 0), QString("B.TxT"));
        QCOMPARE(Cell(0, 1), QString("1 KB"));
        QCOMPARE(Cell(0, 2), QString("TXT"));
        QCOMPARE(Cell(1, 1), QString("1.5 KB"));
        QCOMPARE(Cell(1, 2), QString("EPUB"));
        QVERIFY(FMain->IsFileChecked(0) && FMain->IsFileChecked(1));
        QCOMPARE(Counter(), QString("2 files"));
        QVERIFY(FileAddLogHas("] Files " + empty + " is empty"));
        QVERIFY(FileAddLogHas("] Unable to add " + missing));
        QCOMPARE(FMain->LastDir(), At("one"));
        VerifyBackToNormal();

        // The next dialog starts where the last intake worked, with the one supported filter.
        Trigger("A1");
        QCOMPARE(FDialogs.FileRequests().back().Start, At("one"));
        QCOMPARE(FDialogs.FileRequests().back().Filter,
                 std::string("Supported (*.cbz *.cbr *.cbc *.chm *.djvu *.docx *.epub *.fb2 "
                             "*.html *.htmlz *.lit *.lrf *.mobi *.odt *.pdf *.prc *.pdb *.pml "
                             "*.rb *.rtf *.snb *.tcr *.txt *.txtz)"));
        QCOMPARE(Counter(), QString("2 files")); // cancelled: nothing changes
    }

    void sameFileTwiceGivesTwoRows() {
        const std::string a = Make("a.epub");
        FDialogs.QueueOpenFiles({a, a});
        Trigger("A1");
        QCOMPARE(Rows(), (TPaths{a, a}));
    }

    void addFolderScansOneFolderOnly() {
        const std::string a = Make("lib/a.EPUB");
        const std::string b = Make("lib/b.txt");
        Make("lib/c.doc");
        Make("lib/d.pdf/inside.epub");
        const std::string empty = Make("lib/e.epub", 0);
        Make("lib/sub/f.epub");
        FDialogs.QueueFolder(At("lib"));
        Trigger("A2");

        TPaths rows = Rows();
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (TPaths{a, b}));
        QVERIFY(FileAddLogHas("] Unable to add " + At("lib/d.pdf")));
        QVERIFY(FileAddLogHas("] Files " + empty + " is empty"));
        QCOMPARE(FileAddLog().size(), std::size_t(2));
        QCOMPARE(FMain->LastDir(), At("lib"));
        QCOMPARE(Counter(), QString("2 files"));
    }

    void cancelledFolderDialogChangesNothing() {
        FDialogs.QueueFolder(std::nullopt);
        const std::string before = FMain->LastDir();
        Trigger("A2");
        QCOMPARE(FMain->LastDir(), before);
        QCOMPARE(Counter(), QString("0 files"));
    }

    void addFolderWithSubFoldersListsEveryLevelFilesFirst() {
        for (const char* f : {"top1.epub", "top2.mobi", "l1/mid.pdf", "l1/l2/deep.fb2",
                              "l1/l2/skip.jpg", "other/o.rtf", "book.epub/inner.txt"})
            Make(f);
        FDialogs.QueueFolder(Root());
        Trigger("A3");

        QCOMPARE(FMain->FileCount(), 7 - 1);
        for (const char* top : {"top1.epub", "top2.mobi"})
            for (const char* below : {"l1/mid.pdf", "other/o.rtf", "book.epub/inner.txt"})
                QVERIFY(Pos(At(top)) < Pos(At(below)));
        QVERIFY(Pos(At("l1/mid.pdf")) < Pos(At("l1/l2/deep.fb2")));
        QCOMPARE(FMain->LastDir(), Root());
        QCOMPARE(Counter(), QString("6 files"));
        VerifyBackToNormal();
    }

    void abortStopsTheSearchAndKeepsWhatWasFound() {
        for (int folder = 0; folder < 20; ++folder)
            for (int file = 0; file < 20; ++file)
                Make(QString("f%1/%2.epub").arg(folder).arg(file));
        FDialogs.QueueFolder(Root());
        int shownWhileRunning = -1;
        AtFirstService([&] {
            shownWhileRunning = FMain->findChild<QWidget*>("AddPnl")->isVisible() &&
                                !FMain->findChild<QWidget*>("TopBar")->isEnabled();
            FMain->findChild<QPushButton*>("AbortAddBtn")->click();
        });
        Trigger("A3");

        QCOMPARE(shownWhileRunning, 1);
        QVERIFY(FMain->FileCount() < 400);
        QCOMPARE(Counter(), QString("%1 files").arg(FMain->FileCount()));
        QCOMPARE(FMain->LastDir(), Root());
        VerifyBackToNormal();
    }

    void dropTakesFilesFirstThenEachFolder() {
        const std::string f1 = Make("d1/x.epub");
        const std::string f2 = Make("d2/y.epub");
        const std::string loose1 = Make("loose1.txt");
        const std::string loose2 = Make("loose2.pdf");
        Make("ignored.doc");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(At("d1"))),
                      QUrl::fromLocalFile(QString::fromStdString(loose1)),
                      QUrl::fromLocalFile(QString::fromStdString(At("ignored.doc"))),
                      QUrl::fromLocalFile(QString::fromStdString(At("d2"))),
                      QUrl::fromLocalFile(QString::fromStdString(loose2))});
        // As a file manager's drag arrives: it enters the window, then drops.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(FMain.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(FMain.get(), &drop);
        QTRY_COMPARE(FMain->FileCount(), 4);

        QCOMPARE(Rows(), (TPaths{loose1, loose2, f1, f2}));
        QVERIFY(FileAddLog().empty());
        QCOMPARE(FMain->LastDir(), At("d2"));
        QCOMPARE(Counter(), QString("4 files"));
    }

    void dropDuringAnIntakeWaitsForItsEnd() {
        for (int i = 0; i < 5; ++i)
            Make(QString("tree/%1.epub").arg(i));
        const std::string late = Make("late.epub");
        FDialogs.QueueFolder(At("tree"));
        AtFirstService([&] { FMain->DragDropDrop({late}); });
        Trigger("A3");
        QCOMPARE(FMain->FileCount(), 5); // the drop has not run inside the search
        QTRY_COMPARE(FMain->FileCount(), 6);
        QCOMPARE(Rows().back(), late);
        VerifyBackToNormal();
    }

    void closingDuringAnIntakeAbortsItThenCloses() {
        for (int i = 0; i < 50; ++i)
            Make(QString("many/%1.epub").arg(i));
        FDialogs.QueueFolder(At("many"));
        bool closed = false;
        connect(FMain.get(), &TMainForm::Closed, this, [&] { closed = true; });
        AtFirstService([&] { FMain->close(); });
        Trigger("A3");
        QVERIFY(FMain->FileCount() < 50);
        QTRY_VERIFY(closed);
        QVERIFY(!FMain->isVisible());
        // The settings were kept, with the folder of the aborted intake.
        QFile settings(QString::fromStdString(FMain->AppDataFolder() + "/settings.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains(QByteArray("lastdir=") + At("many").c_str()));
    }

    void removeSelectedKeepsTheOtherRowsWithTheirPaths() {
        TPaths files;
        for (int i = 0; i < 6; ++i)
            files.push_back(Make(QString("r%1.epub").arg(i)));
        FDialogs.QueueOpenFiles(files);
        Trigger("A1");
        auto* list = FMain->findChild<QTreeView*>("FileList");
        for (int row : {1, 3, 4})
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(FMain->FirstSelectedRow(), 1);
        FMain->findChild<QToolButton*>("RemoveBtn")->click();

        QCOMPARE(Rows(), (TPaths{files[0], files[2], files[5]}));
        QCOMPARE(Cell(1, 0), QString("r2.epub"));
        QCOMPARE(Counter(), QString("3 files"));
        QCOMPARE(FMain->FirstSelectedRow(), -1);
    }

    void removeAllAsksAndNoKeepsTheList() {
        FMain->findChild<QToolButton*>("ClearBtn")->click();
        QVERIFY(FDialogs.Messages().empty()); // nothing to remove: no question

        FDialogs.QueueOpenFiles({Make("a.epub"), Make("b.epub")});
        Trigger("A1");
        FDialogs.QueueAnswer(mbNo);
        FMain->findChild<QToolButton*>("ClearBtn")->click();
        QCOMPARE(FDialogs.Messages().size(), std::size_t(1));
        const TMessage& question = FDialogs.Messages().back();
        QCOMPARE(question.Text, std::string("Remove all files from the list?"));
        QCOMPARE(question.Caption, std::string("Remove All"));
        QCOMPARE(question.Buttons, TMsgButtons(mbYes | mbNo));
        QVERIFY(question.Icon == TMsgIcon::miQuestion);
        QCOMPARE(FMain->FileCount(), 2);

        FDialogs.QueueAnswer(mbYes);
        FMain->findChild<QToolButton*>("ClearBtn")->click();
        QCOMPARE(FMain->FileCount(), 0);
        QCOMPARE(Counter(), QString("0 files"));
    }

    void uncheckedRowsStayListed() {
        FDialogs.QueueOpenFiles({Make("a.epub")});
        Trigger("A1");
        auto* list = FMain->findChild<QTreeView*>("FileList");
        list->model()->setData(list->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!FMain->IsFileChecked(0));
        QCOMPARE(FMain->FileCount(), 1);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(SourceIntakeTest)
#include "SourceIntake_test.moc"
