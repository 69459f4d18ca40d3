// The metadata tool's lines as File Information reads them into rows, or into the reason the
// tool failed.
#include "FuzzCheck.h"
#include "core/diagnostics/FileInfoRows.h"
#include "core/util/Text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitLines(bytes);
    for (const TInfoRow& row : InfoRows(lines))
        FUZZ_CHECK(!row.Key.empty());
    for (const std::uint32_t exitCode : {0u, 1u}) {
        const TFileInfoReport report = ReadFileInfoReport(lines, exitCode);
        FUZZ_CHECK(!report.Failure || report.Rows.empty());
        FUZZ_CHECK(exitCode == 0 || report.Failure);
    }
    return 0;
}
