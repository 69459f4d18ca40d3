#include "AppIcon.h"

#include "core/util/Paths.h"
#include "gui/platform/QtText.h"

#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <stdexcept>

namespace {

// Qt reads .ico files through a plugin; without it every icon would look like a broken file.
void RequireIcoPlugin() {
    if (!QImageReader::supportedImageFormats().contains("ico"))
        throw std::runtime_error("Cannot read icons: the ICO image plugin of Qt is not installed.");
}

} // namespace

QIcon LoadApplicationIcon(const std::string& programFolder) {
    RequireIcoPlugin();
    const std::string path = AddTrailingSlash(programFolder) + "icon.ico";
    QImageReader reader(ToQt(path), "ico");
    reader.setDecideFormatFromContent(false);
    QIcon icon;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count && (i == 0 || reader.jumpToImage(i)); ++i) {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull())
        throw std::runtime_error("Cannot load the application icon " + path + ": " +
                                 ToStd(reader.errorString()));
    return icon;
}
