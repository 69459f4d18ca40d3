#include "QtLauncher.h"

#include "QtText.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

void TQtLauncher::OpenUrl(const std::string& target) {
    if (target.empty())
        return;
    // An absolute path becomes a file address, anything else is read as a web address.
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQt(target)));
}

void TQtLauncher::StartDetached(const std::string& program,
                                const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << ToQt(argument);
    QProcess::startDetached(ToQt(program), list);
}
