#pragma once

#include <string>
#include <string_view>

// Path helpers: paths are UTF-8 text with "/" between their parts.

// The path with "/" at its end: one is added unless it ends in "/" already; an empty path stays
// empty.
std::string AddTrailingSlash(std::string path);
// The path without the "/" at its end, however many there are; "/" itself stays.
std::string WithoutTrailingSlash(std::string path);

// The path with a leading "~" (alone or before "/") read as the home folder, as a shell reads
// it; any other path stays as it is.
std::string ExpandHome(const std::string& path, const std::string& home);
// Whether the path starts at the root: "/..." .
bool IsAbsolutePath(std::string_view path);

// The name after the last "/"; the whole path when it has none.
std::string_view FileNameOf(std::string_view path);
// The folder before the last "/", without it, except that a file in "/" gives "/"; empty when
// the path has no "/".
std::string FolderOf(std::string_view path);
// The text from the last "." of the file name on, dot included; empty when the name has none.
std::string_view ExtensionOf(std::string_view path);

// What the path names on the disk, links followed; a path that cannot be looked up (nothing
// there, a dangling link, a folder on the way that cannot be searched) names nothing.
// - IsExistingFile: a regular file;
// - IsExistingNonFolder: anything but a folder: a regular file, and also a pipe, a socket or a
//   device, which may still fail to open;
// - IsExistingFolder: a folder; an empty path names none.
bool IsExistingFile(const std::string& path);
bool IsExistingNonFolder(const std::string& path);
bool IsExistingFolder(const std::string& path);
// Removes a folder with everything in it; errors are ignored, since nothing can be done about
// them where it is used.
void RemoveFolderTree(const std::string& folder);
