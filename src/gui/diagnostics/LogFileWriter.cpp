#include "LogFileWriter.h"

#include "core/diagnostics/LogLines.h"
#include "gui/platform/QtText.h"

#include <QSaveFile>
#include <stdexcept>

namespace {

[[noreturn]] void ThrowSaveError(const std::string& path, const QSaveFile& file) {
    throw std::runtime_error("Cannot save the log to \"" + path +
                             "\": " + ToStd(file.errorString()) + ".");
}

} // namespace

void WriteLogFile(const std::string& path, const std::vector<std::string>& lines) {
    const std::string bytes = LogFileBytes(lines);
    QSaveFile file(ToQt(path));
    if (!file.open(QIODevice::WriteOnly))
        ThrowSaveError(path, file);
    // A failed write makes the commit fail, and the commit then drops the temporary file.
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!file.commit())
        ThrowSaveError(path, file);
}
