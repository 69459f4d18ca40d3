/*
 * Formats the run's counter and its window captions.
 */
#include "ProgressText.h"

std::string ProgressLabelText(long long position, long long total) {
    return std::to_string(position) + "/" + std::to_string(total);
}

std::string ProgressCaption(long long position, long long maximum, const std::string& title) {
    // Integer division truncates, so 2 of 3 gives 66; a zero maximum gives 0 instead of dividing
    // by zero.
    const long long percent = maximum > 0 ? position * 100 / maximum : 0;
    return "[" + std::to_string(percent) + "%] " + title;
}

std::string StartCaption(const std::string& title) {
    return "[0 %] " + title;
}
