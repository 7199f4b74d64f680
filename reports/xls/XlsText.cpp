/*
 * Formats spreadsheet numbers and day serials as the texts the readers hand back, so .xls and
 * .xlsx values read alike.
 */
#include "reports/xls/XlsText.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace xls {

namespace text {

QString number(double value) {
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    const double magnitude = std::fabs(value);
    // Whole numbers below 10^15 print as plain integers: 1001.0 gives "1001".
    if (std::floor(value) == value && magnitude < 1e15)
        return QString::number(qint64(value));
    // Fixed notation with 15 significant digits between 0.00001 and 10^15,
    // scientific outside, the exponent written "E15" / "E-7".
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        // The digits before the point: 12.5 gives 2, so 13 decimals are printed
        // ("12.5000000000000") and the trailing zeros trimmed to "12.5". Below 1 the count goes to
        // zero or below, so more decimals are allowed, up to 20.
        const int before = int(std::floor(std::log10(magnitude))) + 1;
        QString s = QString::number(value, 'f', std::clamp(15 - before, 0, 20));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
    // 1.5e20 prints as "1.50000000000000E+20" and is trimmed to mantissa "1.5" and exponent 20,
    // giving "1.5E20".
    QString s = QString::number(value, 'E', 14);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    QString mantissa = s.left(e);
    const int exponent = s.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

QString dateSerial(double serial, DateKind kind, bool date1904) {
    const qint64 ms = std::llround(serial * 86400000.0);
    qint64 days = ms / 86400000;
    qint64 msOfDay = ms % 86400000;
    // Integer division truncates toward zero, so negative serials are moved back a day. For -0.25,
    // days becomes -1 at 18:00, which gives 30.12.1899 18:00:00.
    if (msOfDay < 0) {
        msOfDay += 86400000;
        --days;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Serials before 01.03.1900 count from 31.12.1899 (Excel's 1900
        // calendar has a 29 February that never was).
        date = QDate(1899, 12, 30).addDays(days < 61 ? days + 1 : days);
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msOfDay));
    const QString timeText = time.toString(QStringLiteral("HH:mm:ss"));
    if (kind == DateKind::Time)
        return timeText;
    const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
    // Less than a second past midnight counts as midnight, so the date stands alone.
    if (msOfDay < 1000)
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

}  // namespace text

}  // namespace xls
