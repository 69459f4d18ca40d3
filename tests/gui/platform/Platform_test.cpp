// The Qt side of the platform layer: dispatcher, shell open, the launcher, busy cursor, skins.
#include "GuiTestMain.h"
#include "core/platform/Busy.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/LocalFilePath.h"
#include "gui/platform/MessageLoop.h"
#include "gui/platform/QtDialogs.h"
#include "gui/platform/QtDispatcher.h"
#include "gui/platform/QtLauncher.h"
#include "gui/platform/QtSkins.h"
#include "gui/platform/ShellOpen.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <stdexcept>
#include <thread>

// Stands in for the desktop's handler of a URL scheme and notes the cursor at that moment.
class TUrlSink : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the sink, in arrival order; shellOpen expects exactly one per call.
    QList<QUrl> Urls;
    // One entry per Open call: true only while an override cursor is set and its shape is the wait
    // cursor. The null check comes first because overrideCursor returns null when none is set.
    QList<bool> BusyWhileOpening;

public slots:
    // QDesktopServices finds this by the slot name "Open" given at registration, so it must stay a
    // slot with this name.
    void Open(const QUrl& url) {
        Urls << url;
        BusyWhileOpening << (QApplication::overrideCursor() &&
                             QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    }
};

// These declarations let the enums serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(TMsgIcon)
Q_DECLARE_METATYPE(TMsgButton)

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    // Installed once for the whole class. The shell-open and busy-section cases check that
    // BeginBusy and EndBusy then show and remove the application's wait cursor.
    void initTestCase() { InstallBusyCursorHook(); }

    // post returns at once; the function runs later on the user-interface thread.
    void dispatcherPost() {
        TQtDispatcher dispatcher;
        std::atomic<bool> ran = false;
        std::atomic<bool> ranBeforePostReturned = false;
        QThread* ranOn = nullptr;
        // The main thread sits in join and handles no events, so the posted function cannot run
        // before the worker finishes. QTRY_VERIFY then spins the event loop, which delivers it.
        std::thread worker([&] {
            dispatcher.post([&] {
                ranOn = QThread::currentThread();
                ran = true;
            });
            // Records whether the function had already run when post returned; it must not have.
            ranBeforePostReturned = ran.load();
        });
        worker.join();
        QVERIFY(!ranBeforePostReturned);
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
        QCOMPARE(ranOn, QCoreApplication::instance()->thread());
    }

    // invoke_and_wait returns only after the function has run on the user-interface thread.
    void dispatcherInvokeAndWait() {
        // The worker blocks inside invoke_and_wait until the user-interface thread runs the
        // function. The main thread therefore polls done with QTRY_VERIFY, which keeps handling
        // events. Calling join first would leave that thread waiting on a worker that is itself
        // waiting for it.
        TQtDispatcher dispatcher;
        std::atomic<int> value = 0;
        std::atomic<int> seenAfterReturn = -1;
        std::atomic<bool> done = false;
        QThread* ranOn = nullptr;
        std::thread worker([&] {
            dispatcher.invoke_and_wait([&] {
                // The delay makes an early return visible: seenAfterReturn would read 0 instead of
                // 42.
                QThread::msleep(30);
                ranOn = QThread::currentThread();
                value = 42;
            });
            seenAfterReturn = value.load();
            done = true;
        });
        QTRY_VERIFY(done);
        worker.join();
        QCOMPARE(seenAfterReturn.load(), 42);
        QCOMPARE(ranOn, QCoreApplication::instance()->thread());
    }

    // Called on the user-interface thread itself, invoke_and_wait throws std::logic_error and the
    // function never runs.
    void dispatcherInvokeAndWaitOnTheUiThreadThrows() {
        TQtDispatcher dispatcher;
        bool ran = false;
        bool threw = false;
        try {
            dispatcher.invoke_and_wait([&] { ran = true; });
        } catch (const std::logic_error&) {
            threw = true;
        }
        QVERIFY(threw);
        QVERIFY(!ran);
    }

    // Asked for before the loop runs, termination leaves loops run meanwhile (a message box's)
    // alone and ends the message loop as soon as it starts.
    void terminationBeforeTheLoop() {
        // Termination with code 3 is requested before any loop runs. The nested QEventLoop stands
        // in for a modal box; it must still run until its own timer quits it.
        RequestTermination(3);
        QEventLoop modalBox;
        bool answered = false;
        QTimer::singleShot(30, &modalBox, [&] {
            answered = true;
            modalBox.quit();
        });
        modalBox.exec();
        QVERIFY(answered);

        bool laterEventRan = false;
        QObject context;
        // The two-second timer would fire only if the message loop kept going. RunMessageLoop must
        // return 3 at once instead. The context object is destroyed when the case ends, which
        // cancels the timer before it can touch the dead local.
        QTimer::singleShot(2000, &context, [&] { laterEventRan = true; });
        QCOMPARE(RunMessageLoop(), 3);
        QVERIFY(!laterEventRan);
    }

    void terminationWhileTheLoopRuns() {
        // Requested 10 ms into the running loop, the code 4 becomes the loop's result.
        QTimer::singleShot(10, [] { RequestTermination(4); });
        QCOMPARE(RunMessageLoop(), 4);
    }

    void discardedTerminationRequest() {
        // Once the request is discarded, the loop runs until the exit(6) timer, so the result is
        // 6, not 5.
        RequestTermination(5);
        DiscardTerminationRequest();
        QTimer::singleShot(10, [] { QCoreApplication::exit(6); });
        QCOMPARE(RunMessageLoop(), 6);
    }

    // Each row pairs a requested icon and button set with the Qt button to press, the answer
    // expected back and the Qt icon expected on the box. Buttons are an unsigned bitmask, for
    // example mbYes | mbNo.
    void qtMessageBox_data() {
        QTest::addColumn<TMsgIcon>("icon");
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("press");
        QTest::addColumn<TMsgButton>("answer");
        QTest::addColumn<int>("qtIcon");
        QTest::newRow("error with detail")
            << TMsgIcon::miError << unsigned(mbOK) << "/opt/app/Calibre/ebook-viewer"
            << int(QMessageBox::Ok) << mbOK << int(QMessageBox::Critical);
        QTest::newRow("question answered No")
            << TMsgIcon::miQuestion << unsigned(mbYes | mbNo) << "" << int(QMessageBox::No) << mbNo
            << int(QMessageBox::Question);
        QTest::newRow("question answered Yes")
            << TMsgIcon::miQuestion << unsigned(mbYes | mbNo) << "" << int(QMessageBox::Yes)
            << mbYes << int(QMessageBox::Question);
        QTest::newRow("OK and Cancel, Cancel")
            << TMsgIcon::miError << unsigned(mbOK | mbCancel) << "" << int(QMessageBox::Cancel)
            << mbCancel << int(QMessageBox::Critical);
        QTest::newRow("information")
            << TMsgIcon::miInformation << unsigned(mbOK) << "" << int(QMessageBox::Ok) << mbOK
            << int(QMessageBox::Information);
    }

    // The real box shows caption, text, icon, detail and the buttons asked for, and answers
    // with the button pressed.
    void qtMessageBox() {
        QFETCH(TMsgIcon, icon);
        QFETCH(unsigned, buttons);
        QFETCH(QString, detail);
        QFETCH(int, press);
        QFETCH(TMsgButton, answer);
        QFETCH(int, qtIcon);
        QString caption, text, detailText;
        int shownIcon = -1;
        QMessageBox::StandardButtons shownButtons;
        QObject context;
        // A zero timer fires only once ShowMessageBox has entered the box's modal loop. It reads
        // what the active box shows, then clicks the button named by press.
        QTimer::singleShot(0, &context, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            detailText = box->detailedText();
            shownIcon = box->icon();
            shownButtons = box->standardButtons();
            box->button(QMessageBox::StandardButton(press))->click();
        });
        TQtDialogs dialogs;
        // The request reads as text, caption, icon, detail and buttons, matching the caption and
        // text compared below.
        const TMsgButton result = dialogs.ShowMessageBox(
            {"Cannot find a component.", "Fatal Error", icon, detail.toStdString(), buttons});
        QCOMPARE(result, answer);
        QCOMPARE(caption, QString("Fatal Error"));
        QCOMPARE(text, QString("Cannot find a component."));
        QCOMPARE(detailText, detail);
        QCOMPARE(shownIcon, qtIcon);
        // Each Qt button shows exactly when its flag was asked for. For mbYes | mbNo, Yes and No
        // show, and Ok and Cancel do not.
        QCOMPARE(shownButtons.testFlag(QMessageBox::Ok), bool(buttons & mbOK));
        QCOMPARE(shownButtons.testFlag(QMessageBox::Cancel), bool(buttons & mbCancel));
        QCOMPARE(shownButtons.testFlag(QMessageBox::Yes), bool(buttons & mbYes));
        QCOMPARE(shownButtons.testFlag(QMessageBox::No), bool(buttons & mbNo));
    }

    // The targets cover blanks, a trailing blank, bytes that are not UTF-8, and % and #, which
    // carry special meaning in URLs.
    void shellOpen_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("web address")
            << QByteArray("https://shelfshift.example.org/software/") << "https";
        QTest::newRow("folder with blanks") << QByteArray("/tmp/Converted Books") << "file";
        QTest::newRow("folder ending in a blank") << QByteArray("/tmp/Converted ") << "file";
        QTest::newRow("folder not UTF-8") << QByteArray("/tmp/caf\xE9 \xFF") << "file";
        QTest::newRow("folder with % and #") << QByteArray("/tmp/100% #1") << "file";
    }

    // The target reaches the desktop's handler while the busy cursor shows, a folder by its own
    // bytes; afterwards the cursor is back to normal.
    void shellOpen() {
        QFETCH(QByteArray, target);
        QFETCH(QString, scheme);
        TUrlSink sink;
        // The sink handles the scheme only for this one call and is removed right after, so later
        // rows and cases do not reach it.
        QDesktopServices::setUrlHandler(scheme, &sink, "Open");
        ShellOpen(target.toStdString());
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(sink.Urls.size(), 1);
        const QUrl& url = sink.Urls.front();
        // A folder must come back as its own bytes once LocalFilePath turns the URL back into a
        // path; a web address is compared as a URL.
        if (scheme == "file")
            QCOMPARE(QByteArray::fromStdString(LocalFilePath(url)), target);
        else
            QCOMPARE(url, QUrl(QString::fromUtf8(target)));
        // Exactly one open, made while the wait cursor showed; afterwards no override cursor
        // remains and the busy count is back to 0.
        QCOMPARE(sink.BusyWhileOpening, QList<bool>{true});
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(BusyCount(), 0);
    }

    void startDetached_data() {
        QTest::addColumn<QByteArray>("argument");
        QTest::newRow("plain") << QByteArray("/books/a.epub");
        QTest::newRow("not UTF-8") << QByteArray("/books/caf\xE9 \xFF.epub");
        QTest::newRow("blank at the end") << QByteArray("/books/a.epub ");
        QTest::newRow("starts with a dash") << QByteArray("-a.epub");
    }

    // A program (the viewer) gets its argument byte for byte, and goes on by itself.
    void startDetached() {
        QFETCH(QByteArray, argument);
        QTemporaryDir dir;
        const QString script = dir.filePath("viewer");
        const QString written = dir.filePath("argument");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes its second argument, without a trailing newline, to a .part file and
        // renames it to the first argument's path. The file thus appears only when complete, and
        // the comparison is byte for byte.
        file.write("#!/bin/sh\nprintf '%s' \"$2\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
        // StartDetached does not wait for the program, so the result is polled for up to ten
        // seconds.
        TQtLauncher().StartDetached(script.toStdString(),
                                    {written.toStdString(), argument.toStdString()});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 10000);
        QFile result(written);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), argument);
    }

    // An empty target opens nothing and still releases the busy cursor.
    void shellOpenEmptyTarget() {
        ShellOpen("");
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(BusyCount(), 0);
    }

    // Nested busy sections keep one hourglass until the outermost ends, and leave none behind.
    void busyCursorNesting() {
        // Two begins and one end keep the wait cursor; the second end removes it. A third end with
        // no open section must leave no cursor behind.
        BeginBusy();
        BeginBusy();
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EndBusy();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EndBusy();
        QVERIFY(!QApplication::overrideCursor());
        EndBusy();
        QVERIFY(!QApplication::overrideCursor());
    }

    // Only the canvas dark row expects a dark palette.
    void skins_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dark");
        QTest::newRow("aluminium") << "aluminium 2.0 (cs) (internal)" << false;
        QTest::newRow("canvas dark") << "canvas dark (cs) (internal)" << true;
        QTest::newRow("GPlus") << "GPlus (internal)" << false;
        QTest::newRow("metro dw") << "metro dw (cs) (internal)" << false;
        QTest::newRow("WEB") << "WEB (internal)" << false;
    }

    // Every built-in skin but our own is Fusion with a palette of its own; the dark one is dark.
    void skins() {
        QFETCH(QString, name);
        QFETCH(bool, dark);
        // A different skin goes on first, GPlus before WEB and WEB before any other. palette !=
        // before then proves that the skin under test changed the palette.
        ApplySkin(name == "WEB (internal)" ? "GPlus (internal)" : "WEB (internal)");
        const QPalette before = QApplication::palette();
        ApplySkin(name.toStdString());
        QCOMPARE(QApplication::style()->name().toLower(), QString("fusion"));
        const QPalette palette = QApplication::palette();
        QVERIFY(palette != before);
        // Lightness below 128 counts as dark: the dark skin pairs a dark window with light text,
        // and every other skin the reverse.
        QCOMPARE(palette.color(QPalette::Window).lightness() < 128, dark);
        QCOMPARE(palette.color(QPalette::WindowText).lightness() < 128, !dark);
        QCOMPARE(palette.color(QPalette::Text).lightness() < 128, !dark);
    }

    // A name that matches no skin, and our own skin, give the desktop's look, whatever skin
    // was on before.
    void unknownSkinGivesTheDesktopLook() {
        // A name that matches no skin gives the reference desktop palette and style.
        ApplySkin("No Such Skin");
        const QPalette desktop = QApplication::palette();
        const QString desktopStyle = QApplication::style()->name();
        // The dark skin is applied before each name, so every name must undo a real change; empty
        // and differently cased names are included.
        for (const char* name : {"No Such Skin", "", "zest (internal)", "Zest (internal)"}) {
            ApplySkin("canvas dark (cs) (internal)");
            ApplySkin(name);
            QCOMPARE(QApplication::palette(), desktop);
            QCOMPARE(QApplication::style()->name(), desktopStyle);
        }
    }
};

SHELFSHIFT_GUI_TEST_MAIN(PlatformTest)
#include "Platform_test.moc"
