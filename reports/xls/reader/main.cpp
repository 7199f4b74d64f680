// ziyaretci-xls-okuyucu FILE: reads the first worksheet of an Excel 97-2003
// workbook with FreeXL and writes its cells to standard output (see
// CellStream.h). It runs as a short-lived child of the program, because
// FreeXL reads out of bounds on some damaged workbooks and may crash: a
// crash here ends this process only, and the program reports the file as
// unreadable. Exit code 0 when the cells were written, 1 when the file is no
// readable workbook, 2 when called wrongly.

#include "reports/xls/CellStream.h"
#include "reports/xls/XlsText.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

#include <cstdio>

namespace {

// A cell's value as the program shows spreadsheet values.
QString cellText(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return xls::text::number(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"))
            .toString(QStringLiteral("dd.MM.yyyy"));
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt =
            QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"))
            .toString(QStringLiteral("HH:mm:ss"));
    default:
        return QString();
    }
}

// The workbook, closed however reading ends (FreeXL wants a close even
// after a failed open).
class Workbook {
public:
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

bool writeFirstSheet(const char *path, QDataStream &out)
{
    Workbook book;
    if (freexl_open(path, &book.handle) != FREEXL_OK)
        return false;
    unsigned int info = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return false;
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return false;
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK)
        return false;

    xls::cellstream::writeHeader(out, rows, columns);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle, row, column, &value) != FREEXL_OK)
                continue;
            const QString text = cellText(value);
            if (!text.isEmpty())
                xls::cellstream::writeCell(out, row + 1, column + 1u, text);
        }
    }
    xls::cellstream::writeEnd(out);
    return out.status() == QDataStream::Ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        return 2;
    QDataStream out(&output);
    if (!writeFirstSheet(argv[1], out))
        return 1;
    output.flush();
    return 0;
}
