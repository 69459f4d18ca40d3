// Hostile configuration at start: marks doubled by an editor, pipes in place of files, titles
// that would lead the settings elsewhere.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "TestProgramFolder.h"
#include "gui/mainform/UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <memory>
#include <sys/stat.h>

class ConfigFaultsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    std::string SettingsFile() const { return F->Main().AppDataFolder() + "/settings.ini"; }
    void WriteSettings(const QByteArray& text) {
        QFile settings(QString::fromStdString(SettingsFile()));
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
    }
    // Closes the window, which keeps the settings, and opens a new one.
    void Restart() {
        F->Main().close();
        F->DeleteWindows();
        F->Main();
    }
    bool CreateFolderChecked() { return F->Control<QCheckBox>("CreateFolderBtn")->isChecked(); }

private slots:
    void init() {
        F = std::make_unique<TGuiFixture>();
        F->Folder().WriteFile("Presets/All.txt", "EPUB,MOBI,PDF\n");
        F->Folder().WriteFile("Presets/Amazon.txt", "Kindle;azw3,mobi\n");
    }
    void cleanup() { F.reset(); }

    // Each read dropped one mark and each write wrote none: the settings were lost on the way.
    void twoMarksKeepTheSettingsOverSaves() {
        F->Main();
        WriteSettings("\xEF\xBB\xBF\xEF\xBB\xBF[settings]\r\nfolder=1\r\nlastdir=/somewhere\r\n");
        for (int round = 0; round < 3; ++round) {
            F->DeleteWindows();
            F->Main();
            QVERIFY2(CreateFolderChecked(), std::to_string(round).c_str());
            QCOMPARE(F->Main().LastDir(), std::string("/somewhere"));
            Restart();
        }
        QVERIFY(F->Dialogs().Messages().empty());
    }

    void namedPipeInPlaceOfAFile_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("settings.ini") << "settings";
        QTest::newRow("presets file") << "presets";
    }

    // The start went on waiting for a writer that never came; now it shows whom it refused.
    void namedPipeInPlaceOfAFile() {
        QFETCH(QString, file);
        F->Main();
        const std::string path =
            file == "settings" ? SettingsFile() : F->Folder().FilePath("Presets/Amazon.txt");
        WriteSettings("[settings]\r\nbrand=1\r\n");
        F->DeleteWindows();
        QFile::remove(QString::fromStdString(path));
        QCOMPARE(mkfifo(path.c_str(), 0600), 0);
        F->Main();

        QCOMPARE(F->Dialogs().Messages().size(), std::size_t(1));
        QCOMPARE(F->Dialogs().Messages()[0].Text,
                 "Cannot open file \"" + path + "\". Not a regular file");
    }

    void titleKeepsTheSettingsInTheirOwnFolder_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << ""
                               << "Shelfshift";
        QTest::newRow("dot dot slash") << "../"
                                       << ".._";
        QTest::newRow("dot dot") << ".."
                                 << "Shelfshift";
    }

    void titleKeepsTheSettingsInTheirOwnFolder() {
        QFETCH(QString, title);
        QFETCH(QString, folder);
        F.reset();
        F = std::make_unique<TGuiFixture>(title.toStdString());
        const std::string expected = F->Folder().ConfigHome() + "/" + folder.toStdString();
        QCOMPARE(F->Main().AppDataFolder(), expected);
        F->Main().close();
        QVERIFY(QFile::exists(QString::fromStdString(expected + "/settings.ini")));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(ConfigFaultsTest)
#include "ConfigFaults_test.moc"
