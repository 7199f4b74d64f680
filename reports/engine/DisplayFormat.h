#pragma once
// How values of expressions print.
//
// Without a format: dates as 31.12.2008, date-times as 31.12.2008 14:05,
// times as 14:05:09, numbers in their shortest exact form with "." as the
// decimal point, booleans as "Evet"/"Hayır", pictures and other binary data
// as nothing.
// With a format: numbers take a number format pattern as db::formatNumber
// reads it (",0.00 Saat", ",0", "0.0"), dates and times a Qt pattern ("dd.MM.yyyy", "HH:mm",
// "dd MMMM yyyy dddd" with Turkish month and day names); text is left as it is.

#include <QString>
#include <QVariant>

namespace reports {

QString displayValue(const QVariant &value);
QString formatValue(const QVariant &value, const QString &format);

}  // namespace reports
