#pragma once

#include <string>
#include <vector>

// Writes lines to path as a saved log, replacing a file of that name. The bytes go to a
// temporary file beside the target that then takes its place, so a failure leaves the target as
// it was and no partial file behind. Throws std::runtime_error naming the path and the reason.
void WriteLogFile(const std::string& path, const std::vector<std::string>& lines);
