#pragma once
// A workbook read back through FreeXL, every sheet, each cell with the kind
// FreeXL reports for it: what a spreadsheet reader sees of a file we wrote.

#include <QString>
#include <QStringList>
#include <QVector>

namespace testsupport {

struct XlsCell {
    enum class Kind { Empty, Number, Text, Date, DateTime, Time };
    Kind kind = Kind::Empty;
    double number = 0;   // Number
    QString text;        // Text; Date "YYYY-MM-DD", DateTime "YYYY-MM-DD HH:MM:SS", Time "HH:MM:SS"
};

class XlsBook {
public:
    // Throws std::runtime_error when FreeXL cannot read the file.
    explicit XlsBook(const QString &path);

    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int sheet) const { return m_sheets.at(sheet).name; }
    int rowCount(int sheet) const { return int(m_sheets.at(sheet).rows.size()); }
    int columnCount(int sheet) const { return m_sheets.at(sheet).columns; }
    // Row and column from 0; outside the used area an empty cell.
    XlsCell cell(int sheet, int row, int column) const;
    // A row's cells as text (numbers in their shortest form), for comparisons.
    QStringList rowTexts(int sheet, int row) const;

private:
    struct Sheet {
        QString name;
        int columns = 0;
        QVector<QVector<XlsCell>> rows;
    };
    QVector<Sheet> m_sheets;
};

}  // namespace testsupport
