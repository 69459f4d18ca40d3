// The brand, device and format chain, and the choices that survive a restart.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "TestProgramFolder.h"
#include "core/profiles/SettingsStore.h"
#include "core/util/ScopeGuard.h"
#include "gui/mainform/UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <thread>

// Checks the main window's brand, device and format combo boxes, which are filled from the presets
// files that init writes, and the settings file that is saved when the window closes and read when
// a new one opens. Each test gets a fresh TGuiFixture. Restart closes the window, which saves the
// settings, then builds a new one. RestartWithSettings instead overwrites the settings file
// between deleting the windows and building a new one, so the new window reads hand-written text.
// Pick mimics a user choice, because the chain of lists is driven by the activated signal.
class PresetsSettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    QComboBox* Combo(const char* name) const { return F->Control<QComboBox>(name); }
    // Texts are returned exactly as shown, so a leading space such as " FB2" stays visible to the
    // comparisons.
    QStringList Items(const char* name) const {
        QStringList items;
        for (int i = 0; i < Combo(name)->count(); ++i)
            items << Combo(name)->itemText(i);
        return items;
    }
    // As when the user picks an entry.
    void Pick(const char* name, int index) {
        Combo(name)->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, because Qt emits it only for user
        // interaction, so it is emitted here by hand.
        emit Combo(name)->activated(index);
    }
    // Closes the window, which keeps the settings, and opens a new one.
    void Restart() {
        F->Main().close();
        F->DeleteWindows();
        // After DeleteWindows, Main() gives a new window, which loads the settings file that the
        // close above wrote.
        F->Main();
    }
    // Starts again with the settings file holding text, as if written by an earlier session.
    void RestartWithSettings(const QByteArray& text) {
        // The path is taken before DeleteWindows, because it asks the current window for its
        // AppDataFolder.
        const QString file = SettingsFile();
        F->DeleteWindows();
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
        settings.close();
        F->Main();
    }
    QString SettingsFile() const {
        return QString::fromStdString(F->Main().AppDataFolder() + "/settings.ini");
    }
    // The temporary folder cannot remove a name that is not UTF-8.
    static void RemoveByBytes(const std::string& folder) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the scope guard that
        // calls this.
        std::filesystem::remove_all(folder, ec);
    }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        // Only the first line of All.txt supplies formats; the test below sees EPUB, MOBI and PDF
        // under a single device, "All Formats".
        F->Folder().WriteFile("Presets/All.txt", "EPUB,MOBI,PDF\nignored,line\n");
        // Lowercase formats come back uppercased (azw3 gives AZW3), and the leading blanks before
        // "Kindle DX" are not shown.
        F->Folder().WriteFile("Presets/Amazon.txt", "Kindle;azw3,mobi\n  Kindle DX;MOBI,PDF\n");
        // The line without a semicolon and the blank line give no device, so Asus lists exactly
        // Reader A, B and C.
        F->Folder().WriteFile("Presets/Asus.txt",
                              "Reader A;epub\nno semicolon here\n\nReader B;pdf,txt\nReader C;"
                              "epub, fb2,txt\n");
        F->Main();
    }

    void cleanup() { F.reset(); }

    void firstStartDefaults() {
        const QString documents = QDir::homePath() + "/Documents";
        const QString out = F->Control<QLineEdit>("OutEdit")->text();
        QCOMPARE(out, documents + "/" + TTestProgramFolder::DefaultTitle);
        QVERIFY(QDir(out).exists());
        QCOMPARE(Combo("BrandsList")->currentIndex(), 0);
        QCOMPARE(Items("DeviceList"), QStringList{"All Formats"});
        QCOMPARE(Items("FormatList"), (QStringList{"EPUB", "MOBI", "PDF"}));
        QCOMPARE(Combo("FormatList")->currentText(), QString("EPUB"));
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        // With 8 processors the index is 7; with 32 the count is clamped to 16, giving 15;
        // hardware_concurrency may return 0, which clamps to 1, giving 0.
        QCOMPARE(Combo("ProcessList")->currentIndex(), std::clamp(processors, 1, 16) - 1);
        QVERIFY(F->Control<QCheckBox>("DontIfSameBtn")->isChecked());
        QVERIFY(!F->Control<QCheckBox>("CreateFolderBtn")->isChecked());
        QCOMPARE(F->Main().LastDir(), documents.toStdString());
        QVERIFY(F->Dialogs().Messages().empty());
    }

    void brandDeviceFormatChain() {
        Pick("BrandsList", 1);
        QCOMPARE(Items("DeviceList"), (QStringList{"Kindle", "Kindle DX"}));
        QCOMPARE(Items("FormatList"), (QStringList{"AZW3", "MOBI"}));
        QCOMPARE(Combo("FormatList")->currentIndex(), 0);

        Pick("DeviceList", 1);
        QCOMPARE(Items("FormatList"), (QStringList{"MOBI", "PDF"}));

        // Another brand replaces both lists and selects its first device and format.
        Pick("BrandsList", 3);
        QCOMPARE(Items("DeviceList"), (QStringList{"Reader A", "Reader B", "Reader C"}));
        QCOMPARE(Combo("DeviceList")->currentIndex(), 0);
        QCOMPARE(Items("FormatList"), QStringList{"EPUB"});
        Pick("DeviceList", 2);
        // Only the comma splits "epub, fb2,txt", so the blank before fb2 survives the uppercasing
        // as " FB2".
        QCOMPARE(Items("FormatList"), (QStringList{"EPUB", " FB2", "TXT"}));

        // A brand without a presets file empties both lists, silently.
        Pick("BrandsList", 2);
        QCOMPARE(Combo("DeviceList")->count(), 0);
        QCOMPARE(Combo("FormatList")->count(), 0);
        QCOMPARE(Combo("FormatList")->currentText(), QString());
        QVERIFY(F->Dialogs().Messages().empty());
    }

    void choicesSurviveARestart() {
        Pick("BrandsList", 3);
        Pick("DeviceList", 2);
        // Set without activated, yet still saved and restored below.
        Combo("FormatList")->setCurrentIndex(1);
        Combo("ProcessList")->setCurrentIndex(5);
        F->Control<QCheckBox>("CreateFolderBtn")->setChecked(true);
        F->Control<QCheckBox>("DontIfSameBtn")->setChecked(false);
        F->Control<QCheckBox>("SkipExistingBtn")->setChecked(true);
        const QString out = QDir::homePath() + "/converted books";
        F->Control<QLineEdit>("OutEdit")->setText(out);
        Restart();

        QCOMPARE(Combo("BrandsList")->currentIndex(), 3);
        QCOMPARE(Combo("DeviceList")->currentIndex(), 2);
        QCOMPARE(Combo("FormatList")->currentIndex(), 1);
        // Index 1 of Reader C's formats is " FB2", blank included.
        QCOMPARE(Combo("FormatList")->currentText(), QString(" FB2"));
        QCOMPARE(Combo("ProcessList")->currentIndex(), 5);
        QVERIFY(F->Control<QCheckBox>("CreateFolderBtn")->isChecked());
        QVERIFY(!F->Control<QCheckBox>("DontIfSameBtn")->isChecked());
        QVERIFY(F->Control<QCheckBox>("SkipExistingBtn")->isChecked());
        QCOMPARE(F->Control<QLineEdit>("OutEdit")->text(), out);
        QVERIFY(QDir(out).exists());
    }

    void unknownBrandKeepsTheInitialFormatsAndSavesMinusOne() {
        // brand 99 is out of range and gives -1; process 40 falls back to the processor-based
        // default; an empty out stays empty.
        RestartWithSettings("[settings]\r\nbrand=99\r\nprocess=40\r\nout=\r\n");
        QCOMPARE(Combo("BrandsList")->currentIndex(), -1);
        QCOMPARE(Combo("DeviceList")->count(), 0);
        // With no brand selected, the list keeps the window's full initial list of 17 formats.
        QCOMPARE(Items("FormatList"),
                 (QStringList{"EPUB", "MOBI", "AZW3", "FB2", "HTMLZ", "LIT", "LRF", "PDB", "PDF",
                              "PMLZ", "RB", "RTF", "SNB", "TCR", "TXT", "TXTZ", "ZIP"}));
        QCOMPARE(F->Control<QLineEdit>("OutEdit")->text(), QString());
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        QCOMPARE(Combo("ProcessList")->currentIndex(), std::clamp(processors, 1, 16) - 1);

        F->Main().close();
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Lines are written with CRLF endings, and the unmatched brand and device are saved as -1.
        QVERIFY(text.contains("brand=-1\r\n"));
        QVERIFY(text.contains("device=-1\r\n"));
        QVERIFY(text.contains("out=\r\n"));
    }

    void deviceMinusOneLeavesTheFirstDevicesFormats() {
        // With device -1, brand 1's devices are listed and none is selected, yet the formats are
        // those of Kindle, the first device.
        RestartWithSettings("[settings]\r\nbrand=1\r\ndevice=-1\r\n");
        QCOMPARE(Combo("DeviceList")->count(), 2);
        QCOMPARE(Combo("DeviceList")->currentIndex(), -1);
        QCOMPARE(Items("FormatList"), (QStringList{"AZW3", "MOBI"}));
    }

    void unreadableBrandFileIsReportedAndTheRestStillRestores() {
        // A socket in place of the file exists but cannot be opened, whoever runs the test.
        const QString brandFile =
            QString::fromStdString(F->Folder().FilePath("Presets/Amazon.txt"));
        QFile::remove(brandFile);
        QLocalServer socket;
        // Listening creates a socket at that path. Opening it fails with ENXIO, whose text ends
        // the expected message.
        QVERIFY(socket.listen(brandFile));
        RestartWithSettings("[settings]\r\nbrand=1\r\nfolder=1\r\nlastdir=/somewhere\r\n");

        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        const TMessage& box = F->Dialogs().Messages()[0];
        QCOMPARE(box.Text,
                 "Cannot open file \"" + brandFile.toStdString() + "\". No such device or address");
        QCOMPARE(box.Caption, std::string(TTestProgramFolder::DefaultTitle));
        // The brand index, the folder check box and the last directory are all restored despite
        // the failed presets read.
        QCOMPARE(Combo("BrandsList")->currentIndex(), 1);
        QCOMPARE(Combo("DeviceList")->count(), 0);
        QVERIFY(F->Control<QCheckBox>("CreateFolderBtn")->isChecked());
        QCOMPARE(F->Main().LastDir(), std::string("/somewhere"));
    }

    void unwritableSettingsFileIsReportedAndTheWindowStillCloses() {
        // A folder in place of the file cannot be written, whoever runs the test.
        QDir().mkpath(SettingsFile());
        bool closed = false;
        connect(&F->Main(), &TMainForm::Closed, this, [&] { closed = true; });
        F->Main().show();
        F->Main().close();
        QVERIFY(closed);
        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        QCOMPARE(F->Dialogs().Messages()[0].Text,
                 "Unable to write to " + SettingsFile().toStdString());
        QCOMPARE(F->Dialogs().Messages()[0].Caption, std::string(TTestProgramFolder::DefaultTitle));
    }

    // A folder name as Linux allows it: read from the settings, shown whole, made on the disk by
    // its exact bytes, and saved again as it was at the next close.
    void foldersSurviveRestartsByteForByte_data() {
        QTest::addColumn<QByteArray>("name");
        // Three components of 120 bytes each, 362 bytes in all below the home folder.
        QTest::newRow("long") << QByteArray(120, 'a') + "/" + QByteArray(120, 'b') + "/" +
                                     QByteArray(120, 'c');
        QTest::newRow("blank-edged, in quotes") << QByteArray(" \"my books\" ");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9 \xFF\xFE");
    }

    void foldersSurviveRestartsByteForByte() {
        QFETCH(QByteArray, name);
        const std::string folder = QDir::homePath().toStdString() + "/" + name.toStdString();
        // Removes the folder by its bytes even when a check below returns early.
        const TScopeGuard removeFolder([&] { RemoveByBytes(folder); });
        const std::string file = SettingsFile().toStdString();
        TSettings earlier;
        earlier.OutputFolder = earlier.LastDir = folder;
        // Windows are deleted before the file is written, so the next Control call builds a window
        // that reads it.
        F->DeleteWindows();
        SaveSettingsFile(file, earlier);
        // fromStdString decodes as UTF-8, so invalid bytes appear as replacement characters on
        // both sides of this comparison.
        QCOMPARE(F->Control<QLineEdit>("OutEdit")->text(), QString::fromStdString(folder));
        QCOMPARE(F->Main().LastDir(), folder);
        QVERIFY(std::filesystem::is_directory(folder));

        Restart();
        // Read back after the close, to show the original bytes, not the displayed text, were
        // saved.
        const TSettings saved = LoadSettingsFile(file, {"/docs", "T", 1});
        QCOMPARE(saved.OutputFolder, folder);
        QCOMPARE(saved.LastDir, folder);
        QCOMPARE(F->Control<QLineEdit>("OutEdit")->text(), QString::fromStdString(folder));
    }

    // The limit of the output folder field is for typing: a folder picked in the dialog is kept
    // whole however long it is.
    void browsedLongFolderIsKeptWhole() {
        // Each component is 200 characters long.
        const QString folder = QDir::homePath() + "/" + QString(200, 'a') + "/" + QString(200, 'b');
        // The queued folder answers the folder dialog that the browse button opens.
        F->Dialogs().QueueFolder(folder.toStdString());
        F->Control<QToolButton>("OutBrowseBtn")->click();
        QCOMPARE(F->Control<QLineEdit>("OutEdit")->text(), folder);
        Restart();
        QCOMPARE(F->Control<QLineEdit>("OutEdit")->text(), folder);
    }

    // Once the user has changed a restored folder that is not UTF-8, the text as shown counts.
    void typedFolderReplacesTheRestoredBytes() {
        const std::string restored = QDir::homePath().toStdString() + "/caf\xE9";
        const TScopeGuard removeFolder([&] { RemoveByBytes(restored); });
        RestartWithSettings("[settings]\r\nout=" + QByteArray::fromStdString(restored) + "\r\n");
        // Typing one character counts as a change by the user.
        QTest::keyClicks(F->Control<QLineEdit>("OutEdit"), "s");
        Restart();
        QCOMPARE(LoadSettingsFile(SettingsFile().toStdString(), {"/docs", "T", 1}).OutputFolder,
                 QDir::homePath().toStdString() + "/caf\uFFFDs");
    }
};

SHELFSHIFT_GUI_TEST_MAIN(PresetsSettingsTest)
#include "PresetsSettings_test.moc"
