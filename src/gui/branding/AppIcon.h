#pragma once

#include <QIcon>
#include <string>

// The application icon, every size held in icon.ico of the program folder. Throws
// std::runtime_error when the file is missing or is not an icon.
QIcon LoadApplicationIcon(const std::string& programFolder);
