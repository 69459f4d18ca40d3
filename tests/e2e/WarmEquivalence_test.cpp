// The quick-start books converted to every output format the presets offer, once by plain
// ebook-convert and once through the warm converter with the real Calibre: the outputs agree.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "RealCalibre.h"
#include "WarmConverter.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <memory>

namespace {

// Every output format of the presets.
const QStringList Formats = {"AZW3", "DOCX", "EPUB", "FB2", "HTMLZ", "LIT", "LRF", "MOBI", "PDB",
                             "PDF",  "PMLZ", "RB",   "RTF", "SNB",   "TCR", "TXT", "TXTZ", "ZIP"};
constexpr int RunTimeout = 2400000;
// Outputs carry time stamps and generated identifiers, which may differ in length.
constexpr double SizeTolerance = 0.03;

// The exceptions Calibre reported, as the last line of each traceback reads.
QSet<QString> Exceptions(const std::vector<std::string>& errorLog) {
    static const QRegularExpression exception("^[A-Za-z_.]+(Error|Exception): ");
    QSet<QString> found;
    for (const std::string& line : errorLog)
        if (const QString text = QString::fromStdString(line); exception.match(text).hasMatch())
            found.insert(text);
    return found;
}

} // namespace

class WarmEquivalenceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FOut;
    // Calibre's exceptions of each way and format.
    std::map<std::pair<bool, QString>, QSet<QString>> FExceptions;

    // A window over the real Calibre, warm or not, with the quick-start books and a broken one.
    std::unique_ptr<TGuiFixture> Window(bool warm) {
        auto f = std::make_unique<TGuiFixture>();
        TTestProgramFolder& folder = f->Folder();
        for (const char* tool : {"ebook-convert", "ebook-meta", "ebook-viewer", "calibre-debug"}) {
            const std::string relative = std::string("Calibre/") + tool;
            folder.RemoveFile(relative);
            if (!QFile::link(CalibreBin() + "/" + tool,
                             QString::fromStdString(folder.FilePath(relative))))
                return nullptr;
        }
        InstallWarmConverter(folder);
        folder.WriteFile(std::string("config/") + TGuiFixture::Title + "/settings.ini",
                         warm ? "[settings]\nwarm=1\n" : "[settings]\nwarm=0\n");
        folder.WriteFile("Presets/All.txt", Formats.join(',').toUtf8());
        f->Logs();
        f->ShowMain();
        std::vector<std::string> names;
        for (const QString& book : QuickStartBooks())
            names.push_back(book.toStdString());
        names.push_back(f->Make("broken.epub", "not a zip archive"));
        f->Drop(names);
        f->Control<QComboBox>("ProcessList")->setCurrentIndex(1);
        f->Control<QCheckBox>("DontIfSameBtn")->setChecked(false);
        return f;
    }

    static void Convert(TGuiFixture& f, const QString& format, const QString& folder) {
        f.Control<QLineEdit>("OutEdit")->setText(folder);
        auto* formats = f.Control<QComboBox>("FormatList");
        formats->setCurrentIndex(formats->findText(format));
        QCOMPARE(formats->currentText(), format);
        f.Control<QToolButton>("StartBtn")->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.Main().PanelState() == TPanelState::psNormal, RunTimeout);
    }

    // Every format by one way; the broken book fails with Calibre's own words every time.
    void ConvertAll(bool warm) {
        std::unique_ptr<TGuiFixture> f = Window(warm);
        QVERIFY(f);
        for (const QString& format : Formats) {
            Convert(*f, format, FOut.filePath(QString(warm ? "warm/" : "plain/") + format));
            const auto errors = f->Logs().Lines(lkError);
            const QSet<QString> exceptions = Exceptions(errors);
            FExceptions[std::pair(warm, format)] = exceptions;
            QVERIFY2(exceptions.contains("ValueError: Not a ZIP file"), qPrintable(format));
        }
        const auto log = f->Logs().Lines(lkProgram);
        const bool warmUnused = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("The warm converter is not used") != std::string::npos;
        });
        QVERIFY(!warmUnused);
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(CalibreBin() + "/calibre-debug"), "Calibre is not installed");
    }

    void plainWay() { ConvertAll(false); }
    void warmWay() { ConvertAll(true); }

    void outputsAgree_data() {
        QTest::addColumn<QString>("format");
        for (const QString& format : Formats)
            QTest::newRow(format.toLatin1()) << format;
    }
    // Both ways fail alike where Calibre itself fails (Debian's Calibre cannot write ZIP: a
    // module its HTML output needs is not packaged), and write the same books otherwise.
    void outputsAgree() {
        QFETCH(QString, format);
        const QSet<QString> warmExceptions = FExceptions[std::pair(true, format)];
        QCOMPARE(warmExceptions, FExceptions[std::pair(false, format)]);
        for (const QString& book : QuickStartBooks()) {
            const QString name = QFileInfo(book).completeBaseName() + "." + format.toLower();
            const QFileInfo plain(FOut.filePath("plain/" + format + "/" + name));
            const QFileInfo warm(FOut.filePath("warm/" + format + "/" + name));
            QCOMPARE(warm.exists(), plain.exists());
            if (!plain.exists())
                continue;
            const double ratio = static_cast<double>(warm.size()) / plain.size();
            QVERIFY2(std::abs(ratio - 1.0) <= SizeTolerance,
                     qPrintable(QString("%1: %2 against %3 bytes")
                                    .arg(name)
                                    .arg(warm.size())
                                    .arg(plain.size())));
            QCOMPARE(MetaTitle(warm.filePath()), MetaTitle(plain.filePath()));
        }
    }
};

SHELFSHIFT_GUI_TEST_MAIN(WarmEquivalenceTest)
#include "WarmEquivalence_test.moc"
