// The main window's size and place: a minimum that fits a small laptop screen at 150 %, and the
// size and position of the last session, restored only where a screen still shows them.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/mainform/UnitMain.h"

#include <QFile>
#include <QScreen>
#include <memory>

namespace {

// 1366x768 at 150 % is 910x512 in the window system's units; a panel of 32 and a title bar of
// 30 leave the window's client at most this much.
constexpr QSize LaptopAt150ClientRoom{910 - 8, 512 - 32 - 30 - 4};

} // namespace

class WindowPlaceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    QString SettingsFile() {
        return QString::fromStdString(F->Main().AppDataFolder() + "/settings.ini");
    }
    // Starts again with the settings file holding lines, as an earlier session left it.
    void RestartWithSettings(const QByteArray& lines) {
        const QString file = SettingsFile();
        F->DeleteWindows();
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write("[settings]\r\n" + lines);
        settings.close();
        F->Main();
    }
    QByteArray SettingsText() {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() { F = std::make_unique<TGuiFixture>(); }
    void cleanup() { F.reset(); }

    // What the window can be shrunk to, by its own minimum and by its layout's.
    void minimumFitsALaptopAt150() {
        TMainForm& main = F->ShowMain();
        const QSize least = main.minimumSize().expandedTo(main.minimumSizeHint());
        QVERIFY2(least.width() <= LaptopAt150ClientRoom.width() &&
                     least.height() <= LaptopAt150ClientRoom.height(),
                 qPrintable(QString("%1x%2").arg(least.width()).arg(least.height())));
        // Shrunk to it, the status bar is still inside the window.
        main.resize(least);
        QTRY_COMPARE(main.size(), least);
        const QWidget* bar = F->Control("sStatusBar1");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->mapTo(&main, QPoint(0, bar->height())).y(), main.height());
    }

    void placeIsKeptAndRestored() {
        TMainForm& main = F->ShowMain();
        main.resize(860, 520);
        main.move(40, 30);
        main.close();
        const QByteArray text = SettingsText();
        for (const char* line : {"WindowWidth=860\r\n", "WindowHeight=520\r\n",
                                 "WindowMaximized=0\r\n", "CheckUpdates=1\r\n"})
            QVERIFY2(text.contains(line), line);
        F->DeleteWindows();
        QCOMPARE(F->Main().size(), QSize(860, 520));
        QCOMPARE(F->Main().pos(), main.pos());
    }

    void placeOnAScreenThatIsGoneIsLeftCentred_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("restored");
        QTest::newRow("on the screen") << QByteArray("WindowLeft=20\r\nWindowTop=10\r\n"
                                                     "WindowWidth=850\r\nWindowHeight=450\r\n")
                                       << true;
        QTest::newRow("right of the screen")
            << QByteArray("WindowLeft=4000\r\nWindowTop=10\r\nWindowWidth=850\r\n"
                          "WindowHeight=450\r\n")
            << false;
        QTest::newRow("above the screen")
            << QByteArray("WindowLeft=20\r\nWindowTop=-900\r\nWindowWidth=850\r\n"
                          "WindowHeight=450\r\n")
            << false;
        QTest::newRow("no size") << QByteArray("WindowLeft=20\r\nWindowTop=10\r\n") << false;
    }

    void placeOnAScreenThatIsGoneIsLeftCentred() {
        QFETCH(QByteArray, lines);
        QFETCH(bool, restored);
        const QPoint centred = F->Main().pos();
        const QSize designed = F->Main().size();
        RestartWithSettings(lines);
        if (restored) {
            QCOMPARE(F->Main().pos(), QPoint(20, 10));
            QCOMPARE(F->Main().size(), QSize(850, 450));
        } else {
            QCOMPARE(F->Main().pos(), centred);
            QCOMPARE(F->Main().size(), designed);
        }
    }

    void maximizedIsRestoredMaximized() {
        RestartWithSettings("WindowLeft=20\r\nWindowTop=10\r\nWindowWidth=850\r\n"
                            "WindowHeight=450\r\nWindowMaximized=1\r\n");
        QVERIFY(F->Main().windowState() & Qt::WindowMaximized);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(WindowPlaceTest)
#include "WindowPlace_test.moc"
