// What the main window shows before it is asked: the hint on the empty list, the arrow of the
// buttons that open a menu, and a tool bar that stays in place when Retry Failed appears.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "gui/mainform/WrapToolButton.h"

#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <memory>

class MainFormHintsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

    QLabel* Hint() { return F->Control<QLabel>("FileListHint"); }
    QTreeView* FileList() { return F->Control<QTreeView>("FileList"); }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    // The hint fills the empty list, leaves with the first book and comes back when the list is
    // empty again, by Remove All or by removing the last rows.
    void theEmptyListSaysHowToFillIt() {
        QVERIFY(Hint()->isVisible());
        QCOMPARE(Hint()->text(), QString("Drop books here, or use Add Files"));
        QCOMPARE(Hint()->geometry(), FileList()->viewport()->rect());
        QVERIFY(Hint()->testAttribute(Qt::WA_TransparentForMouseEvents));

        F->Drop({F->Make("lib/a.epub"), F->Make("lib/b.epub")});
        QVERIFY(!Hint()->isVisible());
        F->Dialogs().QueueAnswer(mbYes);
        F->Control<QToolButton>("ClearBtn")->click();
        QCOMPARE(F->Main().FileCount(), 0);
        QVERIFY(Hint()->isVisible());

        F->Drop({F->Make("lib/c.epub")});
        QVERIFY(!Hint()->isVisible());
        F->Select({0});
        F->Control<QToolButton>("RemoveBtn")->click();
        QVERIFY(Hint()->isVisible());

        F->Main().resize(F->Main().width() + 120, F->Main().height() + 80);
        QTRY_COMPARE(Hint()->geometry(), FileList()->viewport()->rect());
    }

    // A button whose click opens a menu carries the style's menu arrow: it draws otherwise than
    // the same button without one, and only in its lower right corner.
    void buttonsWithAMenuShowTheArrow_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Add Files") << "AddBtn";
        QTest::newRow("Help") << "HelpBtn";
    }
    void buttonsWithAMenuShowTheArrow() {
        QFETCH(QString, name);
        auto* button = F->Control<TWrapToolButton>(name);
        const QImage with = button->grab().toImage();
        button->SetMenuIndicator(false);
        const QImage without = button->grab().toImage();
        button->SetMenuIndicator(true);
        QCOMPARE(with.size(), without.size());
        QRect changed;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY2(!changed.isEmpty(), "no arrow drawn");
        QVERIFY2(changed.left() >= with.width() / 2 && changed.top() >= with.height() / 2,
                 qPrintable(QString("changed %1,%2 %3x%4")
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
    }

    // A run with a failure shows Retry Failed: no other button of the tool bar moves and the
    // window keeps its width and its least width.
    void retryFailedMovesNothing() {
        F->Converter().Install("exit 1\n");
        F->Drop({F->Make("lib/bad.epub")});
        F->SetFormat("MOBI");
        const char* const others[] = {"AddBtn",  "RemoveBtn", "ClearBtn", "ReaderBtn",
                                      "InfoBtn", "LogBtn",    "StartBtn", "HelpBtn"};
        std::map<std::string, QRect> before;
        for (const char* name : others)
            before[name] = F->Control<QToolButton>(name)->geometry();
        const int width = F->Main().width();
        const int leastWidth = F->Main().minimumWidth();
        QVERIFY(!F->RetryShown());

        QVERIFY(F->RunToTheEnd());
        QVERIFY(F->RetryShown());
        QCoreApplication::processEvents();
        for (const char* name : others)
            QCOMPARE(F->Control<QToolButton>(name)->geometry(), before[name]);
        QCOMPARE(F->Main().width(), width);
        QCOMPARE(F->Main().minimumWidth(), leastWidth);
        const QRect retry = F->Control<QToolButton>("RetryBtn")->geometry();
        QVERIFY(retry.left() > before["StartBtn"].right());
        QVERIFY(retry.right() < before["HelpBtn"].left());
    }
};

SHELFSHIFT_GUI_TEST_MAIN(MainFormHintsTest)
#include "MainFormHints_test.moc"
