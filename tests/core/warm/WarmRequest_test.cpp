/*
 * Checks how a warm host's one-line reply is read and how a request is laid out as NUL-ended
 * fields.
 */
#include "core/warm/WarmRequest.h"

#include <gtest/gtest.h>

namespace {

struct TReplyCase {
    const char* Text;
    bool Valid;
    TWarmReplyKind Kind;
    long Number;
};

class WarmReplyTest : public testing::TestWithParam<TReplyCase> {};

// Invalid rows must give no reply at all: a missing number, a trailing non-digit or a trailing
// newline each make the reply invalid, and Kind and Number are compared only for valid rows.
TEST_P(WarmReplyTest, ReadsOnlyWhatTheHostSays) {
    const TReplyCase& c = GetParam();
    const auto reply = ParseWarmReply(c.Text);
    ASSERT_EQ(reply.has_value(), c.Valid);
    if (c.Valid) {
        EXPECT_EQ(reply->Kind, c.Kind);
        EXPECT_EQ(reply->Number, c.Number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, WarmReplyTest,
    testing::Values(TReplyCase{"started 4242", true, wrStarted, 4242},
                    TReplyCase{"exit 0", true, wrExit, 0}, TReplyCase{"exit 3", true, wrExit, 3},
                    TReplyCase{"signal 11", true, wrSignal, 11},
                    TReplyCase{"exit ", false, wrExit, 0}, TReplyCase{"exit 3x", false, wrExit, 0},
                    TReplyCase{"exit 3\n", false, wrExit, 0},
                    TReplyCase{"started", false, wrStarted, 0}, TReplyCase{"go", false, wrExit, 0},
                    TReplyCase{"", false, wrExit, 0}));

// The argument count comes before the arguments, each field ends in a NUL and no byte inside is
// escaped, so a newline in a name and an empty argument both survive; the explicit length, 18 + 3
// + 8 + 2 + 23 + 9 + 1 + 4 = 68, is needed because the literal holds NULs.
TEST(WarmRequestTest, FieldsAreSeparatedByNulAndKeepEveryByte) {
    const std::string request =
        EncodeWarmRequest(77, "/home/u", {"/usr/bin/ebook-convert", "a\nb.epub", ""}, {"A=1"});
    const std::string expected("shelfshift-warm-1\0"
                               "77\0"
                               "/home/u\0"
                               "3\0"
                               "/usr/bin/ebook-convert\0"
                               "a\nb.epub\0"
                               "\0"
                               "A=1\0",
                               18 + 3 + 8 + 2 + 23 + 9 + 1 + 4);
    EXPECT_EQ(request, expected);
}

} // namespace
