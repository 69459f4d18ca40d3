#pragma once

#include <QString>
#include <string>

// The core speaks UTF-8 std::string, the windows QString; these are the only crossings.
inline QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ToStd(const QString& text) {
    return text.toStdString();
}
