#include "QtLauncher.h"

#include "LocalFilePath.h"
#include "QtText.h"
#include "core/platform/DetachedProcess.h"
#include "core/util/Paths.h"

#include <QDesktopServices>
#include <QUrl>

void TQtLauncher::OpenUrl(const std::string& target) {
    if (target.empty())
        return;
    // A folder by its own bytes (a name that is not UTF-8, blanks at its end); anything else is
    // read as a web address.
    QDesktopServices::openUrl(IsAbsolutePath(target) ? LocalFileUrl(target)
                                                     : QUrl::fromUserInput(ToQt(target)));
}

// Not QProcess: it takes text, and a file name that is not UTF-8 would reach the program with
// U+FFFD in place of its bytes.
void TQtLauncher::StartDetached(const std::string& program,
                                const std::vector<std::string>& arguments) {
    StartDetachedProcess(program, arguments);
}
