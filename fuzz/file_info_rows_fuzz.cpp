// The metadata tool's lines as File Information reads them into rows.
#include "FuzzCheck.h"
#include "core/diagnostics/FileInfoRows.h"
#include "core/util/Text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const TInfoRow& row : InfoRows(SplitLines(bytes)))
        FUZZ_CHECK(!row.Key.empty());
    return 0;
}
