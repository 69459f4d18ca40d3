/*
 * Locates the branding file and turns its lines between plain and scrambled form: two hexadecimal
 * digits per byte, each byte XORed with the key byte of its position, the key repeating every
 * eight bytes.
 */
#include "BrandingFile.h"

#include "ConfigKey.h"
#include "core/util/Paths.h"
#include "globals.h"

#include <stdexcept>

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string GetConfigFileName() {
    return AddTrailingSlash(ProgramFolder()) + "kolvar.dll";
}

std::string DescrambleLine(std::string_view line) {
    std::string plain;
    // Integer division drops a trailing odd digit: a line of 5 digits gives 2 bytes.
    const std::size_t pairs = line.size() / 2;
    plain.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        const int high = HexDigitValue(line[2 * i]);
        const int low = HexDigitValue(line[2 * i + 1]);
        if (high < 0 || low < 0)
            throw std::invalid_argument("'" + std::string(line.substr(2 * i, 2)) +
                                        "' is not a valid hexadecimal value");
        // The key index restarts with each line because i counts within this line only, so lines
        // must be scrambled one at a time as well.
        plain.push_back(static_cast<char>((high * 16 + low) ^ ConfigKey[i % ConfigKey.size()]));
    }
    return plain;
}

std::string ScrambleLine(std::string_view plain) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(plain.size() * 2);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // The cast to unsigned char keeps bytes above 0x7F from sign-extending, so v stays below
        // 256 and both halves are valid indexes into Digits.
        const auto v = static_cast<unsigned char>(plain[i]) ^ ConfigKey[i % ConfigKey.size()];
        line.push_back(Digits[v >> 4]);
        line.push_back(Digits[v & 0x0F]);
    }
    return line;
}
