#include "CommandLine.h"

#include "QtText.h"

#include <QDir>
#include <QUrl>

std::vector<std::string> CommandLinePaths(const QStringList& arguments) {
    std::vector<std::string> paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QString local =
            argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
        if (!local.isEmpty())
            paths.push_back(ToStd(QDir::cleanPath(QDir::current().absoluteFilePath(local))));
    }
    return paths;
}
