// The desktop entry in the program folder: what a desktop makes of it, and that the program
// names it at start-up.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "app/Startup.h"
#include "core/sources/SourceRules.h"
#include "gui/platform/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

// The built program folder, where the build puts the entry beside the executable.
QString AppDir() {
    return qEnvironmentVariable("SHELFSHIFT_TEST_APP_DIR");
}

QString EntryPath() {
    return AppDir() + "/" + DesktopEntryName + ".desktop";
}

// The keys of the [Desktop Entry] group; empty when the file cannot be read.
std::map<QString, QString> ReadEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::map<QString, QString> keys;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            group = line;
        else if (group == "[Desktop Entry]" && line.contains('=') && !line.startsWith('#'))
            keys[line.section('=', 0, 0).trimmed()] = line.section('=', 1).trimmed();
    }
    return keys;
}

QStringList MimeTypesOf(const std::map<QString, QString>& entry) {
    const auto found = entry.find("MimeType");
    return found == entry.end() ? QStringList() : found->second.split(';', Qt::SkipEmptyParts);
}

} // namespace

class DesktopEntryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!AppDir().isEmpty(), "SHELFSHIFT_TEST_APP_DIR is not set"); }

    // Started from the menu, the entry runs the program of the folder with the chosen files.
    void launchesTheProgramWithItsIcon() {
        const std::map<QString, QString> entry = ReadEntry(EntryPath());
        QVERIFY2(!entry.empty(), qPrintable(EntryPath()));
        QCOMPARE(entry.at("Type"), QString("Application"));
        QCOMPARE(entry.at("Name"), QString("Shelfshift"));
        QCOMPARE(entry.at("Icon"), QString(DesktopEntryName));
        const QStringList exec = entry.at("Exec").split(' ');
        QCOMPARE(exec.size(), 2);
        QVERIFY(QFileInfo(AppDir() + "/" + exec[0]).isExecutable());
        QCOMPARE(exec[1], QString("%F"));
    }

    void passesTheDesktopValidator() {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate not found (desktop-file-utils)");
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(validator, {EntryPath()});
        QVERIFY(run.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        // Hints and warnings too: the validator prints nothing for a clean entry.
        QVERIFY2(run.exitCode() == 0 && output.isEmpty(), qPrintable(output));
    }

    // "Open with" offers the program for exactly the files it takes in: the type a desktop
    // gives each supported extension is listed, and every listed type has a supported one.
    void mimeTypesAreThoseOfTheSupportedExtensions() {
        const QStringList listed = MimeTypesOf(ReadEntry(EntryPath()));
        QVERIFY(!listed.isEmpty());
        const QMimeDatabase mime;
        // Extensions whose type means something else first: Ruby programs end in .rb too.
        const QStringList unclaimed{"application/x-ruby"};
        QStringList supported;
        for (std::string_view extension : SupportedExtensions) {
            const QString suffix = QString::fromLatin1(extension.substr(1));
            supported << suffix;
            const QMimeType type =
                mime.mimeTypeForFile("book." + suffix, QMimeDatabase::MatchExtension);
            if (type.isDefault() || unclaimed.contains(type.name()))
                continue;
            QVERIFY2(listed.contains(type.name()),
                     qPrintable(type.name() + " of ." + suffix + " is not listed"));
        }
        for (const QString& name : listed) {
            const QMimeType type = mime.mimeTypeForName(name);
            QVERIFY2(type.isValid(), qPrintable(name + " is unknown to the desktop"));
            QVERIFY2(!unclaimed.contains(name), qPrintable(name + " is not an e-book"));
            const QStringList suffixes = type.suffixes();
            QVERIFY2(std::any_of(suffixes.begin(), suffixes.end(),
                                 [&](const QString& s) { return supported.contains(s); }),
                     qPrintable(name + " has no supported extension"));
        }
    }

    // The window and the taskbar progress name the entry that the desktop knows.
    void startupNamesTheEntry() {
        TGuiFixture F;
        QGuiApplication::setDesktopFileName({});
        // Closes the main window once it shows, whatever loops ran before.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == "MainForm" && window->isVisible())
                    window->close();
        });
        closer.start(20);
        QCOMPARE(RunStartup(F.Dialogs()), 0);
        QCOMPARE(QGuiApplication::desktopFileName(), QString(DesktopEntryName));
        QVERIFY(
            QFileInfo::exists(AppDir() + "/" + QGuiApplication::desktopFileName() + ".desktop"));
    }
};

SHELFSHIFT_GUI_TEST_MAIN(DesktopEntryTest)
#include "DesktopEntry_test.moc"
