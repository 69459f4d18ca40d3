/*
 * Builds the version file's address from the home-page link and judges whether a fetched body
 * announces a newer release.
 */
#include "VersionFile.h"

#include "core/profiles/NumberText.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <cstdint>
#include <vector>

namespace {

// A number up to this one announces nothing; the branding's version text takes no part.
constexpr std::int32_t Threshold = 1;

} // namespace

std::optional<std::string> VersionFileAddress(std::string_view homePageLink) {
    if (homePageLink.empty())
        return std::nullopt;
    std::string address(homePageLink);
    // For example, a link "site/page" becomes "site/page/version.txt", while "site/" gets no extra
    // slash.
    if (address.back() != '/' && address.back() != '\\')
        address += '/';
    return address + "version.txt";
}

bool AnnouncesNewRelease(std::string_view body) {
    if (body.empty() || body.size() > MaxVersionFileSize)
        return false;
    const std::vector<std::string> lines = SplitLines(DecodeText(std::string(body)));
    if (lines.size() != 1)
        return false;
    const std::optional<std::int32_t> number = ParseIntegerText(lines.front());
    // A body of "2" announces a release, while "1" or "0" does not, and neither does text that
    // fails to parse.
    return number && *number > Threshold;
}
