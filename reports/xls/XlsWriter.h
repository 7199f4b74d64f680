#pragma once
// A small workbook built cell by cell, in any order, then saved: an Excel
// 97-2003 workbook with one worksheet. Lists are written with
// xls::writeTable; this serves small sheets made by hand (tests, samples).
//
//     xls::XlsWriter w;
//     w.setHeader({"Sicil No", "Adı Soyadı", "Giriş"});
//     w.setCell(1, 0, 1001);
//     w.setCell(1, 1, QStringLiteral("Ayşe Öztürk"));
//     w.setCell(1, 2, QDateTime::currentDateTime());
//     w.save(path);
//
// Rows and columns count from 0 (row 0 is the spreadsheet's row 1, column 0
// its column A). Values keep their types as xls::putValue writes them.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace xls {

class BiffWorkbook;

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

    // Writes the workbook; an existing file is replaced only by a complete
    // new one. Throws xls::Error with the reason when it cannot be written.
    void save(const QString &path) const;
    // The bytes of the "Workbook" stream (tests and diagnostics).
    QByteArray workbookStream() const;

private:
    struct Cell {
        QVariant value;
        bool bold = false;
    };
    static quint32 key(int row, int column) { return (quint32(row) << 8) | quint32(column); }
    BiffWorkbook build() const;

    QString m_sheetName = QStringLiteral("Sayfa1");
    QMap<quint32, Cell> m_cells;   // ordered by row, then column, as BIFF wants them
    QMap<int, double> m_widths;
};

}  // namespace xls
