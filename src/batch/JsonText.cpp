#include "JsonText.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at the front of text, or 0.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start an overlong two-byte form; leads
    // from 0xF5 up would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum) and UTF-16
    // surrogates; the bytes of such a sequence then go out escaped one by one.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string Escape(unsigned code) {
    char text[8];
    // The largest code passed is 0xDC00 + 0xFF = 0xDCFF, so the text is always six characters,
    // which fit with the terminator in the eight-byte buffer.
    std::snprintf(text, sizeof text, "\\u%04x", code);
    return text;
}

} // namespace

std::string JsonString(std::string_view bytes) {
    std::string json = "\"";
    while (!bytes.empty()) {
        const std::size_t length = Utf8Length(bytes);
        const auto first = static_cast<unsigned char>(bytes.front());
        if (length == 0) {
            json += Escape(0xDC00u + first);
            bytes.remove_prefix(1);
            continue;
        }
        if (first == '"' || first == '\\') {
            json += '\\';
            json += static_cast<char>(first);
        } else if (first < 0x20 || first == 0x7F) {
            json += Escape(first);
        } else {
            json.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return json + "\"";
}
