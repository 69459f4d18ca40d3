#pragma once

#include <string>
#include <string_view>

// Replaces the file at path with bytes so that a crash or a full disk part-way leaves either the
// old file or the new one, whole: the bytes go to a new file in the same folder, are flushed to
// the disk, and that file is renamed over the old one. The new file keeps the old one's
// permissions; a path that is a symbolic link has the file it points to replaced, so the link
// stays. False when any step fails: the old file is then as it was and nothing is left behind.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);
