// The main window's outward-facing actions: the Help menu's links, the About window, the Reader
// button and the two output-folder buttons.
#include "FakeDialogs.h"
#include "FakeLauncher.h"
#include "GuiTestMain.h"
#include "TestProgramFolder.h"
#include "gui/branding/AppIcon.h"
#include "gui/branding/UnitAbout.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/QtLauncher.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <memory>

namespace {

using TStarts = std::vector<TFakeLauncher::TStart>;

} // namespace

class HelpAboutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestProgramFolder> FFolder;
    TFakeDialogs FDialogs;
    std::unique_ptr<TDialogsOverride> FUseDialogs;
    TFakeLauncher FLauncher;
    std::unique_ptr<TLauncherOverride> FUseLauncher;
    std::unique_ptr<TMainForm> FMain;
    std::unique_ptr<TAboutForm> FAbout;
    std::unique_ptr<QTemporaryDir> FBooks;

    // Start-up as the program runs it: the title and icon first, then the windows.
    void CreateWindows(const std::string& copyRight = "Test Rights") {
        FFolder->WriteBranding({"[SYSTEM]", "Name=Shelfshift Test", "Version=9.8.7",
                                "Copyright=" + copyRight, "HelpHomePageLink=",
                                "HelpMoreFreeToolsLink=https://shelfshift.example.org/software/"});
        QApplication::setApplicationDisplayName("Shelfshift Test");
        QApplication::setWindowIcon(LoadApplicationIcon(FFolder->Path()));
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
        FAbout = std::make_unique<TAboutForm>();
        FMain->SetAboutForm(FAbout.get());
        FMain->show();
    }
    template <typename T = QWidget> T* Control(QWidget* form, const char* name) const {
        T* control = form->findChild<T*>(name);
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QString Label(const char* name) const { return Control<QLabel>(FAbout.get(), name)->text(); }
    void Click(const char* button) { Control<QAbstractButton>(FMain.get(), button)->click(); }
    void Trigger(const char* action) { Control<QAction>(FMain.get(), action)->trigger(); }

    // Adds books with blanks in their names to the source list.
    std::vector<std::string> AddBooks(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            const QString path = FBooks->filePath(QString("My Books/Book %1.epub").arg(i));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("book");
            paths.push_back(path.toStdString());
        }
        FDialogs.QueueOpenFiles(paths);
        Trigger("A1");
        return paths;
    }
    // Selects rows in the order given, each added to the selection.
    void Select(std::initializer_list<int> rows) {
        auto* list = Control<QTreeView>(FMain.get(), "FileList");
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void init() {
        FFolder = std::make_unique<TTestProgramFolder>();
        FDialogs = TFakeDialogs();
        FUseDialogs = std::make_unique<TDialogsOverride>(FDialogs);
        FLauncher = TFakeLauncher();
        FUseLauncher = std::make_unique<TLauncherOverride>(FLauncher);
        FBooks = std::make_unique<QTemporaryDir>();
    }

    void cleanup() {
        FMain.reset();
        FAbout.reset();
        FUseLauncher.reset();
        FUseDialogs.reset();
        FFolder.reset();
        FBooks.reset();
    }

    void aboutWindowTexts() {
        CreateWindows();
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(FAbout->windowTitle(), QString("About"));
        QCOMPARE(FAbout->size(), QSize(407, 227));
        QCOMPARE(Label("LabelAppName"), QString("Shelfshift Test"));
        const QFont title = Control<QLabel>(FAbout.get(), "LabelAppName")->font();
        QVERIFY(title.bold());
        QCOMPARE(title.pixelSize(), 12);
        QCOMPARE(Label("LabelVersion"), QString("Version 9.8.7"));
        QCOMPARE(Label("LabelCopyRight"), "Copyright © 2026-" + year + " Test Rights");
        QVERIFY(Label("LabelWarning").contains("no warranty"));
        QCOMPARE(Control<QAbstractButton>(FAbout.get(), "sButton2")->text(), QString("Close"));
        // The application's own icon, not a stock picture.
        const QImage icon = Control<QLabel>(FAbout.get(), "ImageIcon")->pixmap().toImage();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor("#e07b24"));
    }

    void emptyRightsHolderKeepsTheYearSpan() {
        CreateWindows("");
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(Label("LabelCopyRight").trimmed(), "Copyright © 2026-" + year);
    }

    // About blocks the main window until Close, and opens over its middle.
    void aboutIsModalAndCloseHidesIt() {
        CreateWindows();
        bool probed = false;
        QWidget* modal = nullptr;
        bool shown = false;
        QPoint offset;
        QTimer::singleShot(0, FAbout.get(), [&] {
            probed = true;
            modal = QApplication::activeModalWidget();
            shown = FAbout->isVisible();
            offset = FAbout->frameGeometry().center() - FMain->frameGeometry().center();
            Control<QAbstractButton>(FAbout.get(), "sButton2")->click();
        });
        Trigger("A4");
        QVERIFY(probed);
        QCOMPARE(modal, FAbout.get());
        QVERIFY(shown);
        // Centred before its first showing, when its frame is not known yet: off by half of
        // the frame at most.
        QVERIFY2(offset.manhattanLength() <= 4, "not centred over the main window");
        QVERIFY(!FAbout->isVisible());
        QVERIFY(FMain->isVisible());
    }

    void helpMenuLinks() {
        CreateWindows();
        Trigger("N2");
        Trigger("C2");
        QCOMPARE(FLauncher.Urls(),
                 (std::vector<std::string>{"https://shelfshift.example.org/software/",
                                           "https://calibre-ebook.com"}));
        // The branding links show the busy cursor while the desktop takes them; Calibre's not.
        QCOMPARE(FLauncher.BusyAtOpen(), (std::vector<bool>{true, false}));
        QCOMPARE(BusyCount(), 0);
    }

    // An empty branding link is handed on as it is and the busy cursor ends all the same.
    void emptyHomePageLink() {
        CreateWindows();
        Trigger("H1");
        QCOMPARE(FLauncher.Urls(), std::vector<std::string>{""});
        QCOMPARE(BusyCount(), 0);
    }

    void readerOpensTheFirstSelectedRowInListOrder() {
        CreateWindows();
        const std::vector<std::string> books = AddBooks(3);
        Select({2, 1});
        Click("ReaderBtn");
        Click("ReaderBtn");
        const TFakeLauncher::TStart expected{FMain->ReaderPath(), {books[1]}};
        QCOMPARE(FLauncher.Starts(), (TStarts{expected, expected}));
    }

    void readerWithoutSelectionDoesNothing() {
        CreateWindows();
        AddBooks(2);
        Click("ReaderBtn");
        QVERIFY(FLauncher.Starts().empty());
    }

    // The real start: the viewer (a script noting its arguments) gets the path with its
    // blanks as one argument.
    void readerPassesThePathAsOneArgument() {
        const QString notes = FBooks->filePath("viewer-arguments.txt");
        CreateWindows();
        FFolder->WriteFile("Calibre/ebook-viewer", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" +
                                                       notes.toUtf8() + ".part' && mv '" +
                                                       notes.toUtf8() + ".part' '" +
                                                       notes.toUtf8() + "'\n");
        const std::vector<std::string> books = AddBooks(1);
        Select({0});
        TQtLauncher desktop;
        const TLauncherOverride useDesktop(desktop);
        Click("ReaderBtn");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(notes), 10000);
        QFile file(notes);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "1\n" + QByteArray::fromStdString(books[0]) + "\n");
    }

    void outputFolderButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("opens");
        for (const char* button : {"OpenOutBtn", "OpenOutBtn2"}) {
            QTest::addRow("%s, folder with blanks", button) << button << "Out Books" << true;
            QTest::addRow("%s, link to a folder", button) << button << "Linked Books" << true;
            QTest::addRow("%s, missing folder", button) << button << "Missing Books" << false;
            QTest::addRow("%s, a file", button) << button << "Out Books/book.epub" << false;
            QTest::addRow("%s, empty field", button) << button << "" << false;
        }
    }

    // An existing folder opens; anything else opens nothing and makes no folder.
    void outputFolderButtons() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(bool, opens);
        CreateWindows();
        QDir().mkpath(FBooks->filePath("Out Books"));
        QFile(FBooks->filePath("Out Books/book.epub")).open(QIODevice::WriteOnly);
        QFile::link(FBooks->filePath("Out Books"), FBooks->filePath("Linked Books"));
        const QString path = field.isEmpty() ? QString() : FBooks->filePath(field);
        Control<QLineEdit>(FMain.get(), "OutEdit")->setText(path);
        Click(button.toUtf8().constData());
        const std::vector<std::string> expected =
            opens ? std::vector<std::string>{path.toStdString()} : std::vector<std::string>{};
        QCOMPARE(FLauncher.Urls(), expected);
        QVERIFY(!QFileInfo::exists(FBooks->filePath("Missing Books")));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(HelpAboutTest)
#include "HelpAbout_test.moc"
