#pragma once
// What a list shows, for everything that writes a list to a file: the
// spreadsheet export of the list windows, the unattended command-line
// output and the exports of the report preview all read a list through this
// one interface, and every writer (tables::writeCsv, xls::writeTable) takes it.
//
// A source gives:
//   - the columns the operator sees, in their on-screen order (hidden columns
//     and the icon columns are not part of it), each with its caption, its
//     width on screen and, for numbers, the display format of the list;
//   - the rows in the order the list shows them, only those its filter lets
//     through;
//   - each value in its own type, never as display text:
//       QString                      text, memos, and code columns as the
//                                    list names them ("Teslim Edildi")
//       int, qlonglong, double       numbers (a stay length "Süre" too)
//       QDate, QDateTime, QTime      dates, date-times and times
//       bool                         yes/no values
//       a null QVariant              an empty cell
//     Pictures and other binary values have no place in a table.
//
// Implementations: reports::GridTable over a data grid; code without
// windows implements it over a dataset and a list of columns.

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace tables {

struct TableColumn {
    QString caption;
    int width = 0;          // on screen, in pixels; 0 when the source has no preference
    QString numberFormat;   // the list's format of a number column (",0.00 Saat", ",0"); empty: none
};

class TableSource {
public:
    virtual ~TableSource() = default;
    virtual QVector<TableColumn> columns() const = 0;
    virtual int rowCount() const = 0;
    // row 0..rowCount()-1, column 0..columns().size()-1
    virtual QVariant value(int row, int column) const = 0;
};

// Whether a value is a number (integer or floating point) for the writers.
inline bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Called by the writers now and then while they write rows: rows done so far
// and rows in all. Returning false stops the writing; nothing is written then.
using Progress = std::function<bool(int done, int total)>;

}  // namespace tables
