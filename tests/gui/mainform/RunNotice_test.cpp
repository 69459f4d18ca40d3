// The desktop notice at the end of a run, with a notification server of the test's own on a
// session bus of its own.
#include "ConversionFixture.h"
#include "FakeNotificationServer.h"
#include "GuiTestMain.h"
#include "StderrCapture.h"

#include <memory>

namespace {

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

} // namespace

class RunNoticeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;
    std::unique_ptr<QWidget> FOther;

    // Another window of the desktop takes the focus from the main window.
    bool ActivateOtherWindow() {
        FOther = std::make_unique<QWidget>();
        FOther->show();
        FOther->activateWindow();
        return QTest::qWaitForWindowActive(FOther.get());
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
        F.reset();
        FOther.reset();
    }

    void aRunEndingBehindAnotherWindowSaysSoOnceAndTheNoticeRaisesTheWindow() {
        TFakeNotificationServer server;
        QVERIFY(server.IsServing());
        QVERIFY(ActivateOtherWindow());
        RunGoodAndBad();

        QTRY_COMPARE_WITH_TIMEOUT(server.Notices().size(), qsizetype(1), ChildTimeout);
        const TNotice& notice = server.Notices().front();
        QCOMPARE(notice.AppName, QString(TConversionFixture::Title));
        QCOMPARE(notice.Summary, QString("Converted 1 of 2 books"));
        QCOMPARE(notice.Body, QString("Failed: 1"));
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
        QCOMPARE(F->StatusText(), QString("Converted 1 of 2 books. Failed: 1."));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(RunNoticeTest)
#include "RunNotice_test.moc"
