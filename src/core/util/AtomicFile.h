#pragma once

#include <string>
#include <string_view>
#include <system_error>

// Replaces the file at path with bytes so that a crash or a full disk part-way leaves either the
// old file or the new one, whole: the bytes go to a new file in the same folder, are flushed to
// the disk, and that file is renamed over the old one. The new file keeps the old one's
// permissions; a path that is a symbolic link has the file it points to replaced, so the link
// stays. False when any step fails: the old file is then as it was and nothing is left behind.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Moves the file at source to target, replacing a file there. A rename where one can do it;
// across file systems (another disk, a mount point, a link to either) a copy into a hidden name
// in target's folder, flushed to the disk and then renamed to target, so that target never names
// a partial file. The hidden name (".shelfshift-XXXXXX.part") is one no intake lists as a book.
// The error of the step that failed, with target as it was and no hidden file left behind; none
// on success. After a copy the source is still there.
std::error_code MoveFileInPlace(const std::string& source, const std::string& target);
