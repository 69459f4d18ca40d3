/*
 * Turns a source check into the file-add log's refusal line; for scUnreadable it is the error text
 * CheckSourceFile stored.
 */
#include "SourceFile.h"

std::optional<std::string> RefusalText(const std::string& path, const TSourceFileInfo& info) {
    switch (info.Check) {
    case scMissing:
        return "Unable to add " + path;
    case scEmpty:
        return "Files " + path + " is empty";
    case scUnreadable:
        return info.Error;
    case scAccepted:
        break;
    }
    return std::nullopt;
}
