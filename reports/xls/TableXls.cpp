/*
 * Streams a TableSource into a BiffWorkbook. One number style per column is made up front, then
 * sheets of a header plus at most RowsPerSheet data rows are added until every row is written, and
 * the book is saved only at the end. The progress callback is asked at the start, every
 * ProgressStep rows and before saving; a false answer returns before anything touches the file.
 */
#include "reports/xls/TableXls.h"

#include "reports/xls/BiffWorkbook.h"
#include "reports/xls/CellValue.h"
#include "reports/xls/XlsError.h"

namespace xls {

namespace {

// Rows between two calls of the progress callback.
constexpr int ProgressStep = 500;

}  // namespace

double columnCharacters(int pixels)
{
    // A character of the sheet's default font (Arial 10) is 7 pixels wide,
    // plus 5 pixels of cell margin.
    return pixels > 5 ? (pixels - 5) / 7.0 : 0.0;
}

bool writeTable(const tables::TableSource &source, const QString &path, const tables::Progress &progress)
{
    const QVector<tables::TableColumn> columns = source.columns();
    if (columns.size() > BiffWorkbook::MaxColumns)
        throw Error(QStringLiteral("Excel 97-2003 çalışma sayfası en fazla %1 kolon alabilir; listede %2 kolon var.")
                        .arg(BiffWorkbook::MaxColumns)
                        .arg(columns.size()));
    const int rows = source.rowCount();
    if (progress && !progress(0, rows))
        return false;

    BiffWorkbook book;
    QVector<CellStyles> styles(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        const QString code = excelNumberFormat(columns.at(c).numberFormat);
        if (!code.isEmpty())
            styles[c].number = book.numberStyle(code);
    }
    const CellStyles header{BiffWorkbook::General, BiffWorkbook::Bold};

    int row = 0;
    // A do-while, so an empty list still gets one sheet with its header row. With 70,000 rows,
    // Sayfa1 takes rows 0 to 65,534 and Sayfa2 the remaining 4,465.
    do {
        book.addSheet(QStringLiteral("Sayfa%1").arg(book.sheetCount() + 1));
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).width > 0)
                book.setColumnWidth(c, columnCharacters(columns.at(c).width));
            putValue(book, 0, c, columns.at(c).caption, header);
        }
        const int end = std::min(rows, row + RowsPerSheet);
        for (int sheetRow = 1; row < end; ++row, ++sheetRow) {
            for (int c = 0; c < columns.size(); ++c)
                putValue(book, sheetRow, c, source.value(row, c), styles.at(c));
            if (progress && (row + 1) % ProgressStep == 0 && !progress(row + 1, rows))
                return false;
        }
    } while (row < rows);

    if (progress && !progress(rows, rows))
        return false;
    book.save(path);
    return true;
}

}  // namespace xls
