#pragma once

#include <cstddef>
#include <vector>

// A first-in first-out byte queue in a ring that grows by doubling up to a fixed limit. Not
// thread-safe: its owner guards it.
class TByteRing {
public:
    TByteRing(std::size_t initialCapacity, std::size_t maxCapacity);

    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FData.size(); }
    // Grows until count more bytes fit or the limit is reached; tells whether they fit.
    bool MakeRoom(std::size_t count);
    // Appends count bytes; the caller has made room for them.
    void Push(const char* data, std::size_t count);
    // Moves up to maxCount bytes from the front to out and returns how many.
    std::size_t Pop(char* out, std::size_t maxCount);

private:
    void Grow();

    std::vector<char> FData;
    std::size_t FMaxCapacity;
    std::size_t FHead = 0;
    std::size_t FSize = 0;
};
