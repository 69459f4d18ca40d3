#include "LocalFilePath.h"

#include "core/util/Paths.h"

std::string LocalFilePath(const QUrl& url) {
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    return WithoutTrailingSlash(QByteArray::fromPercentEncoding(encoded).toStdString());
}
