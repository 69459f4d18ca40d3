// The output folder as typed: "~" is the home folder, and a path relative to wherever the
// program was started is refused.
#include "ConversionFixture.h"
#include "GuiTestMain.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

// Runs one conversion while the process's current folder is a fresh, empty work folder, so that an
// output folder wrongly taken as relative would show up there. init makes that folder current,
// drops one EPUB and picks MOBI; cleanup switches back to the earlier current folder before
// releasing the fixture. The tilde rows compare the converter's arguments with a path built from
// HOME. The relative row checks for a single refusal message and no commands, and checks the work
// folder again after the window closes.
class OutputFolderPathTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;
    QString FWorkFolder;
    // Restored in cleanup, so that later tests do not keep running inside this test's folder.
    QString FPreviousWorkFolder;

    // Nothing may appear in the folder the program runs in.
    QStringList WorkFolderEntries() const {
        return QDir(FWorkFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void init() {
        F = std::make_unique<TConversionFixture>();
        FPreviousWorkFolder = QDir::currentPath();
        FWorkFolder = QString::fromStdString(F->At("work"));
        QDir().mkpath(FWorkFolder);
        // From here on, a relative path would resolve below FWorkFolder, which is what
        // WorkFolderEntries watches.
        QDir::setCurrent(FWorkFolder);
        F->Converter().Install(TFakeConverter::WriteOutput());
        F->Drop({F->Make("lib/a.epub")});
        F->SetFormat("MOBI");
    }
    void cleanup() {
        QDir::setCurrent(FPreviousWorkFolder);
        F.reset();
    }

    void tildeIsTheHomeFolder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("below");
        QTest::newRow("tilde slash") << "~/Books"
                                     << "/Books";
        QTest::newRow("tilde alone") << "~"
                                     << "";
    }

    void tildeIsTheHomeFolder() {
        QFETCH(QString, typed);
        QFETCH(QString, below);
        F->SetOutputFolder(typed.toStdString());
        F->ClickStart();
        QVERIFY(QTest::qWaitFor([&] { return !F->Converting(); }, F->ChildTimeout));

        // With HOME=/home/u, "~/Books" gives /home/u/Books/a.mobi and "~" alone gives
        // /home/u/a.mobi.
        const std::string out = qgetenv("HOME").toStdString() + below.toStdString() + "/a.mobi";
        QCOMPARE(F->Converter().Invocations(),
                 (std::vector<std::vector<std::string>>{{F->At("lib/a.epub"), out}}));
        QVERIFY(QFileInfo::exists(QString::fromStdString(out)));
        // An empty work folder shows that no literal "~" folder was made relative to the current
        // folder.
        QCOMPARE(WorkFolderEntries(), QStringList());
    }

    void relativePathIsRefused() {
        F->SetOutputFolder("Books/new");
        F->ClickStart();

        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        QCOMPARE(F->Dialogs().Messages()[0].Text,
                 std::string("The output folder must be a full path, starting with / or ~/: "
                             "Books/new"));
        QVERIFY(!F->Converting());
        // Zero commands means the refusal came before any conversion command was built.
        QCOMPARE(F->Main().TotalCommandCount(), 0);
        QCOMPARE(WorkFolderEntries(), QStringList());
        // Neither at closing, when the settings are kept.
        F->Main().close();
        QCOMPARE(WorkFolderEntries(), QStringList());
    }
};

SHELFSHIFT_GUI_TEST_MAIN(OutputFolderPathTest)
#include "OutputFolderPath_test.moc"
