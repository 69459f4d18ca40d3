#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The owner's event for a console line: S is the line's text, StartsOnNewLine tells whether S
// opened a new entry of the console output or replaced its last one.
using TReadEvent = std::function<void(const std::string& S, bool StartsOnNewLine)>;

// Where assembled lines go: the kept console output and the owner's event.
struct TLineTarget {
    std::vector<std::string>& Output;
    const TReadEvent& OnRead;
};

// Assembles a child's console bytes into lines the way a console window shows them: carriage
// returns rewrite the line in place, backspaces and tabs move the cursor, line feeds finish it.
// Bytes pass through unconverted (UTF-8 in, UTF-8 out). A line longer than kMaxLineBytes keeps
// only its end, after kCutMark, so that a flood without line feeds costs time in proportion to
// its size and memory no more than a person could read.
class TConsoleLines {
public:
    static constexpr std::size_t kMaxLineBytes = 8192;
    static constexpr std::string_view kCutMark = "[...] ";

    // Starts a new child's output: empty line, cursor at 0, next delivery opens a new entry.
    void Reset();
    // Parses one chunk as read from the pipe and delivers the line it leaves unfinished.
    void Parse(std::string_view Chunk, const TLineTarget& Target);
    // At the end of the output: delivers a line that is still open once more, as unfinished.
    void DeliverRest(const TLineTarget& Target);

private:
    void Apply(char Control, const TLineTarget& Target);
    void Write(std::string_view Run);
    void Deliver(bool Finished, const TLineTarget& Target);
    void CutTo(std::size_t Size);
    std::string Shown() const;

    std::string FLine;
    std::size_t FCursor = 0;
    bool FCut = false;
    bool FStartsOnNewLine = true;
};
