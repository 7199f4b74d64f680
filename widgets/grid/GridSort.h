#pragma once
// Row order of the grids: text as the operator reads it (Turkish collation,
// without regard to case), dates and numbers by their value. Empty cells
// come first in ascending order; rows with equal keys keep the dataset's
// order, whichever the direction.

#include "data/filter/Filter.h"

#include <QCollator>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace widgets {

enum class SortKeyKind {
    Text,    // the displayed text
    Number,  // numeric value
    Moment,  // QDateTime, QDate or QTime value
};

// Turkish collation, case-insensitive (ılgın = ILGIN, irem = İREM).
const QCollator &gridCollator();
int compareGridText(const QString &a, const QString &b);

// Three-way comparison of two keys of one kind; empty values first.
int compareSortKeys(SortKeyKind kind, const QVariant &a, const QVariant &b);

// The rows 0..count-1 in order. `keyOf(row)` gives the displayed text for
// Text and the value for Number and Moment. Each key is read once; text keys
// are turned into collation keys once, so a million rows sort in a few
// seconds at most.
QVector<int> sortRows(int count, SortKeyKind kind, bool descending, const std::function<QVariant(int)> &keyOf);
// The same for Number and Moment, with the keys read from the values as a
// dataset keeps them (no QVariant or QDateTime per row); the same order.
QVector<int> sortRowsByCell(int count, SortKeyKind kind, bool descending,
                            const std::function<db::CellView(int)> &cellOf);

}  // namespace widgets
