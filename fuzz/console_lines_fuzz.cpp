// Console line assembly over any output, cut into chunks where the first byte says: every
// delivered line stays within the bound.
#include "FuzzCheck.h"
#include "core/process/ConsoleLines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t longest = TConsoleLines::kCutMark.size() + TConsoleLines::kMaxLineBytes;
    std::vector<std::string> output;
    const TReadEvent onRead = [&](const std::string& S, bool) { FUZZ_CHECK(S.size() <= longest); };
    TConsoleLines lines;
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        lines.Parse(bytes.substr(at, chunk), {output, onRead});
    lines.DeliverRest({output, onRead});
    for (const std::string& line : output)
        FUZZ_CHECK(line.size() <= longest);
    return 0;
}
