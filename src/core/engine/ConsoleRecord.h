#pragma once

#include "core/util/UniqueFd.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// What one conversion printed, for its error block: the last lines in memory, bounded by what a
// person reads, and the whole output in a file, so that a chatty converter costs no memory and
// nothing is lost. Final lines gather in memory and go to the file in large pieces; the file is
// made only when there is a piece to write or the conversion fails, so a conversion that succeeds
// with a short output (most of them) touches no file at all, and one that succeeds removes its
// file.
class TConsoleRecord {
public:
    static constexpr std::size_t kTailLines = 1000;
    static constexpr std::size_t kTailBytes = 1024 * 1024;
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    TConsoleRecord() = default;
    ~TConsoleRecord() { Discard(); }
    TConsoleRecord(const TConsoleRecord&) = delete;
    TConsoleRecord& operator=(const TConsoleRecord&) = delete;

    // Starts the record of a new conversion whose whole output goes to a new file in folder,
    // named after name, when there is one. A file that cannot be made (or no folder) leaves the
    // tail alone, which then says so.
    void Begin(const std::string& folder, const std::string& name);
    // One console line as the runner delivers it: a new line, or the new text of the last one.
    void Add(const std::string& line, bool startsOnNewLine);
    // The front the runner's line assembly dropped from an over-long line (see TCutEvent): it
    // goes to the file, which so holds the whole line; the tail keeps the line's end only.
    void AddCut(std::string_view front, bool ofNewLine);
    // The lines for the error block, and the file with the whole output is kept. When earlier
    // lines were left out, or the fronts of over-long lines, the block starts with a line that
    // says where they are.
    std::vector<std::string> Keep();
    // Forgets the conversion and removes its file.
    void Discard();

    // The file with the whole output so far; empty while there is none.
    const std::string& FilePath() const { return FPath; }

private:
    void WriteLine(const std::string& line);
    void WriteText(std::string_view text);
    void WritePiece();
    void OpenFile();
    void Trim();
    void Close();

    std::string FFolder;
    std::string FName;
    // Final lines not yet in the file.
    std::string FPiece;
    std::deque<std::string> FTail;
    std::size_t FTailBytes = 0;
    std::size_t FLeftOut = 0;
    // The file has the front of the tail's last line, which is written without its cut mark;
    // the front of a line not added yet; the tail's last line itself (a later front followed).
    bool FBackCut = false;
    bool FNextCut = false;
    bool FBackWritten = false;
    // Some line was cut: its front is only in the file.
    bool FAnyCut = false;
    std::string FPath;
    std::string FFileError;
    TUniqueFd FFile;
};
