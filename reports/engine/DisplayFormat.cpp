/*
 * Turns expression values into printable text. formatValue uses a pattern only for dates, times
 * and numbers; with no pattern, an empty value or any other type it falls back on displayValue.
 * Empty values always print as an empty string.
 */
#include "reports/engine/DisplayFormat.h"

#include "data/Formats.h"
#include "reports/engine/Expression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace reports {

QString displayValue(const QVariant &value)
{
    if (isEmptyValue(value))
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // The date-time text is trimmed of surrounding white space.
        return db::formatDateTime(value.toDateTime()).trimmed();
    case QMetaType::QDate:
        return db::formatDate(value.toDate());
    case QMetaType::QTime:
        return db::formatTime(value.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return db::formatNumber(value.toDouble(), QString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (format.isEmpty() || isEmptyValue(value))
        return displayValue(value);
    // Built once on first use and shared by later calls; it supplies the Turkish month and day
    // names for patterns such as "MMMM" and "dddd".
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return turkish.toString(value.toDateTime(), format);
    case QMetaType::QDate:
        return turkish.toString(value.toDate(), format);
    case QMetaType::QTime:
        return turkish.toString(value.toTime(), format);
    default:
        break;
    }
    // Integers as well as doubles pass through formatNumber as doubles.
    if (isNumber(value))
        return db::formatNumber(value.toDouble(), format);
    // Text and any other type ignore the format.
    return displayValue(value);
}

}  // namespace reports
