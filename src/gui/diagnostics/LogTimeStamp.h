#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <string>

// The stamp of a log line: the locale's short date, a blank and its long time; at exactly
// midnight, the date alone.
QString LogTimeStamp(const QDateTime& when, const QLocale& locale);

// The stamp of this moment in the user's regional formats.
std::string CurrentLogTimeStamp();
