#pragma once

#include <QUrl>
#include <string>

// The path of a local file's URL, byte for byte. A name that is not UTF-8 stays percent-encoded
// in the URL; QUrl::toLocalFile would turn those bytes into replacement characters, naming a
// file that does not exist. A trailing "/" is dropped, as a dropped folder may carry one.
std::string LocalFilePath(const QUrl& url);

// The file URL of an absolute path, byte for byte: every byte that is not plain ASCII, and every
// blank, percent-encoded, so that LocalFilePath gives the path back. QUrl::fromLocalFile takes
// text, which a name that is not UTF-8 cannot be; QUrl::fromUserInput trims blanks at the ends.
QUrl LocalFileUrl(const std::string& path);
