/*
 * Keeps the pending bytes in FData from FHead on, wrapping to the start; Push and Pop copy in at
 * most two pieces, and Grow lays the bytes out again through Pop.
 */
#include "ByteRing.h"

#include <algorithm>
#include <cstring>

TByteRing::TByteRing(std::size_t initialCapacity, std::size_t maxCapacity)
    : FData(initialCapacity), FMaxCapacity(maxCapacity) {}

bool TByteRing::MakeRoom(std::size_t count) {
    // Growth stops at the limit, so a count that still does not fit returns false, and the caller
    // must not push it.
    while (FSize + count > Capacity() && Capacity() < FMaxCapacity)
        Grow();
    return FSize + count <= Capacity();
}

void TByteRing::Push(const char* data, std::size_t count) {
    const std::size_t tail = (FHead + FSize) % Capacity();
    const std::size_t first = std::min(count, Capacity() - tail);
    std::memcpy(FData.data() + tail, data, first);
    // E.g. capacity 8, head 6, size 1: the tail is 7, so pushing 3 bytes puts 1 at index 7 and 2
    // at the start.
    std::memcpy(FData.data(), data + first, count - first);
    FSize += count;
}

std::size_t TByteRing::Pop(char* out, std::size_t maxCount) {
    const std::size_t count = std::min(maxCount, FSize);
    const std::size_t first = std::min(count, Capacity() - FHead);
    std::memcpy(out, FData.data() + FHead, first);
    std::memcpy(out + first, FData.data(), count - first);
    FHead = (FHead + count) % Capacity();
    FSize -= count;
    return count;
}

// Lays the pending bytes out from the start of a ring twice as large.
void TByteRing::Grow() {
    // The new size is capped at the limit, so the last step may grow by less than double.
    std::vector<char> larger(std::min(Capacity() * 2, FMaxCapacity));
    const std::size_t size = FSize;
    // Pop copies the bytes in order to the start of larger but also moves FHead and empties FSize,
    // which the next lines set again for the new buffer.
    Pop(larger.data(), size);
    FData.swap(larger);
    FHead = 0;
    FSize = size;
}
