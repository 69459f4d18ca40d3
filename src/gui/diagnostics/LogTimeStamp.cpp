#include "LogTimeStamp.h"

#include "gui/platform/QtText.h"

QString LogTimeStamp(const QDateTime& when, const QLocale& locale) {
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    // Formatting the date-time rather than the bare time gives a zone field the zone of when.
    return date + QLatin1Char(' ') + locale.toString(when, locale.timeFormat(QLocale::LongFormat));
}

std::string CurrentLogTimeStamp() {
    return ToStd(LogTimeStamp(QDateTime::currentDateTime(), QLocale::system()));
}
