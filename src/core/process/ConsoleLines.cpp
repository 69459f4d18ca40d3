#include "ConsoleLines.h"

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr std::string_view kTabBlanks = "        ";

bool IsControl(char byte) {
    return byte == kBackspace || byte == kTab || byte == kLineFeed || byte == kCarriageReturn;
}

// NUL and BEL would end or disturb the text where it is shown, so they read as blanks.
char ShownByte(char byte) {
    return byte == 0 || byte == 7 ? ' ' : byte;
}

void StoreLine(std::vector<std::string>& output, const std::string& text, bool startsOnNewLine) {
    if (startsOnNewLine || output.empty())
        output.push_back(text);
    else
        output.back() = text;
}

} // namespace

void TConsoleLines::Reset() {
    FLine.clear();
    FCursor = 0;
    FCut = false;
    FStartsOnNewLine = true;
}

void TConsoleLines::Parse(std::string_view chunk, const TLineTarget& target) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (!IsControl(chunk[i]))
            continue;
        Write(chunk.substr(runStart, i - runStart), target);
        runStart = i + 1;
        Apply(chunk[i], target);
    }
    Write(chunk.substr(runStart), target);
    Deliver(false, target);
}

void TConsoleLines::DeliverRest(const TLineTarget& target) {
    if (!FLine.empty())
        Deliver(false, target);
}

void TConsoleLines::Apply(char control, const TLineTarget& target) {
    switch (control) {
    case kBackspace:
        if (FCursor > 0)
            --FCursor;
        break;
    case kTab:
        Write(kTabBlanks, target);
        break;
    case kLineFeed:
        Deliver(true, target);
        break;
    case kCarriageReturn:
        FCursor = 0;
        break;
    }
}

// Overwrites the line from the cursor on, lengthening it where the run goes past its end. The
// line may grow to twice the limit before its front is dropped, so that the dropping costs
// little per byte however the bytes arrive.
void TConsoleLines::Write(std::string_view run, const TLineTarget& target) {
    if (FLine.size() < FCursor + run.size())
        FLine.resize(FCursor + run.size());
    for (char byte : run)
        FLine[FCursor++] = ShownByte(byte);
    if (FLine.size() > 2 * kMaxLineBytes)
        CutTo(kMaxLineBytes, target);
}

// Drops the front of the line down to size bytes; the cursor keeps its place in what is left,
// so nothing can reach the front any more. The owner's event gets it once the parser is settled.
void TConsoleLines::CutTo(std::size_t size, const TLineTarget& target) {
    if (FLine.size() <= size)
        return;
    const std::size_t dropped = FLine.size() - size;
    const bool wanted = target.OnCut && *target.OnCut;
    const std::string front = wanted ? FLine.substr(0, dropped) : std::string();
    FLine.erase(0, dropped);
    FCursor = FCursor > dropped ? FCursor - dropped : 0;
    FCut = true;
    if (wanted)
        (*target.OnCut)(front, FStartsOnNewLine);
}

std::string TConsoleLines::Shown() const {
    if (!FCut)
        return FLine;
    std::string text;
    text.reserve(kCutMark.size() + FLine.size());
    text.append(kCutMark).append(FLine);
    return text;
}

// The parser's own state is settled before the owner's event runs, so an event that throws
// leaves the parser consistent for the next chunk.
void TConsoleLines::Deliver(bool finished, const TLineTarget& target) {
    const bool startsOnNewLine = FStartsOnNewLine;
    CutTo(kMaxLineBytes, target);
    const std::string text = Shown();
    if (finished) {
        FLine.clear();
        FCursor = 0;
        FCut = false;
    }
    FStartsOnNewLine = finished;
    StoreLine(target.Output, text, startsOnNewLine);
    if (target.OnRead)
        target.OnRead(text, startsOnNewLine);
}
