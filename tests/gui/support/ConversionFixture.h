#pragma once

#include "GuiFixture.h"
#include "TestProgramFolder.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// Scripts in place of ebook-convert, for what a real converter cannot do on demand: fail or
// crash with chosen output, wait until the test lets it go, start processes of its own, and
// tell exactly which arguments it was given. By default a script writes its output. Every script
// first records its arguments in the record folder as argv.<its pid>, one argument per NUL.
class TFakeConverter {
public:
    explicit TFakeConverter(const TTestProgramFolder& folder);
    // Kills whatever the scripts left running, so that a failed test leaves nothing behind.
    ~TFakeConverter();
    TFakeConverter(const TFakeConverter&) = delete;
    TFakeConverter& operator=(const TFakeConverter&) = delete;

    // Replaces the converter by a script that records its arguments, then runs body with /bin/sh.
    // In body, $1 is the source, $2 the output and $REC the record folder.
    void Install(const std::string& body);

    // Pieces of bodies.
    // Waits until the test releases the scripts; meanwhile the script counts as waiting.
    static std::string WaitForRelease();
    // Starts a process of its own in the background, records its pid, then waits for everything
    // it started. With escape, the process leaves the script's process group and session.
    static std::string StartHelperAndWait(bool escape = false);
    // Writes the source's path into the output file.
    static std::string WriteOutput();

    // The arguments of every conversion started so far, sorted; the output is named by the final
    // path its book moves to (FinalPathOf), and is first written in the run's work folder.
    std::vector<std::vector<std::string>> Invocations() const;
    // How many conversions each source has had so far.
    std::map<std::string, int> ConversionsBySource() const;
    // The scripts started so far, and the processes they started.
    std::vector<pid_t> Scripts() const;
    std::vector<pid_t> Helpers() const;
    // The scripts now waiting for release.
    std::vector<pid_t> Waiting() const;
    // Lets every script that waits, or will wait, go on.
    void ReleaseAll();

private:
    std::vector<pid_t> PidsOf(const QString& prefix) const;

    std::string FConverter;
    QTemporaryDir FRecord;
};

// The final path of a book that a converter writes in a run's work folder: the output folder
// with the book's path below it. Other paths are returned as they are.
std::string FinalPathOf(const std::string& workPath);

// Whether the process runs (a zombie waiting to be reaped counts as ended).
bool Alive(pid_t pid);
// Whether none of the processes runs.
bool NoneAlive(const std::vector<pid_t>& pids);

// A main window with its log window (TGuiFixture) over a test program folder with a fake
// converter. The output folder is "out" in the source folder; the formats on offer are EPUB,
// MOBI, PDF, TXT and TXTZ.
class TConversionFixture : public TGuiFixture {
public:
    // How long a child process may take to do something: the children run in the idle
    // scheduling class, and a busy machine can hold them back for a while.
    static constexpr int ChildTimeout = 20000;

    // settingsIni, when given, is the settings file the window starts with.
    explicit TConversionFixture(const QByteArray& settingsIni = {});
    ~TConversionFixture();

    TFakeConverter& Converter() { return FConverter; }

    std::string Out(const std::string& relative) const { return At("out/" + relative); }

    void SetChecked(int row, bool checked);

    // The choices of the normal panel. A parallel count of 0 selects no entry.
    void SetFormat(const QString& format);
    void SetParallel(int count);
    void SetParentFolder(bool on);
    void SetSkipSameFormat(bool on);
    void SetSkipExisting(bool on);
    void SetOutputFolder(const std::string& folder);

    void ClickStart();
    // Presses Start and waits until the run has closed; false when it has not in ChildTimeout.
    bool RunToTheEnd();
    // Presses Stop and answers the question with answer.
    void ClickStop(TMsgButton answer);
    void ClickRetry();
    bool RetryShown();
    // The middle section of the status bar.
    QString StatusText();

    // The program log without time stamps; lines from index from on.
    std::vector<std::string> ProgramLog(std::size_t from = 0);
    std::vector<std::string> Log(TLogKind kind);
    // The progress rows as "caption|state".
    std::vector<std::string> ProgressRows();
    QString Label();
    QString Caption();
    bool ConvertPanelShown();
    QTimer& PosTimer();
    // Whether the run is open: the converting panel shows.
    bool Converting();
    bool WorkersIdle();

private:
    TFakeConverter FConverter;
};

// The lines, sorted, for comparing sets of lines.
std::vector<std::string> Sorted(std::vector<std::string> lines);
// The lines that begin with start.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& start);

// A command as the command log lists it: three blanks, then the command line, whose arguments
// each follow a blank, in double quotes.
std::string CommandLogLine(const std::string& source, const std::string& output);

// Lines and argument lists as a failed comparison shows them.
namespace QTest {
template <> char* toString(const std::vector<std::string>& lines);
template <> char* toString(const std::vector<std::vector<std::string>>& lists);
} // namespace QTest
