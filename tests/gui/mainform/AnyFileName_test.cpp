// Every name the file system holds can be added by every way in and is converted byte for byte;
// the logs show its control characters escaped, one entry per line.
#include "ConversionFixture.h"
#include "GuiTestMain.h"
#include "core/util/Paths.h"
#include "core/util/Text.h"

#include <QAction>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using TLines = std::vector<std::string>;

// Names no UTF-8 text can hold, and names that would break a log line.
const TLines kNames = {"line\nbreak.epub",    "tab\tand\rreturn.epub",   "esc \x1B[31mred.epub",
                       "latin1 caf\xE9.epub", "bytes \xFF\xFE\x80.epub", "\xC3\xA9t\xC3\xA9.epub"};

std::string Stem(const std::string& name) {
    return name.substr(0, name.size() - 5);
}

// A file manager's address for a path: every byte that is not plain ASCII percent-encoded.
QUrl FileUrl(const std::string& path) {
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

} // namespace

class AnyFileNameTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConversionFixture> F;
    TLines FSources;

    // A book below the source folder, named byte for byte (the fixture's names pass through
    // UTF-16).
    std::string MakeByBytes(const std::string& relative) {
        const std::string path = F->At(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "book";
        return path;
    }
    TLines Rows() const {
        TLines rows;
        for (int i = 0; i < F->Main().FileCount(); ++i)
            rows.push_back(F->Main().FilePath(i));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void DropUrls(const TLines& paths) {
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << FileUrl(path);
        QVERIFY(F->DropUrls(urls));
        QTRY_COMPARE(F->Main().FileCount(), static_cast<int>(FSources.size()));
    }

private slots:
    void init() {
        F = std::make_unique<TConversionFixture>();
        F->Converter().Install(TFakeConverter::WriteOutput());
        FSources.clear();
        for (const std::string& name : kNames)
            FSources.push_back(MakeByBytes("lib/" + name));
        std::sort(FSources.begin(), FSources.end());
    }
    void cleanup() {
        // The temporary folder cannot remove a name that is not UTF-8.
        std::error_code ec;
        std::filesystem::remove_all(F->SourceFolder(), ec);
        F.reset();
    }

    void everyWayInKeepsTheBytes_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("drop of the files") << "drop files";
        QTest::newRow("drop of their folder") << "drop folder";
        QTest::newRow("Add Files") << "A1";
        QTest::newRow("Add Folder") << "A2";
        QTest::newRow("Add Folder with Sub-Folders") << "A3";
    }

    void everyWayInKeepsTheBytes() {
        QFETCH(QString, way);
        if (way == "drop files")
            DropUrls(FSources);
        else if (way == "drop folder")
            DropUrls({F->At("lib")});
        else if (way == "A1")
            F->AddThroughDialog(FSources);
        else {
            F->Dialogs().QueueFolder(F->At("lib"));
            F->Control<QAction>(way)->trigger();
        }
        QCOMPARE(Rows(), FSources);
        QCOMPARE(F->Log(lkFileAdd), TLines());
    }

    void convertedByteForByteAndLoggedOnOneLineEach() {
        F->Drop(FSources);
        F->SetFormat("MOBI");
        F->SetParallel(1);
        F->ClickStart();
        QVERIFY(QTest::qWaitFor([&] { return !F->Converting(); }, F->ChildTimeout));

        std::vector<std::vector<std::string>> expected;
        for (const std::string& source : FSources)
            expected.push_back({source, F->Out(Stem(std::string(FileNameOf(source))) + ".mobi")});
        std::sort(expected.begin(), expected.end());
        QCOMPARE(F->Converter().Invocations(), expected);
        // The command log: a heading, one line per command, an empty line. It is text: bytes
        // that are not UTF-8 show as replacement characters.
        const TLines commands = F->Log(lkCommand);
        QCOMPARE(commands.size(), FSources.size() + 2);
        for (const auto& arguments : expected) {
            const std::string line = EscapeControls(CommandLogLine(arguments[0], arguments[1]));
            QVERIFY2(std::count(commands.begin(), commands.end(),
                                QString::fromStdString(line).toStdString()) == 1,
                     line.c_str());
        }
    }
};

SHELFSHIFT_GUI_TEST_MAIN(AnyFileNameTest)
#include "AnyFileName_test.moc"
