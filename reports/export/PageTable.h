#pragma once
// The texts of prepared pages as a table: texts whose tops lie together
// form a row, texts whose left edges line up across the whole report form a
// column. What the row-and-column exports (CSV, plain text, OpenDocument,
// spreadsheet) write.

#include "reports/engine/Prepared.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace reports {

struct TableCell {
    QString text;
    QVariant value;   // the value behind the text when it was one expression
    double left = 0;  // mm, where the text starts on its page
};

struct TableRow {
    QVector<TableCell> cells;   // one per column; empty text where nothing prints
};

struct PageTable {
    QVector<double> columnLefts;        // mm, one per column
    QVector<QVector<TableRow>> pages;   // the rows of each page
};

PageTable pageTable(const PreparedReport &report);

}  // namespace reports
