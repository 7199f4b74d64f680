/*
 * Adapts the page table to the table writers' source interface. The constructor flattens all pages
 * into one list of row pointers into its own copy of the table: the very first row becomes the
 * header and every later row a data row. Column widths come from the spacing of the column starts,
 * and each value comes from the cell's text or its typed value.
 */
#include "reports/export/PageTableSource.h"

#include <cmath>

namespace reports {

namespace {

constexpr double kScreenPixelsPerMm = 96.0 / 25.4;
constexpr double kLastColumnMm = 40;

}  // namespace

PageTableSource::PageTableSource(const PreparedReport &report, Values values)
    : m_table(pageTable(report)), m_values(values)
{
    // The header is the first row of the first page that has rows; later pages' first rows stay
    // data rows.
    for (const QVector<TableRow> &page : m_table.pages) {
        for (const TableRow &row : page) {
            if (!m_header)
                m_header = &row;
            else
                m_rows << &row;
        }
    }
}

QVector<tables::TableColumn> PageTableSource::columns() const
{
    QVector<tables::TableColumn> columns;
    const QVector<double> &lefts = m_table.columnLefts;
    for (int c = 0; c < lefts.size(); ++c) {
        tables::TableColumn column;
        column.caption = m_header ? m_header->cells[c].text : QString();
        // A column is as wide as the gap to the next start; the last column has no right neighbour
        // and gets a fixed 40 mm. Starts 10 and 35 give 25 mm, which is 94 pixels at 96 dpi.
        const double mm = c + 1 < lefts.size() ? lefts[c + 1] - lefts[c] : kLastColumnMm;
        column.width = int(std::lround(mm * kScreenPixelsPerMm));
        columns << column;
    }
    return columns;
}

int PageTableSource::rowCount() const
{
    return int(m_rows.size());
}

QVariant PageTableSource::cellValue(const TableCell &cell) const
{
    if (cell.text.isEmpty())
        return QVariant();
    // Typed values fall back to the text when they are missing, null or raw bytes.
    if (m_values == Values::Typed && cell.value.isValid() && !cell.value.isNull() &&
        cell.value.metaType().id() != QMetaType::QByteArray)
        return cell.value;
    return cell.text;
}

QVariant PageTableSource::value(int row, int column) const
{
    return cellValue(m_rows[row]->cells[column]);
}

}  // namespace reports
