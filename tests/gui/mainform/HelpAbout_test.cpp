// The main window's outward-facing actions: the Help menu's links, the About window, the Reader
// button and the two output-folder buttons.
#include "GuiFixture.h"
#include "GuiTestMain.h"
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
#include <QTimer>
#include <memory>

namespace {

using TStarts = std::vector<TFakeLauncher::TStart>;

} // namespace

class HelpAboutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    // This test's branding, then the main and About windows as start-up makes them (title and
    // icon first); the main window shown.
    void CreateWindows(const std::string& copyRight = "Test Rights") {
        F->Folder().WriteBranding(
            {"[SYSTEM]", "Name=Shelfshift Test", "Version=9.8.7", "Copyright=" + copyRight,
             "HelpHomePageLink=",
             "HelpMoreFreeToolsLink=https://shelfshift.example.org/software/"});
        F->About();
        F->ShowMain();
    }
    QString Label(const char* name) const { return F->Control<QLabel>(F->About(), name)->text(); }
    void Click(const char* button) { F->Control<QAbstractButton>(button)->click(); }
    void Trigger(const char* action) { F->Control<QAction>(action)->trigger(); }
    QString At(const QString& relative) const {
        return QString::fromStdString(F->At(relative.toStdString()));
    }

    // Adds books with blanks in their names to the source list.
    std::vector<std::string> AddBooks(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(F->Make("My Books/Book " + std::to_string(i) + ".epub"));
        F->AddThroughDialog(paths);
        return paths;
    }

private slots:
    void init() { F = std::make_unique<TGuiFixture>(); }
    void cleanup() { F.reset(); }

    void aboutWindowTexts() {
        CreateWindows();
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(F->About().windowTitle(), QString("About"));
        QCOMPARE(F->About().size(), QSize(407, 227));
        QCOMPARE(Label("LabelAppName"), QString("Shelfshift Test"));
        const QFont title = F->Control<QLabel>(F->About(), "LabelAppName")->font();
        QVERIFY(title.bold());
        QCOMPARE(title.pixelSize(), 12);
        QCOMPARE(Label("LabelVersion"), QString("Version 9.8.7"));
        QCOMPARE(Label("LabelCopyRight"), "Copyright © 2026-" + year + " Test Rights");
        QVERIFY(Label("LabelWarning").contains("no warranty"));
        QCOMPARE(F->Control<QAbstractButton>(F->About(), "sButton2")->text(), QString("Close"));
        // The application's own icon, not a stock picture.
        const QImage icon = F->Control<QLabel>(F->About(), "ImageIcon")->pixmap().toImage();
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
        QTimer::singleShot(0, &F->About(), [&] {
            probed = true;
            modal = QApplication::activeModalWidget();
            shown = F->About().isVisible();
            offset = F->About().frameGeometry().center() - F->Main().frameGeometry().center();
            F->Control<QAbstractButton>(F->About(), "sButton2")->click();
        });
        Trigger("A4");
        QVERIFY(probed);
        QCOMPARE(modal, &F->About());
        QVERIFY(shown);
        // Centred before its first showing, when its frame is not known yet: off by half of
        // the frame at most.
        QVERIFY2(offset.manhattanLength() <= 4, "not centred over the main window");
        QVERIFY(!F->About().isVisible());
        QVERIFY(F->Main().isVisible());
    }

    void helpMenuLinks() {
        CreateWindows();
        Trigger("N2");
        Trigger("C2");
        QCOMPARE(F->Launcher().Urls(),
                 (std::vector<std::string>{"https://shelfshift.example.org/software/",
                                           "https://calibre-ebook.com"}));
        // The branding links show the busy cursor while the desktop takes them; Calibre's not.
        QCOMPARE(F->Launcher().BusyAtOpen(), (std::vector<bool>{true, false}));
        QCOMPARE(BusyCount(), 0);
    }

    // An empty branding link is handed on as it is and the busy cursor ends all the same.
    void emptyHomePageLink() {
        CreateWindows();
        Trigger("H1");
        QCOMPARE(F->Launcher().Urls(), std::vector<std::string>{""});
        QCOMPARE(BusyCount(), 0);
    }

    void readerOpensTheFirstSelectedRowInListOrder() {
        CreateWindows();
        const std::vector<std::string> books = AddBooks(3);
        F->Select({2, 1});
        Click("ReaderBtn");
        Click("ReaderBtn");
        const TFakeLauncher::TStart expected{F->Main().ReaderPath(), {books[1]}};
        QCOMPARE(F->Launcher().Starts(), (TStarts{expected, expected}));
    }

    void readerWithoutSelectionDoesNothing() {
        CreateWindows();
        AddBooks(2);
        Click("ReaderBtn");
        QVERIFY(F->Launcher().Starts().empty());
    }

    // The real start: the viewer (a script noting its arguments) gets the path with its
    // blanks as one argument.
    void readerPassesThePathAsOneArgument() {
        const QString notes = At("viewer-arguments.txt");
        CreateWindows();
        F->Folder().WriteFile("Calibre/ebook-viewer",
                              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + notes.toUtf8() +
                                  ".part' && mv '" + notes.toUtf8() + ".part' '" + notes.toUtf8() +
                                  "'\n");
        const std::vector<std::string> books = AddBooks(1);
        F->Select({0});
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
        QDir().mkpath(At("Out Books"));
        QFile(At("Out Books/book.epub")).open(QIODevice::WriteOnly);
        QFile::link(At("Out Books"), At("Linked Books"));
        const QString path = field.isEmpty() ? QString() : At(field);
        F->Control<QLineEdit>("OutEdit")->setText(path);
        Click(button.toUtf8().constData());
        const std::vector<std::string> expected =
            opens ? std::vector<std::string>{path.toStdString()} : std::vector<std::string>{};
        QCOMPARE(F->Launcher().Urls(), expected);
        QVERIFY(!QFileInfo::exists(At("Missing Books")));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(HelpAboutTest)
#include "HelpAbout_test.moc"
