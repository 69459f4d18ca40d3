#include "ConsoleLines.h"

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr std::string_view kTabBlanks = "        ";

bool IsControl(char Byte) {
    return Byte == kBackspace || Byte == kTab || Byte == kLineFeed || Byte == kCarriageReturn;
}

// NUL and BEL would end or disturb the text where it is shown, so they read as blanks.
char ShownByte(char Byte) {
    return Byte == 0 || Byte == 7 ? ' ' : Byte;
}

void StoreLine(std::vector<std::string>& Output, const std::string& Text, bool StartsOnNewLine) {
    if (StartsOnNewLine || Output.empty())
        Output.push_back(Text);
    else
        Output.back() = Text;
}

} // namespace

void TConsoleLines::Reset() {
    FLine.clear();
    FCursor = 0;
    FCut = false;
    FStartsOnNewLine = true;
}

void TConsoleLines::Parse(std::string_view Chunk, const TLineTarget& Target) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < Chunk.size(); ++i) {
        if (!IsControl(Chunk[i]))
            continue;
        Write(Chunk.substr(runStart, i - runStart), Target);
        runStart = i + 1;
        Apply(Chunk[i], Target);
    }
    Write(Chunk.substr(runStart), Target);
    Deliver(false, Target);
}

void TConsoleLines::DeliverRest(const TLineTarget& Target) {
    if (!FLine.empty())
        Deliver(false, Target);
}

void TConsoleLines::Apply(char Control, const TLineTarget& Target) {
    switch (Control) {
    case kBackspace:
        if (FCursor > 0)
            --FCursor;
        break;
    case kTab:
        Write(kTabBlanks, Target);
        break;
    case kLineFeed:
        Deliver(true, Target);
        break;
    case kCarriageReturn:
        FCursor = 0;
        break;
    }
}

// Overwrites the line from the cursor on, lengthening it where the run goes past its end. The
// line may grow to twice the limit before its front is dropped, so that the dropping costs
// little per byte however the bytes arrive.
void TConsoleLines::Write(std::string_view Run, const TLineTarget& Target) {
    if (FLine.size() < FCursor + Run.size())
        FLine.resize(FCursor + Run.size());
    for (char byte : Run)
        FLine[FCursor++] = ShownByte(byte);
    if (FLine.size() > 2 * kMaxLineBytes)
        CutTo(kMaxLineBytes, Target);
}

// Drops the front of the line down to Size bytes; the cursor keeps its place in what is left,
// so nothing can reach the front any more. The owner's event gets it once the parser is settled.
void TConsoleLines::CutTo(std::size_t Size, const TLineTarget& Target) {
    if (FLine.size() <= Size)
        return;
    const std::size_t dropped = FLine.size() - Size;
    const bool wanted = Target.OnCut && *Target.OnCut;
    const std::string front = wanted ? FLine.substr(0, dropped) : std::string();
    FLine.erase(0, dropped);
    FCursor = FCursor > dropped ? FCursor - dropped : 0;
    FCut = true;
    if (wanted)
        (*Target.OnCut)(front, FStartsOnNewLine);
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
void TConsoleLines::Deliver(bool Finished, const TLineTarget& Target) {
    const bool startsOnNewLine = FStartsOnNewLine;
    CutTo(kMaxLineBytes, Target);
    const std::string text = Shown();
    if (Finished) {
        FLine.clear();
        FCursor = 0;
        FCut = false;
    }
    FStartsOnNewLine = Finished;
    StoreLine(Target.Output, text, startsOnNewLine);
    if (Target.OnRead)
        Target.OnRead(text, startsOnNewLine);
}
