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
char Shown(char Byte) {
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
    FStartsOnNewLine = true;
}

void TConsoleLines::Parse(std::string_view Chunk, const TLineTarget& Target) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < Chunk.size(); ++i) {
        if (!IsControl(Chunk[i]))
            continue;
        Write(Chunk.substr(runStart, i - runStart));
        runStart = i + 1;
        Apply(Chunk[i], Target);
    }
    Write(Chunk.substr(runStart));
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
        Write(kTabBlanks);
        break;
    case kLineFeed:
        Deliver(true, Target);
        break;
    case kCarriageReturn:
        FCursor = 0;
        break;
    }
}

// Overwrites the line from the cursor on, lengthening it where the run goes past its end.
void TConsoleLines::Write(std::string_view Run) {
    if (FLine.size() < FCursor + Run.size())
        FLine.resize(FCursor + Run.size());
    for (char byte : Run)
        FLine[FCursor++] = Shown(byte);
}

// The parser's own state is settled before the owner's event runs, so an event that throws
// leaves the parser consistent for the next chunk.
void TConsoleLines::Deliver(bool Finished, const TLineTarget& Target) {
    const bool startsOnNewLine = FStartsOnNewLine;
    const std::string text = FLine;
    if (Finished) {
        FLine.clear();
        FCursor = 0;
    }
    FStartsOnNewLine = Finished;
    StoreLine(Target.Output, text, startsOnNewLine);
    if (Target.OnRead)
        Target.OnRead(text, startsOnNewLine);
}
