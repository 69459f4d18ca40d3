#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The owner's event for a console line: s is the line's text, startsOnNewLine tells whether s
// opened a new entry of the console output or replaced its last one.
using TReadEvent = std::function<void(const std::string& s, bool startsOnNewLine)>;

// The owner's event for the front of an over-long line, dropped from the line for good: no later
// byte can change it. ofNewLine tells that the line has not been delivered yet, so the front
// begins a new entry (the entry delivered last has ended).
using TCutEvent = std::function<void(std::string_view front, bool ofNewLine)>;

// Where assembled lines go: the kept console output, the owner's event and, for an owner that
// records the whole output, where the fronts of over-long lines go.
struct TLineTarget {
    std::vector<std::string>& Output;
    const TReadEvent& OnRead;
    const TCutEvent* OnCut = nullptr;
};

// Assembles a child's console bytes into lines the way a console window shows them: carriage
// returns rewrite the line in place, backspaces and tabs move the cursor, line feeds finish it.
// Bytes pass through unconverted (UTF-8 in, UTF-8 out). A line longer than kMaxLineBytes keeps
// only its end, after kCutMark, so that a flood without line feeds costs time in proportion to
// its size and memory no more than a person could read; the front it drops goes to OnCut.
class TConsoleLines {
public:
    static constexpr std::size_t kMaxLineBytes = 8192;
    static constexpr std::string_view kCutMark = "[...] ";

    // Starts a new child's output: empty line, cursor at 0, next delivery opens a new entry.
    void Reset();
    // Parses one chunk as read from the pipe and delivers the line it leaves unfinished.
    void Parse(std::string_view chunk, const TLineTarget& target);
    // At the end of the output: delivers a line that is still open once more, as unfinished.
    void DeliverRest(const TLineTarget& target);

private:
    void Apply(char control, const TLineTarget& target);
    void Write(std::string_view run, const TLineTarget& target);
    void Deliver(bool finished, const TLineTarget& target);
    void CutTo(std::size_t size, const TLineTarget& target);
    std::string Shown() const;

    std::string FLine;
    std::size_t FCursor = 0;
    bool FCut = false;
    bool FStartsOnNewLine = true;
};
