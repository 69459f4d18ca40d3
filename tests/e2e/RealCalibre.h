#pragma once

#include <QString>
#include <QStringList>

// The real Calibre of the end-to-end tests: its tools' folder (SHELFSHIFT_CALIBRE_BIN_DIR, else
// /usr/bin), the quick-start books it ships, and the title ebook-meta reads from a book.
QString CalibreBin();
QStringList QuickStartBooks();
// The "Title" field of ebook-meta's report; empty when there is none.
QString MetaTitle(const QString& book);
