// The quick-start books that Calibre ships, converted through the main window by the real
// ebook-convert, and each output read back by the real ebook-meta.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "RealCalibre.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <memory>

namespace {

// Each of these formats is converted in turn, and the same list is written as the program's preset
// file.
const QStringList Formats = {"EPUB", "MOBI", "AZW3", "FB2", "TXT"};
// QTRY timeouts are in milliseconds, so each run may take up to 600 seconds.
constexpr int RunTimeout = 600000;

} // namespace

class CalibreConversionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;
    QTemporaryDir FOut;
    QStringList FBooks;

    // Reads column 1 of every row of the progress list, the state text such as Done or Error.
    QStringList States() const {
        const auto* model = F->Control<QTreeView>("ProgressList")->model();
        QStringList states;
        for (int row = 0; row < model->rowCount(); ++row)
            states << model->index(row, 1).data().toString();
        return states;
    }

    // Converts every listed book to format into folder and waits until the run has closed.
    void Convert(const QString& format, const QString& folder) {
        // findText gives -1 for an unknown format, which would clear the choice; the QCOMPARE
        // stops the test there rather than letting it convert to the wrong format.
        F->Control<QLineEdit>("OutEdit")->setText(folder);
        auto* formats = F->Control<QComboBox>("FormatList");
        formats->setCurrentIndex(formats->findText(format));
        QCOMPARE(formats->currentText(), format);
        F->Control<QToolButton>("StartBtn")->click();
        // The panel must switch to converting at once on the click; the wait then lasts until it
        // is back to normal.
        QCOMPARE(F->Main().PanelState(), TPanelState::psConverting);
        QTRY_VERIFY_WITH_TIMEOUT(F->Main().PanelState() == TPanelState::psNormal, RunTimeout);
    }

private slots:
    void initTestCase() {
        // Without the real tools, the whole case fails early with a plain message.
        QVERIFY2(QFile::exists(CalibreBin() + "/ebook-convert"), "Calibre is not installed");
        F = std::make_unique<TGuiFixture>();
        TTestProgramFolder& folder = F->Folder();
        // Each tool in the test program folder is replaced by a link to the installed one; the old
        // file is removed first because QFile::link does not overwrite an existing file.
        for (const char* tool : {"ebook-convert", "ebook-meta", "ebook-viewer"}) {
            const std::string relative = std::string("Calibre/") + tool;
            folder.RemoveFile(relative);
            QVERIFY(QFile::link(CalibreBin() + "/" + tool,
                                QString::fromStdString(folder.FilePath(relative))));
        }
        folder.WriteFile("Presets/All.txt", Formats.join(',').toUtf8());
        F->Logs();
        F->ShowMain();

        // At least two books are needed, so the two-at-a-time setting has conversions running side
        // by side.
        FBooks = QuickStartBooks();
        QVERIFY(FBooks.size() >= 2);
        std::vector<std::string> names;
        for (const QString& book : FBooks)
            names.push_back(book.toStdString());
        F->Drop(names);
        QCOMPARE(F->Main().FileCount(), static_cast<int>(FBooks.size()));
        F->Control<QComboBox>("ProcessList")->setCurrentIndex(1); // two conversions at a time
        F->Control<QCheckBox>("DontIfSameBtn")->setChecked(false);
    }

    void cleanupTestCase() { F.reset(); }

    void convertsEveryBook_data() {
        QTest::addColumn<QString>("format");
        for (const QString& format : Formats)
            QTest::newRow(format.toLatin1()) << format;
    }

    void convertsEveryBook() {
        QFETCH(QString, format);
        const QString folder = FOut.filePath(format);
        Convert(format, folder);

        // Every row must end as Done, no error line may be logged, and the program log's third
        // line from the end must report the finished run.
        QCOMPARE(States(), QStringList(QList<QString>(FBooks.size(), "Done")));
        QVERIFY(F->Logs().Lines(lkError).empty());
        const auto log = F->Logs().Lines(lkProgram);
        QVERIFY(log.size() >= 3 && log[log.size() - 3].ends_with("] Finished converting."));
        for (const QString& book : FBooks) {
            // The output is expected under the book's name without its last suffix, with the
            // lower-case format as the extension, so book.epub converted to AZW3 gives book.azw3.
            const QString output =
                folder + "/" + QFileInfo(book).completeBaseName() + "." + format.toLower();
            QVERIFY2(QFile::exists(output), qPrintable(output));
            const QString sourceTitle = MetaTitle(book);
            const QString title = MetaTitle(output);
            QVERIFY(!sourceTitle.isEmpty());
            // Plain text keeps no metadata: Calibre takes the title from the text's heading.
            if (format == "TXT")
                QVERIFY2(title.contains(sourceTitle, Qt::CaseInsensitive), qPrintable(title));
            else
                QCOMPARE(title, sourceTitle);
        }
    }

    void brokenInputShowsErrorWithCalibresOwnOutput() {
        QTemporaryDir sources;
        const QString broken = sources.filePath("broken.epub");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a zip archive");
        file.close();
        // The answer is queued before the click, so a question raised by the clear is answered
        // yes.
        F->Dialogs().QueueAnswer(mbYes);
        F->Control<QToolButton>("ClearBtn")->click();
        F->Drop({broken.toStdString()});
        QCOMPARE(F->Main().FileCount(), 1);

        Convert("MOBI", FOut.filePath("broken"));
        QCOMPARE(States(), QStringList{"Error"});
        const auto errors = F->Logs().Lines(lkError);
        // Calibre's own output follows two lines the program adds: a header naming the process,
        // then the name of the problematic file.
        QVERIFY(errors.size() > 3);
        QVERIFY(errors[0].starts_with("Process ") && errors[0].ends_with(" error log:"));
        QCOMPARE(errors[1], std::string("Problematic file is broken.epub"));
        QVERIFY(std::find(errors.begin(), errors.end(), "ValueError: Not a ZIP file") !=
                errors.end());
        // A failed conversion leaves no output file.
        QVERIFY(!QFile::exists(FOut.filePath("broken/broken.mobi")));
    }

    // A book that failed once converts when retried, with the choices of the run it failed in,
    // and every row shows the percents Calibre prints as it goes.
    void retryConvertsABookThatFailedOnce() {
        const std::string tool = "Calibre/ebook-convert";
        const QString failedOnce = FOut.filePath("failed-once");
        F->Folder().RemoveFile(tool);
        // The tool is replaced by a script that fails with a message on its first run, leaving a
        // marker file, and hands every later run to the real ebook-convert with the same
        // arguments.
        F->Folder().WriteFile(tool, ("#!/bin/sh\n"
                                     "if [ ! -e '" +
                                     failedOnce +
                                     "' ]; then\n"
                                     "  : > '" +
                                     failedOnce +
                                     "'\n"
                                     "  echo 'Simulated failure before conversion'; exit 1\n"
                                     "fi\n"
                                     "exec '" +
                                     CalibreBin() + "/ebook-convert' \"$@\"\n")
                                        .toUtf8());
        // The new file must be executable by its owner for the program to start it.
        QFile::setPermissions(QString::fromStdString(F->Folder().FilePath(tool)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        F->Dialogs().QueueAnswer(mbYes);
        F->Control<QToolButton>("ClearBtn")->click();
        const QString book = FBooks.front();
        F->Drop({book.toStdString()});
        const QString folder = FOut.filePath("retry");

        Convert("AZW3", folder);
        QCOMPARE(States(), QStringList{"Error"});
        const auto* sources = F->Control<QTreeView>("FileList")->model();
        // The failed source's tooltip carries the script's output.
        QCOMPARE(sources->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QString("Simulated failure before conversion"));
        auto* retry = F->Control<QToolButton>("RetryBtn");
        QVERIFY(retry->isVisible());

        auto* formats = F->Control<QComboBox>("FormatList");
        // TXT is chosen before the retry, yet the output must be AZW3, which shows the retry keeps
        // the failed run's choices.
        formats->setCurrentIndex(formats->findText("TXT"));
        QStringList states;
        // watch is the connection's context, so the connection ends when watch leaves scope; every
        // changed row's state is collected to catch progress texts that do not last.
        QObject watch;
        const auto* rows = F->Control<QTreeView>("ProgressList")->model();
        connect(rows, &QAbstractItemModel::dataChanged, &watch, [&](const QModelIndex& from) {
            states << from.siblingAtColumn(1).data().toString();
        });
        retry->click();
        QTRY_VERIFY_WITH_TIMEOUT(F->Main().PanelState() == TPanelState::psNormal, RunTimeout);

        QCOMPARE(States(), QStringList{"Done"});
        QVERIFY2(states.contains("Converting 34%"), qPrintable(states.join(", ")));
        // After the retry succeeds, the retry button is hidden again.
        QVERIFY(!retry->isVisible());
        const QString output = folder + "/" + QFileInfo(book).completeBaseName() + ".azw3";
        QVERIFY2(QFile::exists(output), qPrintable(output));
        QCOMPARE(MetaTitle(output), MetaTitle(book));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(CalibreConversionTest)
#include "CalibreConversion_test.moc"
