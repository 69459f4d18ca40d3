#pragma once

#include <string>

// Opens a document, folder or web address with the desktop's default handler, showing the busy
// cursor meanwhile. Whether it could be opened is not reported.
void ShellOpen(const std::string& target);
