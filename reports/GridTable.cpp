#include "reports/GridTable.h"

#include "widgets/grid/DataGrid.h"
#include "widgets/grid/DatasetModel.h"

namespace reports {

GridTable::GridTable(const widgets::DataGrid &grid) : m_grid(grid)
{
    for (int c : grid.visualColumns()) {
        const widgets::GridColumn &col = grid.column(c);
        if (!grid.isColumnVisible(c) || col.iconColumn || col.field.isEmpty())
            continue;
        m_columns.append(c);
        m_shownText.append(col.hasValueList() || col.isLookup());
    }
}

QVector<tables::TableColumn> GridTable::columns() const
{
    QVector<tables::TableColumn> out;
    const db::Dataset *ds = m_grid.dataset();
    for (int c : m_columns) {
        const widgets::GridColumn &col = m_grid.column(c);
        tables::TableColumn t;
        t.caption = col.caption;
        t.width = m_grid.columnWidth(c);
        t.numberFormat = col.displayFormat;
        if (t.numberFormat.isEmpty() && ds && ds->hasField(col.field))
            t.numberFormat = ds->displayFormat(col.field);
        out.append(t);
    }
    return out;
}

int GridTable::rowCount() const
{
    return m_grid.rowCount();
}

QVariant GridTable::value(int row, int column) const
{
    const int datasetRow = m_grid.datasetRow(row);
    const int c = m_columns.at(column);
    const widgets::DatasetModel *model = m_grid.model();
    if (m_shownText.at(column)) {
        const QString text = model->cellText(datasetRow, c);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return model->cellValue(datasetRow, c);
}

}  // namespace reports
