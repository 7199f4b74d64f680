/*
 * Writes one QVariant into a BiffWorkbook cell by its type, and turns a list's number format into
 * an Excel format code. putValue tests for a number first and then dispatches on the meta type;
 * each branch either writes one cell or leaves it empty. excelNumberFormat keeps only the first
 * numeric run of the list format and wraps the text around it as quoted literals.
 */
#include "reports/xls/CellValue.h"

#include "reports/tables/TableSource.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace xls {

void putValue(BiffWorkbook &book, int row, int column, const QVariant &value, const CellStyles &styles)
{
    // Null and invalid values leave the cell empty, so callers can pass a source's values without
    // checking them first.
    if (value.isNull() || !value.isValid())
        return;
    if (tables::isNumber(value)) {
        const double number = value.toDouble();
        // Infinite and NaN numbers are not written; the cell stays empty.
        if (std::isfinite(number))
            book.number(row, column, number, styles.number);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        book.boolean(row, column, value.toBool());
        return;
    case QMetaType::QDate: {
        double serial = 0;
        // When dateSerial gives no serial, a valid date falls back to text and an invalid one
        // leaves the cell empty.
        if (BiffWorkbook::dateSerial(value.toDate(), &serial))
            book.number(row, column, serial, BiffWorkbook::Date);
        else if (value.toDate().isValid())
            book.text(row, column, value.toDate().toString(QStringLiteral("dd.MM.yyyy")), styles.text);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        double serial = 0;
        // The date part's serial plus timeFraction of the time part, in the DateTime style; the
        // text fallback is the same as for a date.
        if (BiffWorkbook::dateSerial(dt.date(), &serial))
            book.number(row, column, serial + BiffWorkbook::timeFraction(dt.time()), BiffWorkbook::DateTime);
        else if (dt.isValid())
            book.text(row, column, dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), styles.text);
        return;
    }
    case QMetaType::QTime:
        if (value.toTime().isValid())
            book.number(row, column, BiffWorkbook::timeFraction(value.toTime()), BiffWorkbook::Time);
        return;
    case QMetaType::QByteArray:
        return;   // pictures and other binary columns have no place in a cell
    default: {
        const QString text = value.toString();
        if (!text.isEmpty())
            book.text(row, column, text, styles.text);
        return;
    }
    }
}

QString excelNumberFormat(const QString &listFormat)
{
    // The number part: the first run of "#", "0", ",", "." characters.
    qsizetype begin = -1, end = -1;
    for (qsizetype i = 0; i < listFormat.size(); ++i) {
        const QChar c = listFormat.at(i);
        const bool numeric = c == u'#' || c == u'0' || c == u',' || c == u'.';
        if (numeric && begin < 0)
            begin = i;
        if (!numeric && begin >= 0) {
            end = i;
            break;
        }
    }
    if (begin < 0)
        return {};
    if (end < 0)
        end = listFormat.size();
    // For ",0.00 Saat" the run is ",0.00" (begin 0, end 5) and the rest is " Saat", which gives
    // #,##0.00" Saat". A run made only of "," or "." gives the general format.
    const QString number = listFormat.mid(begin, end - begin);
    if (!number.contains(u'0') && !number.contains(u'#'))
        return {};
    const qsizetype point = number.indexOf(u'.');
    QString decimals;   // "00" fixed, "##" when present
    if (point >= 0) {
        for (qsizetype i = point + 1; i < number.size(); ++i)
            if (number.at(i) == u'0' || number.at(i) == u'#')
                decimals += number.at(i);
    }
    // Any comma asks for thousands grouping, and the integer part is always a single fixed digit:
    // "###" becomes "0".
    QString code = number.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimals.isEmpty())
        code += u'.' + decimals;
    auto literal = [](QString text) {
        if (text.isEmpty())
            return text;
        // Double quotes are dropped from literal text so they cannot close the quoted literal
        // early.
        text.replace(u'"', QString());
        return QStringLiteral("\"%1\"").arg(text);
    };
    return literal(listFormat.left(begin)) + code + literal(listFormat.mid(end));
}

}  // namespace xls
