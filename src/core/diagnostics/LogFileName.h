#pragma once

#include "LogLines.h"

#include <string>

// The file name offered when a log is saved: the application title and a suffix naming the log.
std::string LogFileName(const std::string& title, TLogKind kind);
