#include "FileInfoRows.h"

#include "core/util/Text.h"

std::optional<TInfoRow> InfoRowOf(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    return TInfoRow{std::string(TrimBlanks(line.substr(0, colon))),
                    std::string(TrimBlanks(line.substr(colon + 1)))};
}

std::vector<TInfoRow> InfoRows(const std::vector<std::string>& lines) {
    std::vector<TInfoRow> rows;
    for (const std::string& line : lines)
        if (std::optional<TInfoRow> row = InfoRowOf(line))
            rows.push_back(std::move(*row));
    return rows;
}
