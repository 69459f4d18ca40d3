/*
 * Fills a label text with string values in a single left-to-right scan, copying every character
 * that is not part of a placeholder.
 */
#include "LabelFormat.h"

std::string FormatLabel(std::string_view format, const std::vector<std::string>& values) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A "%" as the last character gets kind '\0' and is copied as it is.
        const char kind = i + 1 < format.size() && format[i] == '%' ? format[i + 1] : '\0';
        if (kind == 's' || kind == 'd') {
            if (next < values.size())
                text += values[next];
            // next advances even when the values have run out, so every later placeholder also
            // shows nothing.
            ++next;
            ++i;
        } else if (kind == '%') {
            text += '%';
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}
