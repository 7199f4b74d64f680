/*
 * Carries a worksheet's cells through a QDataStream of fixed version: a header with magic, row
 * count and column count, then one record per cell, then an end record with its mark. read()
 * checks every field against the header and returns false at the first bad one, keeping the cells
 * already set.
 */
#include "reports/xls/CellStream.h"

#include "reports/xls/CellSheet.h"

#include <QDataStream>

namespace xls::cellstream {

namespace {
constexpr quint32 Magic = 0x5A545843;   // "ZTXC"
constexpr quint32 EndMark = 0x454E442E; // "END."
constexpr quint8 CellRecord = 1;
constexpr quint8 EndRecord = 2;
// Both sides set this version, so their QString encodings match.
constexpr QDataStream::Version Version = QDataStream::Qt_6_4;
}  // namespace

void writeHeader(QDataStream &out, quint32 rows, quint32 columns)
{
    out.setVersion(Version);
    out << Magic << rows << columns;
}

void writeCell(QDataStream &out, quint32 row, quint32 column, const QString &text)
{
    out << CellRecord << row << column << text;
}

void writeEnd(QDataStream &out)
{
    out << EndRecord << EndMark;
}

bool read(const QByteArray &bytes, CellSheet &sheet)
{
    QDataStream in(bytes);
    in.setVersion(Version);
    quint32 magic = 0, rows = 0, columns = 0;
    in >> magic >> rows >> columns;
    // rows 0 means an empty sheet with any column count; otherwise the header must form a valid
    // cell, which bounds every later cell.
    if (in.status() != QDataStream::Ok || magic != Magic || !(rows == 0 || CellSheet::isCell(rows, columns)))
        return false;
    for (;;) {
        quint8 record = 0;
        in >> record;
        if (in.status() != QDataStream::Ok)
            return false;
        if (record == EndRecord) {
            quint32 end = 0;
            in >> end;
            // Bytes left after the mark make the stream invalid.
            return in.status() == QDataStream::Ok && end == EndMark && in.atEnd();
        }
        if (record != CellRecord)
            return false;
        quint32 row = 0, column = 0;
        QString text;
        in >> row >> column >> text;
        if (in.status() != QDataStream::Ok || row < 1 || row > rows || column < 1 || column > columns)
            return false;
        sheet.setCell(int(row), int(column), text);
    }
}

}  // namespace xls::cellstream
