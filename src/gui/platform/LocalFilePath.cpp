/*
 * Converts between local paths and file URLs through percent-encoding, so that names which are not
 * UTF-8 come back with the same bytes.
 */
#include "LocalFilePath.h"

#include "core/util/Paths.h"

std::string LocalFilePath(const QUrl& url) {
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return WithoutTrailingSlash(QByteArray::fromPercentEncoding(encoded).toStdString());
}

QUrl LocalFileUrl(const std::string& path) {
    const QByteArray encoded = QByteArray::fromStdString(path).toPercentEncoding("/");
    return QUrl::fromEncoded("file://" + encoded, QUrl::StrictMode);
}
