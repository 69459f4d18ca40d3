#pragma once

#include <cstddef>
#include <vector>

// A first-in first-out byte queue in a ring that grows by doubling up to a fixed limit. Not
// thread-safe: its owner guards it.
class TByteRing {
public:
    TByteRing(std::size_t InitialCapacity, std::size_t MaxCapacity);

    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FData.size(); }
    // Grows until Count more bytes fit or the limit is reached; tells whether they fit.
    bool MakeRoom(std::size_t Count);
    // Appends Count bytes; the caller has made room for them.
    void Push(const char* Data, std::size_t Count);
    // Moves up to MaxCount bytes from the front to Out and returns how many.
    std::size_t Pop(char* Out, std::size_t MaxCount);

private:
    void Grow();

    std::vector<char> FData;
    std::size_t FMaxCapacity;
    std::size_t FHead = 0;
    std::size_t FSize = 0;
};
