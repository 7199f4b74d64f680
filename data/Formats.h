#pragma once
// The number, date and time formats of the whole program, in one place.
//
// Numbers always group thousands with "," and use "." as the decimal point,
// whatever the operator's regional settings say; dates show as 31.12.2008
// and times as 14:05:09.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace db {

inline constexpr const char *kDateFormat = "dd.MM.yyyy";           // 31.12.2008
inline constexpr const char *kTimeFormat = "HH:mm:ss";             // 14:05:09
inline constexpr const char *kListDateTimeFormat = "dd.MM.yyyy HH:mm ";  // lists and forms, trailing blank kept
inline constexpr const char *kListTimeFormat = "HH:mm ";           // time columns of lists and forms

// A number in a display format pattern: "0" digit, "#" optional digit,
// "." decimal point, "," anywhere for thousands grouping, quoted or other
// text kept as it stands before and after the number, up to three sections
// "positive;negative;zero". An empty format gives the shortest exact form.
// ",0.00 Saat" -> "1,234.50 Saat", ",0" -> "1,234", "0.00" -> "1234.50".
QString formatNumber(double value, const QString &pattern);

QString formatDate(const QDate &date);              // "31.12.2008"; "" when invalid
QString formatTime(const QTime &time);              // "14:05:09"; "" when invalid
QString formatDateTime(const QDateTime &dateTime);  // "31.12.2008 14:05 "; "" when invalid
QString formatListTime(const QTime &time);          // "14:05 "; "" when invalid
// A wall-clock moment counted in milliseconds from the start of Julian day 0
// as formatDateTime shows it ("31.12.2008 14:05 "), made without asking the
// time zone: lists format hundreds of thousands of them.
QString formatMoment(qint64 wallClockMs);

// Makes Qt's own number formatting follow the program's: QLocale's default
// becomes one with "," grouping and "." decimal point (spin boxes, line edit
// validators and QLocale().toString() use it). Called once at start.
void applyProcessFormats();

}  // namespace db
