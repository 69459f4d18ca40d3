/*
 * Supports the GUI conversion tests with a scripted converter and a driver for the main window.
 * TFakeConverter writes an executable shell script where the program looks for Calibre's
 * ebook-convert. Every run first records its arguments in a record folder, then runs a body built
 * from WriteOutput, WaitForRelease or StartHelperAndWait. The tests read runs back through file
 * names of the form prefix.pid, release blocked runs with ReleaseAll, and leave the destructor to
 * kill what is still running. TConversionFixture prepares the program folder, shows the main
 * window, and sets or reads its controls by object name; the free helpers print string vectors in
 * QTest failures and check processes through /proc.
 */
#include "ConversionFixture.h"

#include "core/engine/ConversionWorker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <csignal>
#include <regex>
#include <stdexcept>

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// A file that cannot be opened reads as empty, so a vanished /proc entry counts as neither alive
// nor ours.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether pid still names a process whose command line holds needle, and not some later
// process that got the same number.
bool Ours(pid_t pid, const std::string& needle) {
    // /proc cmdline holds the arguments separated by NUL bytes; the needle may match anywhere in
    // them, such as the converter path or "sleep".
    const QByteArray cmdline = ReadAll(QString("/proc/%1/cmdline").arg(pid));
    return cmdline.contains(QByteArray::fromStdString(needle));
}

// "[stamp] text" gives "text"; an empty line stays empty.
std::string WithoutStamp(const std::string& line) {
    // For example "[x] done" gives "done"; a line without a leading bracket, or without "] ",
    // comes back unchanged.
    if (line.empty() || line.front() != '[')
        return line;
    const std::size_t end = line.find("] ");
    return end == std::string::npos ? line : line.substr(end + 2);
}

// The text in double quotes, with the characters that would break a line of output escaped.
std::string Quoted(const std::string& text) {
    // For example the text say "hi" comes out as "say \"hi\"", and a newline becomes the two
    // characters \n.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\n')
            quoted += "\\n";
        else if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Items are joined with ", " inside braces; an empty vector gives "{}".
std::string Listed(const std::vector<std::string>& items) {
    std::string text = "{";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + items[i];
    return text + "}";
}

} // namespace

std::string FinalPathOf(const std::string& workPath) {
    // The regex is compiled once; only the first work segment is replaced, e.g.
    // /out/.shelfshift-work/run-a1/3/book.mobi becomes /out/book.mobi.
    static const std::regex conversionFolder("/\\.shelfshift-work/run-[^/]+/[0-9]+/");
    return std::regex_replace(workPath, conversionFolder, "/",
                              std::regex_constants::format_first_only);
}

// QTest deletes the returned string with delete[], which is why the text is copied with qstrdup.
template <> char* QTest::toString(const std::vector<std::string>& lines) {
    std::vector<std::string> quoted;
    for (const std::string& line : lines)
        quoted.push_back(Quoted(line));
    return qstrdup(Listed(quoted).c_str());
}

// Nested lists print as {{"a", "b"}, {}}.
template <> char* QTest::toString(const std::vector<std::vector<std::string>>& lists) {
    std::vector<std::string> listed;
    for (const std::vector<std::string>& list : lists) {
        std::vector<std::string> quoted;
        for (const std::string& item : list)
            quoted.push_back(Quoted(item));
        listed.push_back(Listed(quoted));
    }
    return qstrdup(Listed(listed).c_str());
}

// A stat line reads "pid (name) state ..."; the last ')' is used because the name may hold
// parentheses. The state two characters later counts as dead when it is Z or X, and a missing file
// counts as dead.
bool Alive(pid_t pid) {
    const QByteArray stat = ReadAll(QString("/proc/%1/stat").arg(pid));
    const qsizetype name = stat.lastIndexOf(')');
    return name >= 0 && name + 2 < stat.size() && stat[name + 2] != 'Z' && stat[name + 2] != 'X';
}

// True for an empty vector.
bool NoneAlive(const std::vector<pid_t>& pids) {
    return std::none_of(pids.begin(), pids.end(), Alive);
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& start) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.starts_with(start); });
    return found;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Neither path is escaped: a quote in source or output is copied as it is.
std::string CommandLogLine(const std::string& source, const std::string& output) {
    return "    \"" + source + "\" \"" + output + "\"";
}

// The record path is placed in single quotes in the script, so a quote in it would break the shell
// line; the constructor throws instead.
TFakeConverter::TFakeConverter(const TTestProgramFolder& folder)
    : FConverter(folder.FilePath("Calibre/ebook-convert")) {
    if (!FRecord.isValid() || FRecord.path().contains('\''))
        throw std::runtime_error("cannot create a record folder for the fake converter");
    Install(WriteOutput());
}

// A pid is only killed while alive and while its command line still holds the converter path or
// "sleep", so a number reused by another process is left alone.
TFakeConverter::~TFakeConverter() {
    for (pid_t pid : Scripts())
        if (Alive(pid) && Ours(pid, FConverter))
            ::kill(pid, SIGKILL);
    for (pid_t pid : Helpers())
        if (Alive(pid) && Ours(pid, "sleep"))
            ::kill(pid, SIGKILL);
}

// $$ is the script's pid. The arguments are written NUL-terminated to a dot name and then renamed,
// so an argv.pid file is complete as soon as it exists; the dot name never matches PidsOf.
void TFakeConverter::Install(const std::string& body) {
    // The second line names the entry point of Calibre's own ebook-convert, as a warm converter
    // standing in for this one requires.
    const std::string script = "#!/bin/sh\n"
                               "# stand-in for calibre.ebooks.conversion.cli\n"
                               "REC='" +
                               FRecord.path().toStdString() +
                               "'\n"
                               "printf '%s\\0' \"$@\" > \"$REC/.argv.$$\"\n"
                               "mv \"$REC/.argv.$$\" \"$REC/argv.$$\"\n" +
                               body;
    QFile file(ToQString(FConverter));
    // A short write throws, so a test never runs a truncated script.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::fromStdString(script)) != static_cast<qint64>(script.size()))
        throw std::runtime_error("cannot write " + FConverter);
    file.close();
    // Owner-only read, write and execute.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// While a run is blocked its waiting.pid file exists, so Waiting() lists exactly the blocked runs;
// it polls every 0.02 s for the go file.
std::string TFakeConverter::WaitForRelease() {
    return ": > \"$REC/waiting.$$\"\n"
           "while [ ! -e \"$REC/go\" ]; do sleep 0.02; done\n"
           "rm -f \"$REC/waiting.$$\"\n";
}

// The helper's sh execs sleep, so the pid on record is that of the sleep, which the destructor
// checks for. The final wait keeps the script alive until its background job ends.
std::string TFakeConverter::StartHelperAndWait(bool escape) {
    // The helper puts itself on record, so that a helper on record has left the group already.
    const std::string helper = "sh -c ': > \"$1/helper.$$\"; exec sleep 300' helper \"$REC\" &\n";
    return (escape ? "setsid " : "") + helper + "wait\n";
}

// The output file named by the second argument gets the source path from the first argument as its
// content.
std::string TFakeConverter::WriteOutput() {
    return "printf '%s' \"$1\" > \"$2\"\n";
}

// A name prefix.1234 gives 1234, skipping the prefix and the dot; the result is sorted ascending.
std::vector<pid_t> TFakeConverter::PidsOf(const QString& prefix) const {
    std::vector<pid_t> pids;
    for (const QString& name : QDir(FRecord.path()).entryList({prefix + ".*"}, QDir::Files))
        pids.push_back(name.mid(prefix.size() + 1).toInt());
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::vector<pid_t> TFakeConverter::Scripts() const {
    return PidsOf("argv");
}

std::vector<pid_t> TFakeConverter::Helpers() const {
    return PidsOf("helper");
}

std::vector<pid_t> TFakeConverter::Waiting() const {
    return PidsOf("waiting");
}

// at(0) throws for a run recorded with no arguments.
std::map<std::string, int> TFakeConverter::ConversionsBySource() const {
    std::map<std::string, int> count;
    for (const auto& arguments : Invocations())
        ++count[arguments.at(0)];
    return count;
}

// Arguments are split at each NUL, and bytes after the last NUL are dropped. The output path is
// mapped through FinalPathOf and the list sorted, so comparisons depend neither on the work folder
// nor on start order.
std::vector<std::vector<std::string>> TFakeConverter::Invocations() const {
    std::vector<std::vector<std::string>> invocations;
    for (pid_t pid : Scripts()) {
        const QByteArray bytes = ReadAll(FRecord.filePath(QString("argv.%1").arg(pid)));
        std::vector<std::string> arguments;
        std::size_t start = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(bytes.size()); ++i)
            if (bytes[static_cast<qsizetype>(i)] == '\0') {
                arguments.emplace_back(bytes.constData() + start, i - start);
                start = i + 1;
            }
        if (arguments.size() > 1)
            arguments[1] = FinalPathOf(arguments[1]);
        invocations.push_back(std::move(arguments));
    }
    std::sort(invocations.begin(), invocations.end());
    return invocations;
}

// Opening for writing creates the empty go file. It stays, so any run that starts waiting later
// passes at once.
void TFakeConverter::ReleaseAll() {
    QFile go(FRecord.filePath("go"));
    if (!go.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot let the waiting converters go on");
}

TConversionFixture::TConversionFixture(const QByteArray& settingsIni) : FConverter(Folder()) {
    Folder().WriteFile("Presets/All.txt", "EPUB,MOBI,PDF,TXT,TXTZ\n");
    if (!settingsIni.isEmpty())
        Folder().WriteFile(std::string("config/") + Title + "/settings.ini", settingsIni);
    Logs();
    ShowMain();
    // The output folder starts at "out" under the fixture's folder.
    SetOutputFolder(At("out"));
}

// The windows go before the converter, which then ends what the scripts left running.
TConversionFixture::~TConversionFixture() {
    DeleteWindows();
}

void TConversionFixture::SetChecked(int row, bool checked) {
    QAbstractItemModel* model = Control<QTreeView>("FileList")->model();
    // The check state goes through the model, as a click on the first column's box would set it.
    model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TConversionFixture::SetFormat(const QString& format) {
    auto* list = Control<QComboBox>("FormatList");
    // An unknown format gives index -1, which clears the selection.
    list->setCurrentIndex(list->findText(format));
}

void TConversionFixture::SetParallel(int count) {
    // A count of 1 selects index 0.
    Control<QComboBox>("ProcessList")->setCurrentIndex(count - 1);
}

void TConversionFixture::SetParentFolder(bool on) {
    Control<QCheckBox>("CreateFolderBtn")->setChecked(on);
}

void TConversionFixture::SetSkipSameFormat(bool on) {
    Control<QCheckBox>("DontIfSameBtn")->setChecked(on);
}

void TConversionFixture::SetSkipExisting(bool on) {
    Control<QCheckBox>("SkipExistingBtn")->setChecked(on);
}

void TConversionFixture::SetOutputFolder(const std::string& folder) {
    Control<QLineEdit>("OutEdit")->setText(ToQString(folder));
}

void TConversionFixture::ClickStart() {
    Control<QToolButton>("StartBtn")->click();
}

bool TConversionFixture::RunToTheEnd() {
    ClickStart();
    // False when the panel is still converting after ChildTimeout.
    return QTest::qWaitFor([&] { return !Converting(); }, ChildTimeout);
}

void TConversionFixture::ClickStop(TMsgButton answer) {
    // The answer is queued before the click, so a dialog raised by the click finds it waiting.
    Dialogs().QueueAnswer(answer);
    Control<QToolButton>("StopBtn")->click();
}

void TConversionFixture::ClickRetry() {
    Control<QToolButton>("RetryBtn")->click();
}

bool TConversionFixture::RetryShown() {
    return Control<QToolButton>("RetryBtn")->isVisible();
}

QString TConversionFixture::StatusText() {
    return Control<QLabel>("sStatusBar1Panel1")->text();
}

// from skips lines a test has already seen, e.g. a size taken before an action; stamps are
// stripped from the rest.
std::vector<std::string> TConversionFixture::ProgramLog(std::size_t from) {
    std::vector<std::string> lines;
    const std::vector<std::string> all = Logs().Lines(lkProgram);
    for (std::size_t i = from; i < all.size(); ++i)
        lines.push_back(WithoutStamp(all[i]));
    return lines;
}

std::vector<std::string> TConversionFixture::Log(TLogKind kind) {
    return Logs().Lines(kind);
}

std::vector<std::string> TConversionFixture::ProgressRows() {
    const QAbstractItemModel* model = Control<QTreeView>("ProgressList")->model();
    std::vector<std::string> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.push_back(model->index(row, 0).data().toString().toStdString() + "|" +
                       model->index(row, 1).data().toString().toStdString());
    return rows;
}

QString TConversionFixture::Label() {
    return Control<QLabel>("ProgressLabel")->text();
}

QString TConversionFixture::Caption() {
    return Main().windowTitle();
}

bool TConversionFixture::ConvertPanelShown() {
    return Control("ConvertPnl")->isVisible();
}

QTimer& TConversionFixture::PosTimer() {
    return *Control<QTimer>("PosTimer");
}

bool TConversionFixture::Converting() {
    return Main().PanelState() == TPanelState::psConverting;
}

bool TConversionFixture::WorkersIdle() {
    // Worker slots 0 to 15 are checked; any nonzero process id means a worker is still busy.
    for (int i = 0; i < 16; ++i)
        if (Main().Worker(i).ProcessId() != 0)
            return false;
    return true;
}
