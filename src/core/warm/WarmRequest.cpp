/*
 * Builds the warm client's request as NUL-ended fields and reads the host's short text replies
 * into a kind and a number.
 */
#include "WarmRequest.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view Magic = "shelfshift-warm-1";

void AppendField(std::string& request, const std::string& field) {
    request += field;
    // Every field ends with a NUL, the last one included, so the fields can be split on NUL.
    request += '\0';
}

std::optional<long> ParseNumber(std::string_view text) {
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must take up the whole rest of the reply. "exit 3x", "exit " and "exit  3" give
    // nothing, because from_chars skips no spaces.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return number;
}

} // namespace

std::string EncodeWarmRequest(int processGroup, const std::string& workingFolder,
                              const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
    std::string request;
    AppendField(request, std::string(Magic));
    AppendField(request, std::to_string(processGroup));
    AppendField(request, workingFolder);
    // The count marks where the arguments end and the environment entries begin, since both are
    // plain NUL-ended fields.
    AppendField(request, std::to_string(arguments.size()));
    for (const std::string& argument : arguments)
        AppendField(request, argument);
    for (const std::string& entry : environment)
        AppendField(request, entry);
    return request;
}

std::optional<TWarmReply> ParseWarmReply(const std::string& text) {
    static const std::pair<std::string_view, TWarmReplyKind> kinds[] = {
        {"started ", wrStarted}, {"exit ", wrExit}, {"signal ", wrSignal}};
    const std::string_view reply(text);
    for (const auto& [prefix, kind] : kinds) {
        // Example: "signal 15" matches only the third prefix and gives wrSignal with 15. Because
        // no prefix begins another, a bad number leads to nothing.
        if (reply.substr(0, prefix.size()) != prefix)
            continue;
        if (const auto number = ParseNumber(reply.substr(prefix.size())))
            return TWarmReply{kind, *number};
    }
    return std::nullopt;
}
