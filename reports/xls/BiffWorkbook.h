#pragma once
// The record writer of Excel 97-2003 workbooks: BIFF8 records in the
// "Workbook" stream of an OLE2 container. It knows records, not values: the
// caller hands it numbers, texts and booleans with their cell format, row by
// row, and it lays out the workbook (globals, shared strings, sheets).
//
//     xls::BiffWorkbook book;
//     book.addSheet("Sayfa1");
//     book.setColumnWidth(0, 20);
//     book.text(0, 0, "Giriş Zamanı", xls::BiffWorkbook::Bold);
//     book.number(1, 0, 45351.57, xls::BiffWorkbook::DateTime);
//     book.save(path);
//
// Cells go to the sheet added last, in order: row by row, left to right.
// Texts are stored once (shared string table) as UTF-16, so Turkish letters
// survive. A date is a number, days since 30.12.1899 (see dateSerial), with a
// date format.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QDate;
class QTime;

namespace xls {

class BiffWorkbook {
public:
    // What one BIFF8 worksheet holds.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxText = 32767;   // characters of one cell

    // Cell formats every workbook has.
    enum Style : quint16 {
        General = 15,
        Date = 16,       // dd.mm.yyyy
        DateTime = 17,   // dd.mm.yyyy hh:mm:ss
        Time = 18,       // hh:mm:ss
        Bold = 19,       // the header row
    };

    BiffWorkbook();

    // A cell format for numbers with an Excel format code ("#,##0.00").
    // The same code gives the same format.
    quint16 numberStyle(const QString &formatCode);

    // Starts a new sheet; its name is cleaned of the characters a sheet name
    // may not hold and cut to 31 characters ("Sayfa<n>" when empty).
    void addSheet(const QString &name);
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int index) const { return m_sheets.at(index).name; }
    // Width of a column of the current sheet, in characters of the default font.
    void setColumnWidth(int column, double characters);

    // Throws xls::Error for a cell outside what a sheet holds.
    static void checkCell(int row, int column);

    // Cells of the current sheet. Throws xls::Error for a cell outside the
    // sheet or out of order. Texts longer than a cell holds are cut.
    void number(int row, int column, double value, quint16 style = General);
    void text(int row, int column, const QString &text, quint16 style = General);
    void boolean(int row, int column, bool value, quint16 style = General);

    // The bytes of the "Workbook" stream.
    QByteArray stream() const;
    // Writes the workbook into an OLE2 container, replacing an existing file
    // only once the new one is complete. Throws xls::Error.
    void save(const QString &path) const;

    // The serial of a day in the 1900 date system; false before 01.01.1900,
    // which the format cannot hold.
    static bool dateSerial(const QDate &date, double *serial);
    static double timeFraction(const QTime &time);

private:
    struct Sheet {
        QString name;
        QByteArray cells;                // the cell records, in order
        QVector<QPair<int, double>> widths;
        int firstRow = -1, lastRow = -1, firstColumn = MaxColumns, lastColumn = -1;
        int lastCellRow = -1, lastCellColumn = -1;
    };
    // Hands the stream out in pieces (globals, then each sheet), so that
    // saving never holds a second copy of the cells.
    void write(const std::function<void(const QByteArray &)> &put) const;
    Sheet &cellSheet(int row, int column);
    void cellHeader(Sheet &sheet, quint16 record, quint16 length, int row, int column, quint16 style);

    QVector<Sheet> m_sheets;
    QStringList m_strings;
    QHash<QString, quint32> m_stringIndex;
    quint32 m_stringReferences = 0;
    QVector<QString> m_formats;          // custom number formats, from index 167 on
};

}  // namespace xls
