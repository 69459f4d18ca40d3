// The path lists of the batch command (--from, standard input): whatever the bytes, every path
// is a non-empty piece of them, and writing the paths out reads them back unchanged.
#include "FuzzCheck.h"
#include "core/sources/PathList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto paths = SplitPathList(bytes);
    std::size_t total = 0;
    for (const std::string& path : paths) {
        FUZZ_CHECK(!path.empty());
        FUZZ_CHECK(path.find('\0') == std::string::npos);
        total += path.size();
    }
    FUZZ_CHECK(total <= size);
    FUZZ_CHECK(SplitPathList(PathListText(paths)) == paths);
    return 0;
}
