// Writes the sizes of the application icon as the icon theme wants them:
// icon_export ICON.ico OUT_DIR NAME SIZE... writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each
// size, from the picture of that size in the icon file, or the largest one scaled down.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>
#include <vector>

namespace {

std::vector<QImage> ReadAll(const QString& path) {
    std::vector<QImage> images;
    QImageReader reader(path);
    do {
        QImage image = reader.read();
        if (!image.isNull())
            images.push_back(image);
    } while (reader.jumpToNextImage());
    return images;
}

QImage OfSize(const std::vector<QImage>& images, int size) {
    const QImage* largest = &images.front();
    for (const QImage& image : images) {
        if (image.width() == size && image.height() == size)
            return image;
        if (image.width() > largest->width())
            largest = &image;
    }
    return largest->scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: icon_export ICON.ico OUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::vector<QImage> images = ReadAll(QString::fromLocal8Bit(argv[1]));
    if (images.empty()) {
        std::fprintf(stderr, "icon_export: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const QString folder =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (size <= 0 || !QDir().mkpath(folder) ||
            !OfSize(images, size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "icon_export: cannot write size %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
