// The brand, device and format chain, and the choices that survive a restart.
#include "FakeDialogs.h"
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

class PresetsSettingsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestProgramFolder> FFolder;
    TFakeDialogs FDialogs;
    std::unique_ptr<TDialogsOverride> FUseDialogs;
    std::unique_ptr<TMainForm> FMain;

    QComboBox* Combo(const char* name) const { return FMain->findChild<QComboBox*>(name); }
    QStringList Items(const char* name) const {
        QStringList items;
        for (int i = 0; i < Combo(name)->count(); ++i)
            items << Combo(name)->itemText(i);
        return items;
    }
    // As when the user picks an entry.
    void Pick(const char* name, int index) {
        Combo(name)->setCurrentIndex(index);
        emit Combo(name)->activated(index);
    }
    // Closes the window, which keeps the settings, and opens a new one.
    void Restart() {
        FMain->close();
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
    }
    // Starts again with the settings file holding text, as if written by an earlier session.
    void RestartWithSettings(const QByteArray& text) {
        const QString file = SettingsFile();
        FMain.reset();
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
        settings.close();
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
    }
    QString SettingsFile() const {
        return QString::fromStdString(FMain->AppDataFolder() + "/settings.ini");
    }
    // The temporary folder cannot remove a name that is not UTF-8.
    static void RemoveByBytes(const std::string& folder) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

private slots:
    void init() {
        FFolder = std::make_unique<TTestProgramFolder>();
        QGuiApplication::setApplicationDisplayName(TTestProgramFolder::DefaultTitle);
        FFolder->WriteFile("Presets/All.txt", "EPUB,MOBI,PDF\nignored,line\n");
        FFolder->WriteFile("Presets/Amazon.txt", "Kindle;azw3,mobi\n  Kindle DX;MOBI,PDF\n");
        FFolder->WriteFile("Presets/Asus.txt",
                           "Reader A;epub\nno semicolon here\n\nReader B;pdf,txt\nReader C;epub,"
                           " fb2,txt\n");
        FDialogs = TFakeDialogs();
        FUseDialogs = std::make_unique<TDialogsOverride>(FDialogs);
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
    }

    void cleanup() {
        FMain.reset();
        FUseDialogs.reset();
        FFolder.reset();
    }

    void firstStartDefaults() {
        const QString documents = QDir::homePath() + "/Documents";
        const QString out = FMain->findChild<QLineEdit*>("OutEdit")->text();
        QCOMPARE(out, documents + "/" + TTestProgramFolder::DefaultTitle);
        QVERIFY(QDir(out).exists());
        QCOMPARE(Combo("BrandsList")->currentIndex(), 0);
        QCOMPARE(Items("DeviceList"), QStringList{"All Formats"});
        QCOMPARE(Items("FormatList"), (QStringList{"EPUB", "MOBI", "PDF"}));
        QCOMPARE(Combo("FormatList")->currentText(), QString("EPUB"));
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        QCOMPARE(Combo("ProcessList")->currentIndex(), std::clamp(processors, 1, 16) - 1);
        QVERIFY(FMain->findChild<QCheckBox*>("DontIfSameBtn")->isChecked());
        QVERIFY(!FMain->findChild<QCheckBox*>("CreateFolderBtn")->isChecked());
        QCOMPARE(FMain->LastDir(), documents.toStdString());
        QVERIFY(FDialogs.Messages().empty());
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
        QCOMPARE(Items("FormatList"), (QStringList{"EPUB", " FB2", "TXT"}));

        // A brand without a presets file empties both lists, silently.
        Pick("BrandsList", 2);
        QCOMPARE(Combo("DeviceList")->count(), 0);
        QCOMPARE(Combo("FormatList")->count(), 0);
        QCOMPARE(Combo("FormatList")->currentText(), QString());
        QVERIFY(FDialogs.Messages().empty());
    }

    void choicesSurviveARestart() {
        Pick("BrandsList", 3);
        Pick("DeviceList", 2);
        Combo("FormatList")->setCurrentIndex(1);
        Combo("ProcessList")->setCurrentIndex(5);
        FMain->findChild<QCheckBox*>("CreateFolderBtn")->setChecked(true);
        FMain->findChild<QCheckBox*>("DontIfSameBtn")->setChecked(false);
        const QString out = QDir::homePath() + "/converted books";
        FMain->findChild<QLineEdit*>("OutEdit")->setText(out);
        Restart();

        QCOMPARE(Combo("BrandsList")->currentIndex(), 3);
        QCOMPARE(Combo("DeviceList")->currentIndex(), 2);
        QCOMPARE(Combo("FormatList")->currentIndex(), 1);
        QCOMPARE(Combo("FormatList")->currentText(), QString(" FB2"));
        QCOMPARE(Combo("ProcessList")->currentIndex(), 5);
        QVERIFY(FMain->findChild<QCheckBox*>("CreateFolderBtn")->isChecked());
        QVERIFY(!FMain->findChild<QCheckBox*>("DontIfSameBtn")->isChecked());
        QCOMPARE(FMain->findChild<QLineEdit*>("OutEdit")->text(), out);
        QVERIFY(QDir(out).exists());
    }

    void unknownBrandKeepsTheInitialFormatsAndSavesMinusOne() {
        RestartWithSettings("[settings]\r\nbrand=99\r\nprocess=40\r\nout=\r\n");
        QCOMPARE(Combo("BrandsList")->currentIndex(), -1);
        QCOMPARE(Combo("DeviceList")->count(), 0);
        QCOMPARE(Items("FormatList"),
                 (QStringList{"EPUB", "MOBI", "AZW3", "FB2", "HTMLZ", "LIT", "LRF", "PDB", "PDF",
                              "PMLZ", "RB", "RTF", "SNB", "TCR", "TXT", "TXTZ", "ZIP"}));
        QCOMPARE(FMain->findChild<QLineEdit*>("OutEdit")->text(), QString());
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        QCOMPARE(Combo("ProcessList")->currentIndex(), std::clamp(processors, 1, 16) - 1);

        FMain->close();
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("brand=-1\r\n"));
        QVERIFY(text.contains("device=-1\r\n"));
        QVERIFY(text.contains("out=\r\n"));
    }

    void deviceMinusOneLeavesTheFirstDevicesFormats() {
        RestartWithSettings("[settings]\r\nbrand=1\r\ndevice=-1\r\n");
        QCOMPARE(Combo("DeviceList")->count(), 2);
        QCOMPARE(Combo("DeviceList")->currentIndex(), -1);
        QCOMPARE(Items("FormatList"), (QStringList{"AZW3", "MOBI"}));
    }

    void unreadableBrandFileIsReportedAndTheRestStillRestores() {
        // A socket in place of the file exists but cannot be opened, whoever runs the test.
        const QString brandFile = QString::fromStdString(FFolder->FilePath("Presets/Amazon.txt"));
        QFile::remove(brandFile);
        QLocalServer socket;
        QVERIFY(socket.listen(brandFile));
        RestartWithSettings("[settings]\r\nbrand=1\r\nfolder=1\r\nlastdir=/somewhere\r\n");

        QCOMPARE(FDialogs.Messages().size(), std::size_t(1));
        const TMessage& box = FDialogs.Messages()[0];
        QCOMPARE(box.Text,
                 "Cannot open file \"" + brandFile.toStdString() + "\". No such device or address");
        QCOMPARE(box.Caption, std::string(TTestProgramFolder::DefaultTitle));
        QCOMPARE(Combo("BrandsList")->currentIndex(), 1);
        QCOMPARE(Combo("DeviceList")->count(), 0);
        QVERIFY(FMain->findChild<QCheckBox*>("CreateFolderBtn")->isChecked());
        QCOMPARE(FMain->LastDir(), std::string("/somewhere"));
    }

    void unwritableSettingsFileIsReportedAndTheWindowStillCloses() {
        // A folder in place of the file cannot be written, whoever runs the test.
        QDir().mkpath(SettingsFile());
        bool closed = false;
        connect(FMain.get(), &TMainForm::Closed, this, [&] { closed = true; });
        FMain->show();
        FMain->close();
        QVERIFY(closed);
        QCOMPARE(FDialogs.Messages().size(), std::size_t(1));
        QCOMPARE(FDialogs.Messages()[0].Text, "Unable to write to " + SettingsFile().toStdString());
        QCOMPARE(FDialogs.Messages()[0].Caption, std::string(TTestProgramFolder::DefaultTitle));
    }

    // A folder name as Linux allows it: read from the settings, shown whole, made on the disk by
    // its exact bytes, and saved again as it was at the next close.
    void foldersSurviveRestartsByteForByte_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("long") << QByteArray(120, 'a') + "/" + QByteArray(120, 'b') + "/" +
                                     QByteArray(120, 'c');
        QTest::newRow("blank-edged, in quotes") << QByteArray(" \"my books\" ");
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9 \xFF\xFE");
    }

    void foldersSurviveRestartsByteForByte() {
        QFETCH(QByteArray, name);
        const std::string folder = QDir::homePath().toStdString() + "/" + name.toStdString();
        const TScopeGuard removeFolder([&] { RemoveByBytes(folder); });
        const std::string file = SettingsFile().toStdString();
        TSettings earlier;
        earlier.OutputFolder = earlier.LastDir = folder;
        FMain.reset();
        SaveSettingsFile(file, earlier);
        FMain = std::make_unique<TMainForm>(FFolder->Branding());
        QCOMPARE(FMain->findChild<QLineEdit*>("OutEdit")->text(), QString::fromStdString(folder));
        QCOMPARE(FMain->LastDir(), folder);
        QVERIFY(std::filesystem::is_directory(folder));

        Restart();
        const TSettings saved = LoadSettingsFile(file, {"/docs", "T", 1});
        QCOMPARE(saved.OutputFolder, folder);
        QCOMPARE(saved.LastDir, folder);
        QCOMPARE(FMain->findChild<QLineEdit*>("OutEdit")->text(), QString::fromStdString(folder));
    }

    // The limit of the output folder field is for typing: a folder picked in the dialog is kept
    // whole however long it is.
    void browsedLongFolderIsKeptWhole() {
        const QString folder = QDir::homePath() + "/" + QString(200, 'a') + "/" + QString(200, 'b');
        FDialogs.QueueFolder(folder.toStdString());
        FMain->findChild<QToolButton*>("OutBrowseBtn")->click();
        QCOMPARE(FMain->findChild<QLineEdit*>("OutEdit")->text(), folder);
        Restart();
        QCOMPARE(FMain->findChild<QLineEdit*>("OutEdit")->text(), folder);
    }

    // Once the user has changed a restored folder that is not UTF-8, the text as shown counts.
    void typedFolderReplacesTheRestoredBytes() {
        const std::string restored = QDir::homePath().toStdString() + "/caf\xE9";
        const TScopeGuard removeFolder([&] { RemoveByBytes(restored); });
        RestartWithSettings("[settings]\r\nout=" + QByteArray::fromStdString(restored) + "\r\n");
        QTest::keyClicks(FMain->findChild<QLineEdit*>("OutEdit"), "s");
        Restart();
        QCOMPARE(LoadSettingsFile(SettingsFile().toStdString(), {"/docs", "T", 1}).OutputFolder,
                 QDir::homePath().toStdString() + "/caf\uFFFDs");
    }
};

SHELFSHIFT_GUI_TEST_MAIN(PresetsSettingsTest)
#include "PresetsSettings_test.moc"
