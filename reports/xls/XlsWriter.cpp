/*
 * Keeps cells in a map keyed by row and column, and builds a fresh BiffWorkbook from them on every
 * save or workbookStream call, writing each value through putValue.
 */
#include "reports/xls/XlsWriter.h"

#include "reports/xls/BiffWorkbook.h"
#include "reports/xls/CellValue.h"

namespace xls {

void XlsWriter::setSheetName(const QString &name)
{
    // A throwaway workbook applies its own sheet-name rules; the name is kept as it comes back
    // from it.
    BiffWorkbook names;
    names.addSheet(name.isEmpty() ? QStringLiteral("Sayfa1") : name);
    m_sheetName = names.sheetName(0);
}

void XlsWriter::setCell(int row, int column, const QVariant &value)
{
    BiffWorkbook::checkCell(row, column);
    // Assigning only the value keeps a cell's bold flag, so setHeader's styling survives a later
    // setCell on the same cell.
    m_cells[key(row, column)].value = value;
}

void XlsWriter::setHeader(const QStringList &captions)
{
    for (int i = 0; i < captions.size(); ++i) {
        setCell(0, i, captions.at(i));
        m_cells[key(0, i)].bold = true;
    }
}

void XlsWriter::setColumnWidth(int column, double characters)
{
    // Out-of-range columns and non-positive widths are ignored without an error.
    if (column >= 0 && column < MaxColumns && characters > 0)
        m_widths[column] = characters;
}

QVariant XlsWriter::cell(int row, int column) const
{
    return m_cells.value(key(row, column)).value;
}

int XlsWriter::rowCount() const
{
    // Keys sort by row first, so the last key holds the highest row: row 3, column 5 is key 773,
    // and 773 >> 8 = 3 gives 4.
    return m_cells.isEmpty() ? 0 : int(m_cells.lastKey() >> 8) + 1;
}

int XlsWriter::columnCount() const
{
    int n = 0;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        n = std::max(n, int(it.key() & 0xFF) + 1);
    return n;
}

BiffWorkbook XlsWriter::build() const
{
    BiffWorkbook book;
    book.addSheet(m_sheetName);
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        book.setColumnWidth(it.key(), it.value());
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        CellStyles styles;
        if (it.value().bold)
            styles.text = BiffWorkbook::Bold;
        putValue(book, int(it.key() >> 8), int(it.key() & 0xFF), it.value().value, styles);
    }
    return book;
}

QByteArray XlsWriter::workbookStream() const
{
    return build().stream();
}

void XlsWriter::save(const QString &path) const
{
    build().save(path);
}

}  // namespace xls
