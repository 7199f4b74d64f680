#pragma once
// One value into a workbook cell, in its own type: numbers as numbers (with
// the given number format), dates, date-times and times as date serials with
// a date format, booleans as booleans, everything else as text. Null values,
// empty texts and binary values (pictures) leave the cell empty; a day before
// 1900, which the format cannot hold as a date, is written as its text.

#include "reports/xls/BiffWorkbook.h"

#include <QVariant>

namespace xls {

struct CellStyles {
    quint16 number = BiffWorkbook::General;   // for numbers
    quint16 text = BiffWorkbook::General;     // for texts (Bold in a header)
};

void putValue(BiffWorkbook &book, int row, int column, const QVariant &value, const CellStyles &styles = {});

// The Excel format code of a list's number format (",0.00 Saat" ->
// "#,##0.00\" Saat\""): "," asks for thousands separators, zeros and "#"
// after "." for the decimals, other text is kept as literal text. An empty
// or unusable format gives an empty code (the general format).
QString excelNumberFormat(const QString &listFormat);

}  // namespace xls
