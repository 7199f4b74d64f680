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
    const widgets::DataGrid &m_grid;
    QVector<int> m_columns;       // grid columns, in the order shown
    QVector<bool> m_shownText;    // the grid's text rather than the stored value
};

}  // namespace reports
