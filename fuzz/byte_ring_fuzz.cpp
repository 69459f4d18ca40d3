// The byte ring against a plain queue: pushes and pops the input decides, the same bytes out in
// the same order, never beyond its limit.
#include "FuzzCheck.h"
#include "core/process/ByteRing.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    constexpr std::size_t kMax = 256;
    TByteRing ring(1 + (size > 0 ? data[0] % 16 : 0), kMax);
    std::deque<char> model;
    char next = 0;
    for (std::size_t i = 1; i < size; ++i) {
        const std::size_t count = data[i] % 128;
        if (data[i] & 0x80) {
            std::vector<char> out(count);
            const std::size_t popped = ring.Pop(out.data(), count);
            FUZZ_CHECK(popped == std::min(count, model.size()));
            for (std::size_t k = 0; k < popped; ++k) {
                FUZZ_CHECK(out[k] == model.front());
                model.pop_front();
            }
        } else if (ring.MakeRoom(count)) {
            std::vector<char> in(count);
            for (char& byte : in)
                model.push_back(byte = next++);
            ring.Push(in.data(), count);
        } else {
            FUZZ_CHECK(model.size() + count > kMax);
        }
        FUZZ_CHECK(ring.Size() == model.size() && ring.Capacity() <= kMax);
    }
    return 0;
}
