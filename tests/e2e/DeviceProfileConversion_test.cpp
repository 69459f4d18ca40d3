// The device profiles that ship, against the installed Calibre: every profile named in
// Profiles.txt is one ebook-convert offers, and a book converted for a Kindle and for a Kobo
// reaches the real converter with that device's profile, as Calibre's own log says.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "RealCalibre.h"
#include "core/profiles/DeviceProfiles.h"
#include "gui/mainform/UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

namespace {

// Ten minutes in milliseconds, the wait for a conversion run to bring the panel back to its normal
// state.
constexpr int RunTimeout = 600000;
const QString PresetsDir = QStringLiteral(SHELFSHIFT_PRESETS_DIR);

// An unreadable or missing file gives an empty array, so a lost log empties a failure message but
// does not stop the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names "ebook-convert --help" lists as the choices of --output-profile.
QSet<QString> CalibreOutputProfiles() {
    QProcess help;
    help.start(CalibreBin() + "/ebook-convert", {"in.epub", "out.mobi", "--help"});
    // After two minutes without an end, the empty set makes the check in
    // everyShippedProfileIsOneCalibreOffers fail with its message.
    if (!help.waitForFinished(120000))
        return {};
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    const int option = text.indexOf("--output-profile");
    // The search starts at the option, so the first "Choices are:" after it is taken, not one of
    // an earlier option.
    const int choices = text.indexOf("Choices are:", option);
    if (option < 0 || choices < 0)
        return {};
    // The list runs to the next option; its names are separated by commas and line breaks.
    const int end = text.indexOf(QRegularExpression("\n\\s*--"), choices);
    QSet<QString> names;
    // The 12 is the length of "Choices are:"; for example "Choices are: default, kobo,\n
    // kindle" splits into default, kobo and kindle, and the empty pieces from leading blanks are
    // dropped.
    for (const QString& name :
         text.mid(choices + 12, end - choices - 12).split(QRegularExpression("[,\\s]+")))
        if (!name.isEmpty())
            names.insert(name);
    return names;
}

} // namespace

class DeviceProfileConversionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;
    // Calibre's log of each row, named after the brand, so the Kindle and Kobo rows never write to
    // the same file.
    QTemporaryDir FRecord;
    QTemporaryDir FOut;

    // Chooses an entry by its exact text. setCurrentIndex does not emit activated, the signal a
    // user's choice raises, so it is emitted by hand.
    void Pick(const char* name, const QString& text) {
        auto* list = F->Control<QComboBox>(name);
        const int index = list->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(CalibreBin() + "/ebook-convert"), "Calibre is not installed");
        QVERIFY(FRecord.isValid() && FOut.isValid());
    }

    void everyShippedProfileIsOneCalibreOffers() {
        const QSet<QString> offered = CalibreOutputProfiles();
        // Both names have to be present as a sign that the help text was found and parsed at all.
        QVERIFY2(offered.contains("default") && offered.contains("kobo"),
                 "no profile list in ebook-convert --help");
        const auto table = ReadDeviceProfiles(PresetsDir.toStdString());
        QVERIFY(!table.empty());
        // Entries with no profile are skipped, since they name nothing for Calibre to offer.
        for (const TDeviceProfile& entry : table)
            if (!entry.Profile.empty())
                QVERIFY2(offered.contains(QString::fromStdString(entry.Profile)),
                         qPrintable(QString::fromStdString(entry.Brand + ";" + entry.Device + ";" +
                                                           entry.Profile)));
    }

    void theConverterGetsTheDevicesProfile_data() {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("profile");
        // The expected profile is the one the shipped Profiles.txt gives this device. Here a
        // Paperwhite maps to kindle_oasis.
        QTest::newRow("kindle") << "Amazon"
                                << "Kindle Paperwhite (2021)"
                                << "AZW3"
                                << "kindle_oasis";
        QTest::newRow("kobo") << "Kobo"
                              << "Kobo Touch"
                              << "EPUB"
                              << "kobo";
    }

    // The program folder's converter records what Calibre prints, then passes on its exit code.
    void theConverterGetsTheDevicesProfile() {
        QFETCH(QString, brand);
        QFETCH(QString, device);
        QFETCH(QString, format);
        QFETCH(QString, profile);
        // A new fixture for each row, reset at the end, so the rows share no window or program
        // folder.
        F = std::make_unique<TGuiFixture>();
        TTestProgramFolder& folder = F->Folder();
        for (const QString& name : {QString("All.txt"), brand + ".txt", QString("Profiles.txt")})
            folder.WriteFile("Presets/" + name.toStdString(), ReadAll(PresetsDir + "/" + name));
        const QString log = FRecord.filePath(brand + ".log");
        folder.RemoveFile("Calibre/ebook-convert");
        folder.WriteFile("Calibre/ebook-convert", ("#!/bin/sh\n'" + CalibreBin() +
                                                   "/ebook-convert' \"$@\" >>'" + log + "' 2>&1\n")
                                                      .toUtf8());
        // Owner read, write and execute, so that the program can run the script.
        QVERIFY(
            QFile::setPermissions(QString::fromStdString(folder.FilePath("Calibre/ebook-convert")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        F->Logs();
        F->ShowMain();
        const QString book = QuickStartBooks().value(0);
        QVERIFY(!book.isEmpty());
        F->Drop({book.toStdString()});
        F->Control<QCheckBox>("DontIfSameBtn")->setChecked(false);
        // For example, the Kindle row writes into <FOut>/Amazon.
        const QString out = FOut.filePath(brand);
        F->Control<QLineEdit>("OutEdit")->setText(out);
        Pick("BrandsList", brand);
        Pick("DeviceList", device);
        Pick("FormatList", format);
        QCOMPARE(F->Control<QLabel>("DeviceProfileLabel")->text(), "Profile: " + profile);

        F->Control<QToolButton>("StartBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(F->Main().PanelState() == TPanelState::psNormal, RunTimeout);
        // For example, a book guide.epub in the Kindle row is expected as <out>/guide.azw3.
        const QString output =
            out + "/" + QFileInfo(book).completeBaseName() + "." + format.toLower();
        QVERIFY2(QFile::exists(output), ReadAll(log).right(2000).constData());
        // Calibre names the options that differ from its defaults at the start of its log.
        const QString calibreLog = QString::fromUtf8(ReadAll(log));
        // For the Kobo row the log must hold output_profile: 'kobo'.
        QVERIFY2(calibreLog.contains("output_profile: '" + profile + "'"),
                 qPrintable(calibreLog.left(2000)));
        F.reset();
    }
};

SHELFSHIFT_GUI_TEST_MAIN(DeviceProfileConversionTest)
#include "DeviceProfileConversion_test.moc"
