#pragma once

#include <string>
#include <string_view>
#include <vector>

// The paths of a list read from a file or standard input, as `find -print0` or `find -print`
// write it: a text holding a NUL byte is cut at NUL bytes, any other at line feeds (a CR before
// the line feed is dropped, as an editor of another system leaves it). Empty entries are
// skipped; every other byte is kept, so names that are not UTF-8 arrive as they were.
std::vector<std::string> SplitPathList(std::string_view bytes);

// The list text SplitPathList reads back as paths: one path a line, or NUL after each path
// when one of them holds a line feed or a carriage return at its end.
std::string PathListText(const std::vector<std::string>& paths);
