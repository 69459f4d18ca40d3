/*
 * Tests `NaturalLess` and `SortNaturally`. Runs of digits compare by their number, letters compare
 * without regard to case, and when two names are equal by those rules the raw bytes decide, so the
 * order stays a strict total order.
 */
#include "core/sources/NaturalOrder.h"

#include <gtest/gtest.h>

struct OrderCase {
    const char* Before;
    const char* After;
};

class NaturalOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrderTable, SortsBeforeAndNotAfter) {
    // Each pair is checked both ways, so a comparison that says "less" in both directions fails.
    EXPECT_TRUE(NaturalLess(GetParam().Before, GetParam().After));
    EXPECT_FALSE(NaturalLess(GetParam().After, GetParam().Before));
}

// The cases include 20- and 21-digit numbers that go beyond 64 bits and must still compare by
// value. A name that is a prefix of another sorts first. A digit sorts before a letter (`9 lives`
// before `ant`). `01` sorts before `2` because its value is smaller.
INSTANTIATE_TEST_SUITE_P(
    Pairs, NaturalOrderTable,
    ::testing::Values(OrderCase{"Book 2.epub", "Book 10.epub"},
                      OrderCase{"book 2.epub", "Book 10.epub"},
                      OrderCase{"Book 9.epub", "book 10.epub"},
                      OrderCase{"apple.epub", "Banana.epub"},
                      OrderCase{"Apple.epub", "banana.epub"}, OrderCase{"2.epub", "10.epub"},
                      OrderCase{"Vol 1 Chapter 9", "Vol 1 Chapter 10"},
                      OrderCase{"Vol 2 Chapter 1", "Vol 10 Chapter 1"},
                      OrderCase{"x99999999999999999999", "x100000000000000000000"},
                      OrderCase{"Book", "Book 1"}, OrderCase{"Book 1", "Book 1a"},
                      OrderCase{"Book 01.epub", "Book 2.epub"}, OrderCase{"9 lives", "ant"},
                      // Equal by number and letters: the bytes decide, so the order stays total.
                      OrderCase{"Book 01", "Book 1"}, OrderCase{"ABC", "abc"},
                      OrderCase{"\xC3\x84rger", "\xC3\xA4rger"}));

TEST(NaturalOrder, ANameIsNotBeforeItself) {
    // No name is before itself, including the empty name and a name with leading zeros.
    for (const char* name : {"", "Book 10", "007", "A"})
        EXPECT_FALSE(NaturalLess(name, name)) << name;
}

TEST(NaturalOrder, SortsAShelfAsAFileManagerShowsIt) {
    std::vector<std::string> names{"book 10.epub",  "Book 1.epub", "Book 2.epub", "appendix.txt",
                                   "Book 100.epub", "Zebra.pdf",   "book 20.epub"};
    // Mixed case and numbers of different lengths are sorted into one list; the upper and lower
    // case `book` entries interleave by number.
    SortNaturally(names);
    EXPECT_EQ(names, (std::vector<std::string>{"appendix.txt", "Book 1.epub", "Book 2.epub",
                                               "book 10.epub", "book 20.epub", "Book 100.epub",
                                               "Zebra.pdf"}));
}
