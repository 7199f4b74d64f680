#pragma once
// A worksheet held as the texts of its non-empty cells: what the readers of
// both workbook kinds hand back.

#include "reports/xls/XlsReader.h"

#include <QHash>

namespace xls {

class CellSheet : public XlsReader::Sheet {
public:
    // The largest sheet a spreadsheet program makes: 1,048,576 rows and
    // 16,384 columns (A to XFD). Nothing beyond is a cell.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static bool isCell(qint64 row, qint64 column)
    {
        return row >= 1 && row <= MaxRows && column >= 1 && column <= MaxColumns;
    }

    // Keeps the text of a cell (1-based, isCell()); an empty text keeps nothing.
    void setCell(int row, int column, const QString &text)
    {
        if (text.isEmpty())
            return;
        m_cells.insert(key(row, column), text);
        m_rows = std::max(m_rows, row);
        m_columns = std::max(m_columns, column);
    }

    int rowCount() const override { return m_rows; }
    int columnCount() const override { return m_columns; }
    QString text(int row, int column) const override { return m_cells.value(key(row, column)); }

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QHash<quint64, QString> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

}  // namespace xls
