// Converters that flood their console without a line break: the window stays usable, Stop ends
// the flood, and the error log keeps the end of such a line, marked as cut, while the file of
// the whole output keeps all of it.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "core/process/ConsoleLines.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <memory>

class ConsoleFloodTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;

    void StartOneBook() {
        F->Drop({F->Make("lib/a.epub")});
        F->SetFormat("MOBI");
        F->ClickStart();
    }

private slots:
    void init() { F = std::make_unique<TConversionFixture>(); }
    void cleanup() { F.reset(); }

    // The flood held the window in one output event for as long as it lasted: the timer that
    // presses Stop never came.
    void stopEndsAnEndlessFlood() {
        F->Converter().Install("tr '\\0' x < /dev/zero\n");
        bool stopped = false;
        QTimer::singleShot(300, &F->Main(), [&] {
            F->ClickStop(mbYes);
            stopped = true;
        });
        StartOneBook();
        QVERIFY(QTest::qWaitFor([&] { return stopped && !F->Converting(); }, F->ChildTimeout));
    }

    // The whole megabyte was kept, copied three times per kilobyte that arrived.
    void errorLogKeepsTheEndOfAnEndlessLine() {
        F->Converter().Install("head -c 1000000 /dev/zero | tr '\\0' x; printf end; exit 1\n");
        StartOneBook();
        QVERIFY(QTest::qWaitFor([&] { return !F->Converting(); }, F->ChildTimeout));

        const std::string cut = std::string(TConsoleLines::kCutMark) +
                                std::string(TConsoleLines::kMaxLineBytes - 3, 'x') + "end";
        const std::vector<std::string> errors = F->Log(lkError);
        QVERIFY(std::find(errors.begin(), errors.end(), cut) != errors.end());
        for (const std::string& line : errors)
            QVERIFY(line.size() <= cut.size());

        // The file of the whole output keeps all of the line, and the block names it.
        const QDir folder(QString::fromStdString(TMainForm::ConsoleFolder()));
        const QStringList files = folder.entryList(QDir::Files);
        QCOMPARE(files.size(), qsizetype(1));
        const QString file = folder.filePath(files[0]);
        QVERIFY(std::find(errors.begin(), errors.end(),
                          "(the whole of each cut line is in " + file.toStdString() + ")") !=
                errors.end());
        QFile whole(file);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QVERIFY(whole.readAll() == QByteArray(1000000, 'x') + "end\n");
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ConsoleFloodTest)
#include "ConsoleFlood_test.moc"
