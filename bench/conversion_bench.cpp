// Runs the same conversion commands through the main window and through xargs -P 2, and prints
// both times and what the program adds.
//
//   conversion_bench quick [N]    N commands of a converter that exits at once (default 1000)
//   conversion_bench calibre [K]  the quick-start books K times over with the real Calibre
//                                 (default 4), to MOBI
//   conversion_bench mixed [K]    one large book first, then the quick-start books K times over
//                                 (default 2), to MOBI
// With the real Calibre the program converts through its warm converter (the build's app/
// folder holds the client and the host script), as it does for a user.
// QT_QPA_PLATFORM=offscreen without a display.
#include "BenchDialogs.h"
#include "core/branding/Branding.h"
#include "core/branding/globals.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/Application.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct TSetup {
    std::string Converter;
    std::vector<std::string> Sources;
    std::string Format;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU time of this process itself (not its children), in seconds.
double OwnCpuSeconds() {
    return CpuSeconds(RUSAGE_SELF);
}

// CPU time of the children that have ended and been waited for: the converters xargs ran.
double ChildrenCpuSeconds() {
    return CpuSeconds(RUSAGE_CHILDREN);
}

// CPU time of the warm host and of the conversions it forked and reaped, read from /proc: what
// the converters cost on the warm path, which this process's own usage does not see. 0 while no
// host runs.
double WarmConvertersCpuSeconds() {
    namespace fs = std::filesystem;
    const std::string self = std::to_string(getpid());
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream cmdline(entry.path() / "cmdline");
        const std::string arguments((std::istreambuf_iterator<char>(cmdline)), {});
        if (arguments.find("warm_host.py") == std::string::npos)
            continue;
        std::ifstream statFile(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(statFile)), {});
        // After the name: state, ppid, then utime, stime, cutime, cstime as fields 12 to 15.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
        if (values.size() < 15 || values[1] != self)
            continue;
        double ticks = 0;
        for (int field = 11; field <= 14; ++field)
            ticks += std::stod(values[static_cast<std::size_t>(field)]);
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return 0;
}

constexpr int Rounds = 3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// The same commands, two at a time, by xargs: a list of source and output pairs. prefix runs
// xargs, and so its children, in another scheduling class.
double XargsSeconds(const TSetup& setup, const std::string& outFolder, const std::string& prefix) {
    const std::string list = outFolder + "/commands";
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& source : setup.Sources) {
            const std::string name =
                QFileInfo(QString::fromStdString(source)).completeBaseName().toStdString();
            out << source << '\0' << outFolder + "/" + name + "." + setup.Format << '\0';
        }
    }
    const std::string command = prefix + "xargs -0 -n 2 -P 2 " + Quoted(setup.Converter) + " < " +
                                Quoted(list) + " >/dev/null 2>&1";
    return Seconds([&] { std::system(command.c_str()); });
}

// Calls back when a widget is hidden.
class TOnHide : public QObject {
public:
    TOnHide(QWidget* widget, std::function<void()> hidden)
        : FWidget(widget), FHidden(std::move(hidden)) {
        FWidget->installEventFilter(this);
    }
    ~TOnHide() override { FWidget->removeEventFilter(this); }
    TOnHide(const TOnHide&) = delete;
    TOnHide& operator=(const TOnHide&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWidget && event->type() == QEvent::Hide)
            FHidden();
        return false;
    }

private:
    QWidget* FWidget;
    std::function<void()> FHidden;
};

double WindowSeconds(TMainForm& main, const TSetup& setup, const std::string& outFolder) {
    main.findChild<QLineEdit*>("OutEdit")->setText(QString::fromStdString(outFolder));
    auto* formats = main.findChild<QComboBox*>("FormatList");
    formats->setCurrentIndex(formats->findText(QString::fromStdString(setup.Format).toUpper()));
    main.findChild<QComboBox*>("ProcessList")->setCurrentIndex(1);
    auto* panel = main.findChild<QWidget*>("ConvertPnl");
    return Seconds([&] {
        main.findChild<QToolButton*>("StartBtn")->click();
        // Sleeps in the event loop, as the program does, until the run has closed and hidden its
        // panel; polling instead would add the benchmark's own wake-ups to the program's CPU.
        QEventLoop loop;
        TOnHide ended(panel, [&] { loop.quit(); });
        if (main.PanelState() == TPanelState::psConverting)
            loop.exec();
    });
}

TSetup QuickSetup(const QTemporaryDir& scratch, int count) {
    TSetup setup{"/bin/true", {}, "mobi"};
    QDir().mkpath(scratch.filePath("books"));
    for (int i = 0; i < count; ++i) {
        const QString path = scratch.filePath(QString("books/book%1.epub").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        setup.Sources.push_back(path.toStdString());
    }
    return setup;
}

// A book about a hundred times the size of a quick-start book, made by Calibre from plain text.
std::string LargeBook(const QTemporaryDir& scratch) {
    const QString text = scratch.filePath("large.txt");
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    for (int chapter = 1; chapter <= 400; ++chapter) {
        file.write(QString("Chapter %1\n\n").arg(chapter).toUtf8());
        for (int paragraph = 0; paragraph < 40; ++paragraph)
            file.write("The quick brown fox jumps over the lazy dog, and the dog, who has seen it "
                       "all before, goes back to sleep under the old apple tree.\n\n");
    }
    file.close();
    const std::string book = scratch.filePath("books/0-large.epub").toStdString();
    std::system(("/usr/bin/ebook-convert " + Quoted(text.toStdString()) + " " + Quoted(book) +
                 " >/dev/null 2>&1")
                    .c_str());
    return book;
}

TSetup CalibreSetup(const QTemporaryDir& scratch, int times, bool largeFirst) {
    TSetup setup{"/usr/bin/ebook-convert", {}, "mobi"};
    const QDir quickStart("/usr/share/calibre/quick_start");
    QDir().mkpath(scratch.filePath("books"));
    if (largeFirst)
        setup.Sources.push_back(LargeBook(scratch));
    for (int copy = 0; copy < times; ++copy)
        for (const QString& name : quickStart.entryList({"*.epub"}, QDir::Files, QDir::Name)) {
            const QString target = scratch.filePath(QString("books/%1-%2").arg(copy).arg(name));
            QFile::copy(quickStart.filePath(name), target);
            setup.Sources.push_back(target.toStdString());
        }
    return setup;
}

// A program folder whose converter is the one measured; with the real Calibre, also the warm
// converter of the build.
void MakeProgramFolder(const QTemporaryDir& scratch, const TSetup& setup) {
    QDir().mkpath(scratch.filePath("app/Calibre"));
    QFile::link(QString::fromStdString(setup.Converter),
                scratch.filePath("app/Calibre/ebook-convert"));
    if (setup.Converter == "/usr/bin/ebook-convert") {
        const QString built = QCoreApplication::applicationDirPath() + "/../app/";
        QFile::link("/usr/bin/calibre-debug", scratch.filePath("app/Calibre/calibre-debug"));
        for (const char* name : {"shelfshift-warm-client", "warm_host.py"})
            QFile::copy(built + name, scratch.filePath("app/") + name);
    }
    QFile::link("/bin/true", scratch.filePath("app/Calibre/ebook-viewer"));
    QDir().mkpath(scratch.filePath("app/Presets"));
    QFile all(scratch.filePath("app/Presets/All.txt"));
    all.open(QIODevice::WriteOnly);
    all.write("MOBI,EPUB");
    SetProgramFolder(scratch.filePath("app").toStdString());
}

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "quick";
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath("config").toUtf8());
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    const TSetup setup = mode == "calibre" ? CalibreSetup(scratch, count ? count : 4, false)
                         : mode == "mixed" ? CalibreSetup(scratch, count ? count : 2, true)
                                           : QuickSetup(scratch, count ? count : 1000);
    MakeProgramFolder(scratch, setup);

    TBenchDialogs dialogs;
    const TDialogsOverride useDialogs(dialogs);
    TMainForm main(TBranding{"Shelfshift", {}});
    main.show();
    std::vector<std::string> sources = setup.Sources;
    main.DragDropDrop(sources);

    QDir().mkpath(scratch.filePath("out-xargs"));
    const std::string xargsOut = scratch.filePath("out-xargs").toStdString();
    const std::string windowOut = scratch.filePath("out-window").toStdString();
    const double n = static_cast<double>(setup.Sources.size());
    std::printf("commands: %zu (%s, two at a time), %d rounds, each in turn\n",
                setup.Sources.size(), setup.Converter.c_str(), Rounds);
    std::vector<double> ratios, idleRatios, added, cpuPerCommand, cpuShare;
    // The children of the program that end during a run: with the warm converter its clients
    // (the host and the conversions it forks live on), otherwise the converters themselves.
    std::vector<double> clientCpuPerCommand, withClientsShare, warmShare;
    for (int round = 1; round <= Rounds; ++round) {
        const double childrenBefore = ChildrenCpuSeconds();
        const double xargs = XargsSeconds(setup, xargsOut, "");
        const double convertersCpu = ChildrenCpuSeconds() - childrenBefore;
        // The program runs its converters in the idle class: the like-for-like reference.
        const double xargsIdle = XargsSeconds(setup, xargsOut, "chrt --idle 0 ");
        const double cpuBefore = OwnCpuSeconds();
        const double endedBefore = ChildrenCpuSeconds();
        const double warmBefore = WarmConvertersCpuSeconds();
        const double ours = WindowSeconds(main, setup, windowOut);
        const double warmCpu = WarmConvertersCpuSeconds() - warmBefore;
        const double ownCpu = OwnCpuSeconds() - cpuBefore;
        const double endedCpu = ChildrenCpuSeconds() - endedBefore;
        cpuPerCommand.push_back(ownCpu * 1000.0 / n);
        cpuShare.push_back(ownCpu / convertersCpu * 100.0);
        clientCpuPerCommand.push_back(endedCpu * 1000.0 / n);
        withClientsShare.push_back((ownCpu + endedCpu) / convertersCpu * 100.0);
        if (warmCpu > 0)
            warmShare.push_back(ownCpu / warmCpu * 100.0);
        ratios.push_back(ours / xargs);
        idleRatios.push_back(ours / xargsIdle);
        added.push_back((ours - xargs - 0.5) * 1000.0 / n);
        std::printf("round %d: main window %.3f s, xargs -P 2 %.3f s, in the idle class %.3f s\n",
                    round, ours, xargs, xargsIdle);
    }
    std::printf("median ratio:           %.3f (against the idle class: %.3f)\n", Median(ratios),
                Median(idleRatios));
    std::printf("median added a command: %.3f ms beyond the 500 ms closing tick\n", Median(added));
    std::printf("median own CPU a command: %.3f ms\n", Median(cpuPerCommand));
    std::printf("median own CPU against the converters' CPU: %.2f %%\n", Median(cpuShare));
    // Only where the warm converter ran: otherwise the ended children are the converters.
    if (!warmShare.empty()) {
        std::printf("median CPU of the warm clients a command: %.3f ms\n",
                    Median(clientCpuPerCommand));
        std::printf("median own and the clients' CPU against the converters' CPU: %.2f %%\n",
                    Median(withClientsShare));
        std::printf("median own CPU against the warm conversions' CPU: %.2f %%\n",
                    Median(warmShare));
    }
    return 0;
}
