// The chosen device's Calibre output profile: shown beside the device, given to the converter
// (and so written in the command log), and left out when the setting is off.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "core/diagnostics/LogKind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <memory>

namespace {

using TLines = std::vector<std::string>;
using TArguments = std::vector<std::vector<std::string>>;

constexpr int ChildTimeout = TConversionFixture::ChildTimeout;

} // namespace

class DeviceProfileTest : public QObject {
    Q_OBJECT

private:
    // Built anew in init and destroyed in cleanup, so the windows, settings and converter of one
    // test never reach the next.
    std::unique_ptr<TConversionFixture> F;

    // As when the user picks an entry.
    void Pick(const char* name, const QString& text) {
        auto* list = F->Control<QComboBox>(name);
        const int index = list->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    QString ProfileLabel() { return F->Control<QLabel>("DeviceProfileLabel")->text(); }

private slots:
    void init() {
        F = std::make_unique<TConversionFixture>();
        // Each brand file lists devices as device;formats. Profiles.txt maps brand;device to a
        // profile; iPhone's profile field is left empty, and the # line is a header.
        F->Folder().WriteFile("Presets/Amazon.txt",
                              "Kindle (2007);MOBI,PDF\nKindle Paperwhite (2021);MOBI,PDF\n");
        F->Folder().WriteFile("Presets/Apple.txt", "iPhone;EPUB,PDF\n");
        F->Folder().WriteFile("Presets/Kobo.txt", "Kobo Touch;EPUB,PDF\n");
        F->Folder().WriteFile("Presets/Profiles.txt",
                              "# brand;device;profile\n"
                              "Amazon;Kindle (2007);kindle\n"
                              "Amazon;Kindle Paperwhite (2021);kindle_oasis\n"
                              "Apple;iPhone;\n"
                              "Kobo;Kobo Touch;kobo\n");
    }
    void cleanup() { F.reset(); }

    // An empty profile column means no profile option is passed. The label then reads "Profile:
    // default", whether the profile field is blank, the device (All Formats) has no line in
    // Profiles.txt, or the setting is off.
    void theCommandCarriesTheDevicesProfile_data() {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("useProfile");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("profile");
        QTest::newRow("kindle") << "Amazon"
                                << "Kindle Paperwhite (2021)" << true << "Profile: kindle_oasis"
                                << "kindle_oasis";
        QTest::newRow("first device of the brand") << "Amazon"
                                                   << "Kindle (2007)" << true << "Profile: kindle"
                                                   << "kindle";
        QTest::newRow("kobo") << "Kobo"
                              << "Kobo Touch" << true << "Profile: kobo"
                              << "kobo";
        QTest::newRow("no fitting profile") << "Apple"
                                            << "iPhone" << true << "Profile: default"
                                            << "";
        QTest::newRow("all formats") << "All"
                                     << "All Formats" << true << "Profile: default"
                                     << "";
        QTest::newRow("setting off") << "Amazon"
                                     << "Kindle Paperwhite (2021)" << false << "Profile: default"
                                     << "";
    }
    void theCommandCarriesTheDevicesProfile() {
        QFETCH(QString, brand);
        QFETCH(QString, device);
        QFETCH(bool, useProfile);
        QFETCH(QString, label);
        QFETCH(QString, profile);
        const std::string book = F->Make("lib/book.epub");
        F->Drop({book});
        // Set before the picks, so the label checked below already reflects both the setting and
        // the device.
        F->Control<QCheckBox>("DeviceProfileBtn")->setChecked(useProfile);
        Pick("BrandsList", brand);
        Pick("DeviceList", device);
        QCOMPARE(ProfileLabel(), label);
        // PDF is listed for every device in the brand files written by init, so the same format
        // works for each row that uses them.
        F->SetFormat("PDF");
        QVERIFY(F->RunToTheEnd());

        std::vector<std::string> arguments{book, F->Out("book.pdf")};
        std::string logLine = CommandLogLine(book, F->Out("book.pdf"));
        // A profile adds the pair --output-profile and its name after the input and output paths.
        // The command log quotes each of these words separately, as it does the paths.
        if (!profile.isEmpty()) {
            arguments.insert(arguments.end(), {"--output-profile", profile.toStdString()});
            logLine += " \"--output-profile\" \"" + profile.toStdString() + "\"";
        }
        QCOMPARE(F->Converter().Invocations(), TArguments{arguments});
        QCOMPARE(F->Log(lkCommand), (TLines{"Process 1 commands:", logLine, ""}));
    }

    // The label follows every change: another device, the setting, a restored choice.
    void theLabelFollowsTheChoices() {
        Pick("BrandsList", "Amazon");
        // Picking a brand alone selects its first device, Kindle (2007), so its profile, kindle,
        // is shown.
        QCOMPARE(ProfileLabel(), QString("Profile: kindle"));
        Pick("DeviceList", "Kindle Paperwhite (2021)");
        QCOMPARE(ProfileLabel(), QString("Profile: kindle_oasis"));
        // setChecked emits toggled, and the label already follows that; no extra signal is needed,
        // unlike with the lists.
        F->Control<QCheckBox>("DeviceProfileBtn")->setChecked(false);
        QCOMPARE(ProfileLabel(), QString("Profile: default"));
        F->Control<QCheckBox>("DeviceProfileBtn")->setChecked(true);
        QCOMPARE(ProfileLabel(), QString("Profile: kindle_oasis"));
        Pick("BrandsList", "Kobo");
        QCOMPARE(ProfileLabel(), QString("Profile: kobo"));
    }

    // The setting is on at the first start and survives a restart, as do brand and device.
    void theSettingSurvivesARestart() {
        // A fresh settings folder starts with the setting on.
        QVERIFY(F->Control<QCheckBox>("DeviceProfileBtn")->isChecked());
        Pick("BrandsList", "Amazon");
        Pick("DeviceList", "Kindle Paperwhite (2021)");
        F->Control<QCheckBox>("DeviceProfileBtn")->setChecked(false);
        // Closing stores the choices. After DeleteWindows, the Main call builds a new window from
        // what was stored.
        F->Main().close();
        F->DeleteWindows();
        F->Main();
        QVERIFY(!F->Control<QCheckBox>("DeviceProfileBtn")->isChecked());
        QCOMPARE(ProfileLabel(), QString("Profile: default"));
        F->Control<QCheckBox>("DeviceProfileBtn")->setChecked(true);
        // kindle_oasis reappears only if brand and device survived the restart along with the
        // setting.
        QCOMPARE(ProfileLabel(), QString("Profile: kindle_oasis"));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(DeviceProfileTest)
#include "DeviceProfile_test.moc"
