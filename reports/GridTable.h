#pragma once
// What a data grid shows, through the output port of the lists: its visible
// columns in their on-screen order (the icon columns, which show no value,
// left out), their captions and widths, and its rows as its filter and sort
// leave them. Code columns and look-ups give the text the grid shows ("Teslim
// Edildi"); every other column gives the stored value in its own type.
//
// The columns are taken when the table is made; the grid must outlive it and
// keep its rows meanwhile (the export runs to its end before the window
// takes input again).

#include "reports/tables/TableSource.h"

#include <QHash>

namespace db {
class Dataset;
}

namespace widgets {
class DataGrid;
}

namespace reports {

class GridTable : public tables::TableSource {
public:
    explicit GridTable(const widgets::DataGrid &grid);

    QVector<tables::TableColumn> columns() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;

private:
    struct Column {
        int gridColumn = -1;
        int field = -1;                     // the dataset's field index; -1: none
        bool lookup = false;                // the grid's look-up text
        QHash<QString, QString> valueTexts; // a code column: stored value -> text shown
    };
    const widgets::DataGrid &m_grid;
    const db::Dataset *m_dataset = nullptr;
    QVector<Column> m_columns;   // in the order shown
};

}  // namespace reports
