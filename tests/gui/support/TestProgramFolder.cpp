#include "TestProgramFolder.h"

#include "core/branding/BrandingFile.h"
#include "core/branding/globals.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

TTestProgramFolder::TTestProgramFolder(const std::string& title, const std::string& skin)
    : FPreviousProgramFolder(ProgramFolder()), FPreviousConfigHome(qgetenv("XDG_CONFIG_HOME")),
      FHadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      FPreviousCacheHome(qgetenv("XDG_CACHE_HOME")),
      FHadCacheHome(qEnvironmentVariableIsSet("XDG_CACHE_HOME")), FPreviousHome(qgetenv("HOME")) {
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    SetProgramFolder(Path());
    SetConfigHome(FilePath("config"));
    // Failed conversions leave their whole output below the cache folder.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(FilePath("cache")));
    // The documents folder lies below the home folder: keep the program's defaults out of
    // the real one.
    QDir().mkpath(QString::fromStdString(FilePath("home")));
    qputenv("HOME", QByteArray::fromStdString(FilePath("home")));
    WriteBranding({"; branding for tests", "[SYSTEM]", "Name=" + title,
                   std::string("Version=") + DefaultVersion, "Copyright=Test Rights",
                   "Skin=" + skin, std::string("HelpHomePageLink=") + HomePageLink});
    WriteIcon();
    WriteTools();
}

TTestProgramFolder::~TTestProgramFolder() {
    SetProgramFolder(FPreviousProgramFolder);
    qputenv("HOME", FPreviousHome);
    if (FHadConfigHome)
        qputenv("XDG_CONFIG_HOME", FPreviousConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (FHadCacheHome)
        qputenv("XDG_CACHE_HOME", FPreviousCacheHome);
    else
        qunsetenv("XDG_CACHE_HOME");
}

std::string TTestProgramFolder::Path() const {
    return FDir.path().toStdString();
}

std::string TTestProgramFolder::FilePath(const std::string& relative) const {
    return Path() + "/" + relative;
}

void TTestProgramFolder::SetConfigHome(const std::string& folder) {
    FConfigHome = folder;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
}

void TTestProgramFolder::WriteBranding(const std::vector<std::string>& plainLines) {
    QByteArray text;
    for (const std::string& line : plainLines)
        text += QByteArray::fromStdString(ScrambleLine(line)) + "\r\n";
    WriteFile("kolvar.dll", text);
}

void TTestProgramFolder::WriteFile(const std::string& relative, const QByteArray& bytes) {
    const QString path = QString::fromStdString(FilePath(relative));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void TTestProgramFolder::RemoveFile(const std::string& relative) {
    QFile::remove(QString::fromStdString(FilePath(relative)));
}

TBranding TTestProgramFolder::Branding() const {
    return ReadBranding(GetConfigFileName());
}

namespace {

void AppendLittleEndian(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray PngOf(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor("#e07b24"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// An .ico file holding one PNG image per size, as icon editors write them.
QByteArray IcoOf(const std::vector<int>& sizes) {
    std::vector<QByteArray> images;
    for (int size : sizes)
        images.push_back(PngOf(size));
    QByteArray ico;
    AppendLittleEndian(ico, 0, 2);
    AppendLittleEndian(ico, 1, 2);
    AppendLittleEndian(ico, static_cast<quint32>(images.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        AppendLittleEndian(ico, static_cast<quint32>(sizes[i] % 256), 1);
        AppendLittleEndian(ico, static_cast<quint32>(sizes[i] % 256), 1);
        AppendLittleEndian(ico, 0, 2);
        AppendLittleEndian(ico, 1, 2);
        AppendLittleEndian(ico, 32, 2);
        AppendLittleEndian(ico, static_cast<quint32>(images[i].size()), 4);
        AppendLittleEndian(ico, offset, 4);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images)
        ico += image;
    return ico;
}

} // namespace

void TTestProgramFolder::WriteIcon() {
    WriteFile("icon.ico", IcoOf(IconSizes));
}

void TTestProgramFolder::WriteTools() {
    for (const char* tool : {"ebook-convert", "ebook-meta", "ebook-viewer"}) {
        const std::string relative = std::string("Calibre/") + tool;
        WriteFile(relative, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(QString::fromStdString(FilePath(relative)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::ReadGroup | QFile::ExeGroup);
    }
}
