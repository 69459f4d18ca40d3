#include "ConsoleRecord.h"

#include "core/process/ConsoleLines.h"
#include "core/util/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// The book's name as a file name: no folder part, and not hidden.
std::string FileStem(const std::string& name) {
    std::string stem(FileNameOf(name));
    if (stem.empty() || stem.front() == '.')
        stem.insert(0, "output");
    return stem;
}

std::string ErrorText(int error) {
    return std::error_code(error, std::system_category()).message();
}

} // namespace

void TConsoleRecord::Begin(const std::string& folder, const std::string& name) {
    Discard();
    FFolder = folder;
    FName = name;
    if (folder.empty())
        FFileError = "there is no cache folder";
}

void TConsoleRecord::Add(const std::string& line, bool startsOnNewLine) {
    if (startsOnNewLine || FTail.empty()) {
        // The line before is final now.
        if (!FTail.empty() && !FBackWritten)
            WriteLine(FTail.back());
        FBackWritten = false;
        FBackCut = FNextCut;
        FNextCut = false;
        FTail.push_back(line);
    } else {
        FTailBytes -= FTail.back().size();
        FTail.back() = line;
    }
    FTailBytes += line.size();
    Trim();
}

// The last line stays, however long: it may still change.
void TConsoleRecord::Trim() {
    while (FTail.size() > 1 && (FTail.size() > kTailLines || FTailBytes > kTailBytes)) {
        FTailBytes -= FTail.front().size();
        FTail.pop_front();
        ++FLeftOut;
    }
}

// The front of a line not added yet ends the line before: that one goes to the file first.
void TConsoleRecord::AddCut(std::string_view front, bool ofNewLine) {
    if (ofNewLine && !FNextCut) {
        if (!FTail.empty() && !FBackWritten)
            WriteLine(FTail.back());
        FBackWritten = true;
        FNextCut = true;
    } else if (!ofNewLine) {
        FBackCut = true;
    }
    FAnyCut = true;
    WriteText(front);
}

// A line whose front is in the file already has its cut mark in place of the front.
void TConsoleRecord::WriteLine(const std::string& line) {
    std::string_view text = line;
    if (FBackCut && text.starts_with(TConsoleLines::kCutMark))
        text.remove_prefix(TConsoleLines::kCutMark.size());
    WriteText(text);
    WriteText("\n");
}

void TConsoleRecord::WriteText(std::string_view text) {
    if (!FFileError.empty())
        return;
    FPiece += text;
    if (FPiece.size() >= kPieceBytes)
        WritePiece();
}

void TConsoleRecord::OpenFile() {
    std::error_code ec;
    std::filesystem::create_directories(FFolder, ec);
    std::string path = FFolder + "/" + FileStem(FName) + "-XXXXXX.txt";
    FFile = TUniqueFd(::mkostemps(path.data(), 4, O_CLOEXEC));
    if (FFile.IsOpen())
        FPath = path;
    else
        FFileError = ErrorText(errno) + ": " + FFolder;
}

// Makes the file when it is first needed; a file that cannot be made or written takes no more.
void TConsoleRecord::WritePiece() {
    if (FFileError.empty() && !FFile.IsOpen() && !FFolder.empty())
        OpenFile();
    const char* data = FPiece.data();
    std::size_t left = FFile.IsOpen() ? FPiece.size() : 0;
    while (left > 0) {
        const ssize_t written = ::write(FFile.Get(), data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            FFileError = ErrorText(written < 0 ? errno : ENOSPC) + ": " + FPath;
            FFile.Reset();
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    FPiece.clear();
}

std::vector<std::string> TConsoleRecord::Keep() {
    if (!FTail.empty() && !FBackWritten)
        WriteLine(FTail.back());
    WritePiece();
    Close();
    std::vector<std::string> lines;
    if (FLeftOut > 0) {
        const std::string count = std::to_string(FLeftOut);
        lines.push_back(FFileError.empty()
                            ? "(" + count + " earlier lines are in " + FPath + ")"
                            : "(" + count + " earlier lines are lost: " + FFileError + ")");
    } else if (FAnyCut) {
        lines.push_back(FFileError.empty()
                            ? "(the whole of each cut line is in " + FPath + ")"
                            : "(the beginnings of cut lines are lost: " + FFileError + ")");
    }
    lines.insert(lines.end(), FTail.begin(), FTail.end());
    FPath.clear(); // kept: the rest is forgotten as on a success
    Discard();
    return lines;
}

void TConsoleRecord::Discard() {
    Close();
    if (!FPath.empty())
        ::unlink(FPath.c_str());
    FPath.clear();
    FFileError.clear();
    FFolder.clear();
    FName.clear();
    FPiece.clear();
    FTail.clear();
    FTailBytes = 0;
    FLeftOut = 0;
    FBackCut = FNextCut = FBackWritten = FAnyCut = false;
}

void TConsoleRecord::Close() {
    FFile.Reset();
}
