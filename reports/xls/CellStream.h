#pragma once
// How the workbook reader's child process hands the cells of a worksheet
// back: a header, one record per non-empty cell, an end mark, in a
// QDataStream. The reading side trusts nothing in it.

#include <QByteArray>
#include <QString>

class QDataStream;

namespace xls {

class CellSheet;

namespace cellstream {

void writeHeader(QDataStream &out, quint32 rows, quint32 columns);
void writeCell(QDataStream &out, quint32 row, quint32 column, const QString &text);
void writeEnd(QDataStream &out);

// Fills the sheet from what the child wrote; false when the stream is cut
// short, malformed, or names a cell outside the sheet it announced.
bool read(const QByteArray &bytes, CellSheet &sheet);

}  // namespace cellstream

}  // namespace xls
