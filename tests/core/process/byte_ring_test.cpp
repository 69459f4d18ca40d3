#include "core/process/ByteRing.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string PopAll(TByteRing& ring, std::size_t sliceSize) {
    std::string bytes;
    std::string slice(sliceSize, '\0');
    while (const std::size_t count = ring.Pop(slice.data(), sliceSize))
        bytes.append(slice, 0, count);
    return bytes;
}

TEST(ByteRing, GrowsByDoublingUpToItsLimit) {
    TByteRing ring(4, 16);
    EXPECT_TRUE(ring.MakeRoom(5));
    EXPECT_EQ(ring.Capacity(), 8u);
    EXPECT_TRUE(ring.MakeRoom(16));
    EXPECT_EQ(ring.Capacity(), 16u);
    EXPECT_FALSE(ring.MakeRoom(17));
    EXPECT_EQ(ring.Capacity(), 16u);
}

// Bytes written across the ring's end, and a growth while they wrap, keep their order.
TEST(ByteRing, KeepsOrderAcrossTheWrapAndAGrowth) {
    TByteRing ring(8, 32);
    ring.Push("abcdef", 6);
    char front[4];
    ASSERT_EQ(ring.Pop(front, 4), 4u);
    ring.Push("ghijk", 5); // wraps: two bytes at the end, three at the start
    ASSERT_TRUE(ring.MakeRoom(10));
    ring.Push("lmnopqrstu", 10);
    EXPECT_EQ(ring.Size(), 17u);
    EXPECT_EQ(PopAll(ring, 3), "efghijklmnopqrstu");
    EXPECT_EQ(ring.Size(), 0u);
}

} // namespace
