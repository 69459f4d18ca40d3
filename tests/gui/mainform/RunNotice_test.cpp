// The desktop notice at the end of a run, with a notification server of the test's own on a
// session bus of its own.
#include "ConversionFixture.h"
#include "FakeNotificationServer.h"
#include "GuiTestMain.h"
#include "StderrCapture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <memory>

namespace {

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

} // namespace

class RunNoticeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;
    std::unique_ptr<QWidget> FOther;

    std::unique_ptr<QMessageBox> FBox;

    // Another program's window takes the focus: no window of this one is active any more (a
    // window of the test is one of the program's, so it goes again).
    bool ActivateOtherWindow() {
        FOther = std::make_unique<QWidget>();
        FOther->show();
        FOther->activateWindow();
        if (!QTest::qWaitForWindowActive(FOther.get()))
            return false;
        FOther->hide();
        QDeadlineTimer deadline(5000);
        while (QApplication::activeWindow() != nullptr && !deadline.hasExpired())
            QTest::qWait(20);
        return QApplication::activeWindow() == nullptr;
    }
    void RunGoodAndBad() {
        F->Converter().Install("case \"$1\" in *bad*) exit 1;; esac\n" +
                               TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/good.epub"), F->Make("lib/bad.epub")});
        F->SetFormat("MOBI");
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
    }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() {
        FBox.reset();
        F.reset();
        FOther.reset();
    }

    // The notice is for a user who is elsewhere: whatever window of the program is active (the
    // main window, the logs, the box that asks whether to stop) means the user is here. A stopped
    // run says so first.
    void theNoticeOnlyWhenNoWindowOfTheProgramIsActive_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("inFront");
        QTest::addColumn<QString>("summary"); // empty: no notice
        QTest::addColumn<QString>("body");
        QTest::newRow("ended, another program in front")
            << false << "other"
            << "Converted 1, failed 1, skipped 0 of 2 books."
            << "";
        QTest::newRow("ended, main window in front") << false << "main"
                                                     << ""
                                                     << "";
        QTest::newRow("ended, logs in front") << false << "logs"
                                              << ""
                                              << "";
        QTest::newRow("stopped, another program in front")
            << true << "other"
            << "Stopped after 1 of 3 books."
            << "Converted 1, failed 0, skipped 0 of 3 books.";
        QTest::newRow("stopped, the Stop question in front") << true << "box"
                                                             << ""
                                                             << "";
        QTest::newRow("stopped, main window in front") << true << "main"
                                                       << ""
                                                       << "";
    }

    void theNoticeOnlyWhenNoWindowOfTheProgramIsActive() {
        QFETCH(bool, stop);
        QFETCH(QString, inFront);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        TFakeNotificationServer server;
        QVERIFY(server.IsServing());
        F->Converter().Install("case \"$1\" in *bad*) exit 1;; *hang*) exec sleep 300;; esac\n" +
                               TFakeConverter::WriteOutput());
        F->Drop(stop ? std::vector<std::string>{F->Make("lib/good.epub"), F->Make("lib/hang.epub"),
                                                F->Make("lib/queued.epub")}
                     : std::vector<std::string>{F->Make("lib/good.epub"), F->Make("lib/bad.epub")});
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->ShowMain();
        if (inFront == "other") {
            QVERIFY(ActivateOtherWindow());
        } else if (inFront == "logs") {
            F->Logs().show();
            F->Logs().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&F->Logs()));
        } else {
            F->Main().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&F->Main()));
        }
        F->ClickStart();
        if (stop) {
            QTRY_COMPARE_WITH_TIMEOUT(F->ProgressRows().at(1), std::string("hang.epub|Converting"),
                                      ChildTimeout);
            if (inFront == "box")
                F->Dialogs().OnMessage([this](const TMessage& message) {
                    FBox = std::make_unique<QMessageBox>(
                        QMessageBox::Question, "Question", QString::fromStdString(message.Text),
                        QMessageBox::Yes | QMessageBox::No, &F->Main());
                    FBox->show();
                    FBox->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(FBox.get()));
                });
            F->ClickStop(mbYes);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        if (summary.isEmpty()) {
            // The notice would be on its way by the time a later call comes back over the bus.
            QTest::qWait(300);
            QVERIFY(server.Notices().empty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.Notices().size(), qsizetype(1), ChildTimeout);
        QCOMPARE(server.Notices().front().Summary, summary);
        QCOMPARE(server.Notices().front().Body, body);
    }

    void aRunEndingBehindAnotherWindowSaysSoOnceAndTheNoticeRaisesTheWindow() {
        TFakeNotificationServer server;
        QVERIFY(server.IsServing());
        QVERIFY(ActivateOtherWindow());
        RunGoodAndBad();

        QTRY_COMPARE_WITH_TIMEOUT(server.Notices().size(), qsizetype(1), ChildTimeout);
        const TNotice& notice = server.Notices().front();
        QCOMPARE(notice.AppName, QString(TConversionFixture::Title));
        QCOMPARE(notice.Summary, QString("Converted 1, failed 1, skipped 0 of 2 books."));
        QCOMPARE(notice.Body, QString());
        QVERIFY(notice.Actions.contains("default"));
        QVERIFY(!F->Main().isActiveWindow());

        server.Invoke(7, "default"); // a notice of some other program changes nothing
        QTest::qWait(200);
        QVERIFY(!F->Main().isActiveWindow());
        server.Invoke(1, "default");
        QTRY_VERIFY_WITH_TIMEOUT(F->Main().isActiveWindow(), 5000);
        QCOMPARE(server.Notices().size(), qsizetype(1));
    }

    void aRunEndingInTheActiveWindowNeedsNoNotice() {
        TFakeNotificationServer server;
        QVERIFY(server.IsServing());
        F->Main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&F->Main()));
        RunGoodAndBad();
        // The notice would be on its way by the time a later call comes back over the bus.
        QTest::qWait(300);
        QVERIFY(server.Notices().empty());
    }

    void withoutANotificationServerNothingHappens() {
        QVERIFY(ActivateOtherWindow());
        TStderrCapture stderrCapture;
        RunGoodAndBad();
        QTest::qWait(300);
        QCOMPARE(stderrCapture.Text(), std::string());
        QVERIFY(F->Dialogs().Messages().empty());
        QCOMPARE(F->StatusText(), QString("Converted 1, failed 1, skipped 0 of 2 books."));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(RunNoticeTest)
#include "RunNotice_test.moc"
