/*
 * Reads a whole .xls workbook into memory with FreeXL during construction and closes the reader
 * before returning, so the accessors only look up stored sheets. Each sheet is made active in
 * turn, sized from its dimensions and filled cell by cell. Cells that FreeXL cannot read, or
 * reports with a type not handled here, stay Empty. cell() and rowTexts() then give bounds-checked
 * lookups and a text form of one row.
 */
#include "tests/support/XlsBook.h"

#include <QFile>

#include <freexl.h>

#include <stdexcept>

namespace testsupport {

XlsBook::XlsBook(const QString &path)
{
    const void *handle = nullptr;
    // QFile::encodeName turns the path into the local file-system encoding that the C library
    // expects.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        throw std::runtime_error("FreeXL cannot open " + path.toStdString());
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        Sheet sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, s, &name) == FREEXL_OK && name)
            sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Dimensions and cell values both refer to the active worksheet, so the sheet is selected
        // before either is asked for.
        freexl_select_active_worksheet(handle, s);
        freexl_worksheet_dimensions(handle, &rows, &columns);
        sheet.columns = columns;
        // Every row is sized to the full column count, so each stored row has exactly `columns`
        // cells, and cells that are not filled keep the default Empty kind.
        sheet.rows.resize(int(rows));
        for (unsigned int r = 0; r < rows; ++r) {
            QVector<XlsCell> &row = sheet.rows[int(r)];
            row.resize(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                    continue;
                XlsCell &cell = row[c];
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = XlsCell::Kind::Number;
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = XlsCell::Kind::Number;
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = XlsCell::Kind::Text;
                    cell.text = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // The three date and time types share the text value and differ only in kind;
                    // for example, FREEXL_CELL_TIME gives Kind::Time with the text as FreeXL
                    // formats it.
                    cell.kind = v.type == FREEXL_CELL_DATE       ? XlsCell::Kind::Date
                                : v.type == FREEXL_CELL_DATETIME ? XlsCell::Kind::DateTime
                                                                 : XlsCell::Kind::Time;
                    cell.text = QString::fromUtf8(v.value.text_value);
                    break;
                default:
                    break;
                }
            }
        }
        m_sheets.append(sheet);
    }
    freexl_close(handle);
}

XlsCell XlsBook::cell(int sheet, int row, int column) const
{
    const Sheet &s = m_sheets.at(sheet);
    // Rows or columns outside the stored area give a default, Empty cell; the sheet index is not
    // checked here and must be in range.
    if (row < 0 || row >= s.rows.size() || column < 0 || column >= s.rows.at(row).size())
        return {};
    return s.rows.at(row).at(column);
}

QStringList XlsBook::rowTexts(int sheet, int row) const
{
    QStringList out;
    for (int c = 0; c < columnCount(sheet); ++c) {
        const XlsCell x = cell(sheet, row, c);
        // Numbers print in 'g' form with up to 15 significant digits, so 3.0 gives "3" and 0.1
        // gives "0.1". Every other kind contributes its text, which is empty for Empty cells, so
        // the list always has columnCount entries.
        out << (x.kind == XlsCell::Kind::Number ? QString::number(x.number, 'g', 15) : x.text);
    }
    return out;
}

}  // namespace testsupport
