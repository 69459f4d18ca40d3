#pragma once

#include <string>

// The counter under the conversion panel's caption: "3/7".
std::string ProgressLabelText(long long position, long long total);
// The window caption while a run is open: "[42%] Title"; before the first command has
// ended the caption reads "[0 %] Title", with a blank.
std::string ProgressCaption(long long position, long long maximum, const std::string& title);
std::string StartCaption(const std::string& title);
