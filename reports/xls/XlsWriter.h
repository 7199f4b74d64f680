#pragma once
// Writes an Excel 97-2003 workbook (BIFF8 in an OLE2 container, stream
// "Workbook") with one worksheet.
//
//     xls::XlsWriter w;
//     w.setHeader({"Sicil No", "Adı Soyadı", "Giriş"});
//     w.setCell(1, 0, 1001);
//     w.setCell(1, 1, QStringLiteral("Ayşe Öztürk"));
//     w.setCell(1, 2, QDateTime::currentDateTime());
//     w.save(path);
//
// Rows and columns count from 0 (row 0 is the spreadsheet's row 1, column 0
// its column A). Values keep their types: text is stored as UTF-16 so that
// Turkish letters survive, numbers as numbers, booleans as booleans, and
// QDate / QDateTime / QTime as date serials (days since 30.12.1899) with a
// date, date-time or time format, so the spreadsheet sees dates, not text.
// Null values and empty texts leave the cell empty.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace xls {

class XlsWriter {
public:
    // What one BIFF8 worksheet can hold.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    XlsWriter() = default;

    void setSheetName(const QString &name);   // "Sayfa1" unless set; at most 31 characters
    QString sheetName() const { return m_sheetName; }

    // Throws xls::Error when the cell lies outside MaxRows x MaxColumns.
    void setCell(int row, int column, const QVariant &value);
    // Captions in row 0, bold.
    void setHeader(const QStringList &captions);
    // Width of a column in characters of the default font.
    void setColumnWidth(int column, double characters);

    QVariant cell(int row, int column) const;
    int rowCount() const;      // last used row + 1
    int columnCount() const;   // last used column + 1

    // Writes the workbook, replacing an existing file. Throws xls::Error with
    // the system's reason when the file cannot be created.
    void save(const QString &path) const;
    // The bytes of the "Workbook" stream (tests and diagnostics).
    QByteArray workbookStream() const;

private:
    struct Cell {
        QVariant value;
        bool bold = false;
    };
    static quint32 key(int row, int column) { return (quint32(row) << 8) | quint32(column); }

    QString m_sheetName = QStringLiteral("Sayfa1");
    QMap<quint32, Cell> m_cells;   // ordered by row, then column, as BIFF wants them
    QMap<int, double> m_widths;
};

}  // namespace xls
