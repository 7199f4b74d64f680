/*
 * Turns each value of a TableSource into plain text, quotes it where needed and joins the fields
 * with ';' into CR LF lines. The UTF-8 bytes are buffered and handed to an AtomicFile in chunks of
 * about a megabyte. The progress callback is asked before the file is opened, every 500 rows and
 * at the end. A false answer returns before commit, so the target is left as it was.
 */
#include "reports/tables/CsvWriter.h"

#include "reports/tables/AtomicFile.h"
#include "reports/xls/XlsReader.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace tables {

namespace {

constexpr int ProgressStep = 500;
constexpr qsizetype FlushBytes = 1 << 20;

QString plainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (tables::isNumber(value)) {
        const int type = value.metaType().id();
        if (type != QMetaType::Double && type != QMetaType::Float)
            return value.toString();
        // Non-finite doubles such as NaN or infinity give an empty field.
        return std::isfinite(value.toDouble()) ? xls::text::number(value.toDouble()) : QString();
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return {};   // pictures have no place in a table
    default:
        return value.toString();
    }
}

}  // namespace

QString csvField(const QVariant &value)
{
    QString text = plainText(value);
    // For example 12;5 becomes "12;5" and 2" becomes "2"""; commas stay unquoted because ';' is
    // the separator.
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

bool writeCsv(const TableSource &source, const QString &path, const Progress &progress, const CsvOptions &options)
{
    const QVector<TableColumn> columns = source.columns();
    const int rows = source.rowCount();
    if (progress && !progress(0, rows))
        return false;

    AtomicFile file(path);
    QString line;
    QByteArray pending;
    if (options.byteOrderMark)
        pending = QByteArrayLiteral("\xEF\xBB\xBF");
    // Each line is appended to pending, which is written once it reaches FlushBytes (1 048 576
    // bytes), so memory stays bounded for long lists.
    auto endLine = [&] {
        line += QLatin1String("\r\n");
        pending += line.toUtf8();
        line.clear();
        if (pending.size() >= FlushBytes) {
            file.write(pending);
            pending.clear();
        }
    };
    for (int c = 0; c < columns.size(); ++c) {
        if (c > 0)
            line += u';';
        line += csvField(columns.at(c).caption);
    }
    endLine();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                line += u';';
            line += csvField(source.value(r, c));
        }
        endLine();
        // The callback is asked after rows 500, 1000 and so on, because r + 1 is the count of rows
        // done.
        if (progress && (r + 1) % ProgressStep == 0 && !progress(r + 1, rows))
            return false;
    }
    if (progress && !progress(rows, rows))
        return false;
    file.write(pending);
    file.commit();
    return true;
}

}  // namespace tables
