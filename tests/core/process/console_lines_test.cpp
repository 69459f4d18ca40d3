/*
 * Tests that TConsoleLines rebuilds raw console chunks into lines the way a console window shows
 * them. A carriage return goes back to column 0 and overwrites without shortening the line. A tab
 * writes eight blanks, a backspace steps back one column, and NUL and BEL show as blanks. Each
 * Parse gets the owner's output vector, whose last entry is the open line and is rewritten in
 * place, and a read event that receives the open line's text together with whether it starts a new
 * line or rewrites the one delivered last.
 */
#include "core/process/ConsoleLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// One recorded call of the read event: the text handed over, and true when it begins a new line
// rather than rewriting the previous delivery.
struct TDelivery {
    std::string S;
    bool StartsOnNewLine;
    bool operator==(const TDelivery&) const = default;
};

// Lets gtest print a failing TDelivery as {"text", flag} instead of as raw bytes.
void PrintTo(const TDelivery& delivery, std::ostream* out) {
    *out << "{\"" << delivery.S << "\", " << delivery.StartsOnNewLine << "}";
}

// Chunks are parsed in order into one fresh parser; Output is the console vector expected
// afterwards, and Reads is every read event in the order it fired.
struct TLinesCase {
    const char* Name;
    std::vector<std::string> Chunks;
    std::vector<std::string> Output;
    std::vector<TDelivery> Reads;
};

// Takes an explicit size so that embedded NUL bytes survive; a plain literal would end at the
// first NUL.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// Example: "abc\rxy\n" goes back to column 0, "xy" overwrites "ab" and "c" stays, giving "xyc".
// Each line feed leaves a new empty open entry, which is delivered as "" with true.
const TLinesCase kCases[] = {
    {"LineFeedFinishesTheLine", {"abc\n"}, {"abc", ""}, {{"abc", true}, {"", true}}},
    {"CarriageReturnThenShorterText", {"abc\rxy\n"}, {"xyc", ""}, {{"xyc", true}, {"", true}}},
    {"CarriageReturnLineFeed", {"abc\r\n"}, {"abc", ""}, {{"abc", true}, {"", true}}},
    {"ProgressRewrittenAcrossChunks",
     {"10%\r", "20%\r", "100%\r"},
     {"100%"},
     {{"10%", true}, {"20%", false}, {"100%", false}}},
    {"LineSplitOverTwoChunks",
     {"hel", "lo\n"},
     {"hello", ""},
     {{"hel", true}, {"hello", false}, {"", true}}},
    {"TabAtColumnThreeWritesEightBlanks",
     {"abc\tX\n"},
     {"abc        X", ""},
     {{"abc        X", true}, {"", true}}},
    {"TabOverwritesInsideTheLine",
     {"abcdefghijklm\r12\tZ\n"},
     {"12        Zlm", ""},
     {{"12        Zlm", true}, {"", true}}},
    {"BackspaceStepsBackOneColumn", {"ab\bX\n"}, {"aX", ""}, {{"aX", true}, {"", true}}},
    {"BackspaceAtColumnZeroStaysThere", {"\b\bX\n"}, {"X", ""}, {{"X", true}, {"", true}}},
    {"NulAndBelReadAsBlanks",
     {Bytes("a\0b\ac\n", 6)},
     {"a b c", ""},
     {{"a b c", true}, {"", true}}},
    {"CarriageReturnKeepsTheLength", {"abcdef\rXY"}, {"XYcdef"}, {{"XYcdef", true}}},
    {"EmptyLinesAreLines", {"\n\n"}, {"", "", ""}, {{"", true}, {"", true}, {"", true}}},
    {"ControlBytesSplitAcrossChunks",
     {"abc\r", "X\n"},
     {"Xbc", ""},
     {{"abc", true}, {"Xbc", false}, {"", true}}},
    {"Utf8BytesPassUnchanged",
     {"gr\xC3\xBC\xC3\x9F\n"},
     {"gr\xC3\xBC\xC3\x9F", ""},
     {{"gr\xC3\xBC\xC3\x9F", true}, {"", true}}},
};

class TConsoleLinesCase : public ::testing::TestWithParam<TLinesCase> {};

TEST_P(TConsoleLinesCase, AssemblesLikeAConsoleWindow) {
    const TLinesCase& testCase = GetParam();
    std::vector<std::string> output;
    std::vector<TDelivery> reads;
    // Records every delivery, so the whole sequence is checked and not only the final output.
    const TReadEvent onRead = [&](const std::string& s, bool startsOnNewLine) {
        reads.push_back({s, startsOnNewLine});
    };
    TConsoleLines lines;
    lines.Reset();
    for (const std::string& chunk : testCase.Chunks)
        lines.Parse(chunk, {output, onRead});
    EXPECT_EQ(output, testCase.Output);
    EXPECT_EQ(reads, testCase.Reads);
}

INSTANTIATE_TEST_SUITE_P(Cases, TConsoleLinesCase, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Once the line feed has ended "done", the open line is "ta". DeliverRest hands it over again as a
// rewrite.
TEST(ConsoleLines, RestIsDeliveredAgainOnlyWhileTheLineIsOpen) {
    std::vector<std::string> output;
    std::vector<TDelivery> reads;
    const TReadEvent onRead = [&](const std::string& s, bool New) { reads.push_back({s, New}); };
    TConsoleLines lines;
    lines.Parse("done\nta", {output, onRead});
    lines.DeliverRest({output, onRead});
    EXPECT_EQ(output, (std::vector<std::string>{"done", "ta"}));
    EXPECT_EQ(reads.back(), (TDelivery{"ta", false}));

    reads.clear();
    lines.Parse("il\n", {output, onRead});
    lines.DeliverRest({output, onRead});
    // After "il\n" the open line is the empty new one, and DeliverRest adds nothing: the two reads
    // come from Parse alone.
    EXPECT_EQ(reads, (std::vector<TDelivery>{{"tail", false}, {"", true}}));
}

// The owner may empty the console output between chunks: the open line then starts a new entry
// instead of replacing a line that is no longer there.
TEST(ConsoleLines, ClearedOutputGetsTheOpenLineAsANewEntry) {
    std::vector<std::string> output;
    // An empty event: Parse must still fill the output when there is no one to notify.
    const TReadEvent onRead;
    TConsoleLines lines;
    lines.Parse("abc", {output, onRead});
    output.clear();
    lines.Parse("def\n", {output, onRead});
    // "abc" has vanished from the output, so the finished "abcdef" is appended as a fresh entry.
    EXPECT_EQ(output, (std::vector<std::string>{"abcdef", ""}));
}

TEST(ConsoleLines, ResetStartsAFreshLine) {
    std::vector<std::string> output;
    const TReadEvent onRead;
    TConsoleLines lines;
    lines.Parse("first", {output, onRead});
    lines.Reset();
    // Reset forgets the open "first". "2nd" therefore starts a new entry instead of overwriting
    // from column 0, and both stay.
    lines.Parse("2nd", {output, onRead});
    EXPECT_EQ(output, (std::vector<std::string>{"first", "2nd"}));
}

// An event that throws loses the rest of its chunk, but the next chunk is assembled as if the
// event had returned.
TEST(ConsoleLines, ThrowingEventLeavesTheParserConsistent) {
    std::vector<std::string> output;
    bool fail = true;
    const TReadEvent onRead = [&](const std::string&, bool) {
        // std::exchange makes only the first call throw.
        if (std::exchange(fail, false))
            throw std::runtime_error("owner failed");
    };
    TConsoleLines lines;
    // The delivery of "one" throws, so the rest of that chunk ("lost") is never parsed. The line
    // feed after "one" still counts, and "two" lands in the next entry.
    EXPECT_THROW(lines.Parse("one\nlost", {output, onRead}), std::runtime_error);
    lines.Parse("two\n", {output, onRead});
    EXPECT_EQ(output, (std::vector<std::string>{"one", "two", ""}));
}

// A flood without line feeds keeps the end of its line only, after the cut mark, in each
// delivery and in the console output, whatever the chunks' size; the next line starts whole.
TEST(ConsoleLines, LongLineKeepsItsEndAfterTheCutMark) {
    constexpr std::size_t kLimit = TConsoleLines::kMaxLineBytes;
    std::string flood;
    // Runs of 26 lowercase and then 26 uppercase letters, so that any shift in the kept tail
    // changes the text. The extra 7 bytes keep the length off a multiple of either chunk size.
    for (std::size_t i = 0; flood.size() < 10 * kLimit + 7; ++i)
        flood += static_cast<char>('a' + i % 26 + (i / 26) % 2 * ('A' - 'a'));
    const std::string kept =
        std::string(TConsoleLines::kCutMark) + flood.substr(flood.size() - kLimit);
    // Two chunk sizes, one smaller and one larger than the limit. The kept text must not depend on
    // where the chunks end.
    for (const std::size_t chunkSize : {std::size_t{1000}, std::size_t{3 * kLimit}}) {
        std::vector<std::string> output;
        std::size_t longest = 0;
        const TReadEvent onRead = [&](const std::string& s, bool) {
            longest = std::max(longest, s.size());
        };
        TConsoleLines lines;
        for (std::size_t at = 0; at < flood.size(); at += chunkSize)
            lines.Parse(std::string_view(flood).substr(at, chunkSize), {output, onRead});
        EXPECT_EQ(output, std::vector<std::string>{kept}) << "chunks of " << chunkSize;
        // No delivery is ever longer than the cut mark plus the limit, so the event never receives
        // the whole flood.
        EXPECT_EQ(longest, kept.size());
        // A line feed ends the cut, and "next" is kept whole.
        lines.Parse("\nnext\n", {output, onRead});
        EXPECT_EQ(output, (std::vector<std::string>{kept, "next", ""}));
    }
}

// After the cut a carriage return goes back to the start of what is kept, and tabs, which write
// eight blanks for one byte, are bounded too.
TEST(ConsoleLines, CutLineIsRewrittenFromTheStartOfWhatIsKept) {
    std::vector<std::string> output;
    const TReadEvent onRead;
    TConsoleLines lines;
    // Each tab writes eight blanks, so these tabs would be forty times the limit. The line is
    // still bounded to the cut mark plus kMaxLineBytes.
    lines.Parse(std::string(5 * TConsoleLines::kMaxLineBytes, '\t'), {output, onRead});
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].size(), TConsoleLines::kCutMark.size() + TConsoleLines::kMaxLineBytes);
    // The carriage return goes to the first column after the cut mark. "99%" overwrites three
    // blanks, and the line keeps its length.
    lines.Parse("\r99%", {output, onRead});
    const std::string expected = std::string(TConsoleLines::kCutMark) + "99%" +
                                 std::string(TConsoleLines::kMaxLineBytes - 3, ' ');
    EXPECT_EQ(output, std::vector<std::string>{expected});
}

} // namespace
