#include "ByteRing.h"

#include <algorithm>
#include <cstring>

TByteRing::TByteRing(std::size_t InitialCapacity, std::size_t MaxCapacity)
    : FData(InitialCapacity), FMaxCapacity(MaxCapacity) {}

bool TByteRing::MakeRoom(std::size_t Count) {
    while (FSize + Count > Capacity() && Capacity() < FMaxCapacity)
        Grow();
    return FSize + Count <= Capacity();
}

void TByteRing::Push(const char* Data, std::size_t Count) {
    const std::size_t tail = (FHead + FSize) % Capacity();
    const std::size_t first = std::min(Count, Capacity() - tail);
    std::memcpy(FData.data() + tail, Data, first);
    std::memcpy(FData.data(), Data + first, Count - first);
    FSize += Count;
}

std::size_t TByteRing::Pop(char* Out, std::size_t MaxCount) {
    const std::size_t count = std::min(MaxCount, FSize);
    const std::size_t first = std::min(count, Capacity() - FHead);
    std::memcpy(Out, FData.data() + FHead, first);
    std::memcpy(Out + first, FData.data(), count - first);
    FHead = (FHead + count) % Capacity();
    FSize -= count;
    return count;
}

// Lays the pending bytes out from the start of a ring twice as large.
void TByteRing::Grow() {
    std::vector<char> larger(std::min(Capacity() * 2, FMaxCapacity));
    const std::size_t size = FSize;
    Pop(larger.data(), size);
    FData.swap(larger);
    FHead = 0;
    FSize = size;
}
