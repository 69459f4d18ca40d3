/*
 * Finds the installed Calibre for end-to-end tests: its tool folder, the quick-start EPUBs sorted
 * by name, and the title that ebook-meta prints for a book.
 */
#include "RealCalibre.h"

#include <QDir>
#include <QProcess>

QString CalibreBin() {
    const QString bin = qEnvironmentVariable("SHELFSHIFT_CALIBRE_BIN_DIR");
    // An unset or empty variable both give /usr/bin.
    return bin.isEmpty() ? "/usr/bin" : bin;
}

QStringList QuickStartBooks() {
    const QString quickStart = "/usr/share/calibre/quick_start";
    QStringList books;
    // Sorted by name, so value(0) is always the same book; a missing folder gives an empty list.
    for (const QString& name : QDir(quickStart).entryList({"*.epub"}, QDir::Files, QDir::Name))
        books << quickStart + "/" + name;
    return books;
}

QString MetaTitle(const QString& book) {
    QProcess meta;
    meta.start(CalibreBin() + "/ebook-meta", {book});
    if (!meta.waitForFinished(120000))
        return {};
    for (const QString& line : QString::fromUtf8(meta.readAllStandardOutput()).split('\n')) {
        const int colon = line.indexOf(':');
        // Keys are padded, so "Title    : Guide" gives Guide. A colon at the start is skipped, and
        // the first Title line wins.
        if (colon > 0 && line.left(colon).trimmed() == "Title")
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
