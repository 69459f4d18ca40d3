// What may happen while a run is being made or while it goes on, each in the middle of another
// step: a close or a drop while commands are made, the end of a run while a drop is taken in,
// commands that cannot start, and Stop just after a conversion ended. Scripts stand in for the
// converter.
#include "ConversionFixture.h"
#include "GuiTestMain.h"

#include <QSignalSpy>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using TLines = std::vector<std::string>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;
const QString Title = TConversionFixture::Title;

} // namespace

class RunInterleavingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

    void PrepareRun(const std::vector<std::string>& books, int parallel) {
        F->ShowMain();
        F->Logs();
        F->Drop(books);
        F->SetFormat("MOBI");
        F->SetParallel(parallel);
    }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    void aCloseWhileCommandsAreMadeStartsNoConverter_data() {
        QTest::addColumn<bool>("duringFolderBox");
        QTest::newRow("between rows") << false;
        QTest::newRow("while a folder box is open") << true;
    }

    void aCloseWhileCommandsAreMadeStartsNoConverter() {
        QFETCH(bool, duringFolderBox);
        F->Converter().Install(TFakeConverter::WriteOutput());
        PrepareRun({F->Make("lib/a.epub"), F->Make("lib/b.epub"), F->Make("lib/c.epub")}, 2);
        QSignalSpy closed(&F->Main(), &TMainForm::Closed);
        if (duringFolderBox) {
            // A file where the parent-folder part's folder should go: every row asks.
            F->SetParentFolder(true);
            F->Make("out/lib", "not a folder");
            F->Dialogs().OnMessage([&](const TMessage&) { F->Main().close(); });
        } else {
            QTimer::singleShot(0, &F->Main(), [&] { F->Main().close(); });
        }
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, ChildTimeout);
        QVERIFY(!F->Main().isVisible());
        // Long enough for a started converter to have recorded itself.
        QTest::qWait(500);
        QVERIFY(F->Converter().Scripts().empty());
        QVERIFY(F->WorkersIdle());
        if (duringFolderBox)
            QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1)); // the step ended there
    }

    void aDropWhileCommandsAreMadeCountsInTheNextRunOnly() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        std::vector<std::string> later;
        for (int i = 0; i < 200; ++i)
            later.push_back(F->Make("later/book" + std::to_string(i) + ".epub"));
        PrepareRun({F->Make("lib/a.epub"), F->Make("lib/b.epub")}, 2);
        QStringList captions;
        connect(&F->Main(), &QWidget::windowTitleChanged, &F->Main(),
                [&](const QString& caption) { captions << caption; });
        QTimer::singleShot(0, &F->Main(), [&] { F->Main().DragDropDrop({F->At("later")}); });
        F->ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);

        QCOMPARE(F->Label(), QString("2/2"));
        QVERIFY2(captions.contains("[100%] " + Title), qPrintable(captions.join(" | ")));
        QCOMPARE(F->Main().FileCount(), 202);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done", "b.epub|Done"}));
    }

    void aRunThatEndsDuringADropLeavesTheAddingPanelUntilTheDropEnds() {
        F->Converter().Install(TFakeConverter::WaitForRelease() + TFakeConverter::WriteOutput());
        PrepareRun({F->Make("lib/a.epub")}, 1);
        F->ClickStart();
        QTRY_COMPARE_WITH_TIMEOUT(F->Converter().Waiting().size(), std::size_t(1), ChildTimeout);
        // Inside the drop's intake: the conversion ends and the run closes meanwhile.
        bool closedInside = false, addPanelShown = false, abortShown = false;
        bool toolBarEnabled = true, secondDropWaited = false;
        QTimer::singleShot(0, &F->Main(), [&] {
            F->Converter().ReleaseAll();
            closedInside = QTest::qWaitFor([&] { return !F->Converting(); }, ChildTimeout);
            addPanelShown = F->Control("AddPnl")->isVisible();
            abortShown = F->Control("AbortAddBtn")->isVisible();
            toolBarEnabled = F->Control("TopBar")->isEnabled();
            const int before = F->Main().FileCount();
            F->Main().DragDropDrop({F->Make("second/c.epub")}); // waits for this intake
            secondDropWaited = F->Main().FileCount() == before;
        });
        F->Drop({F->Make("dropped/b.epub")});

        QVERIFY(closedInside);
        QVERIFY(addPanelShown);
        QVERIFY(abortShown);
        QVERIFY(!toolBarEnabled);
        QVERIFY(secondDropWaited);
        QTRY_COMPARE(F->Main().FileCount(), 3);
        QVERIFY(!F->Control("AddPnl")->isVisible());
        QVERIFY(F->Control("TopBar")->isEnabled());
    }

    void commandsThatCannotStartCountOnceTheRunIsOpen() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        // Still a file, but no longer one that can be run.
        std::filesystem::permissions(F->Folder().FilePath("Calibre/ebook-convert"),
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
        PrepareRun({F->Make("lib/a.epub"), F->Make("lib/b.epub")}, 1);
        F->ClickStart();
        QCOMPARE(F->Label(), QString("2/2"));
        QCOMPARE(F->Caption(), "[100%] " + Title);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Error", "b.epub|Error"}));
        QTRY_VERIFY_WITH_TIMEOUT(!F->Converting(), ChildTimeout);
        const TLines log = F->ProgramLog();
        QVERIFY(std::ranges::find(log, "Finished converting.") != log.end());
    }

    void aConversionThatEndedJustBeforeStopCountsAsEnded() {
        F->Converter().Install(TFakeConverter::WriteOutput());
        PrepareRun({F->Make("lib/a.epub")}, 1);
        F->ClickStart();
        // The converter ends while the window handles nothing, so its end is not reported yet.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(F->Out("a.mobi")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        F->ClickStop(mbYes);
        QTRY_VERIFY_WITH_TIMEOUT(F->WorkersIdle(), ChildTimeout);
        QCOMPARE(F->ProgressRows(), (TLines{"a.epub|Done"}));
        QCOMPARE(F->Main().Run().CommandsEnded(), 1);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(RunInterleavingTest)
#include "RunInterleaving_test.moc"
