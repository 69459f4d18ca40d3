#pragma once

#include <QString>
#include <string>
#include <string_view>

// The core speaks UTF-8 std::string, the windows QString; these are the only crossings.
inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStd(const QString& text) {
    return text.toStdString();
}
