/*
 * Adapts a data grid to the table-source interface. The constructor fixes the column set once,
 * taking the grid's visible value columns in visual order, each with its dataset field, look-up
 * flag and code-to-text map. columns() reads captions and widths from the grid when it is called.
 * value() maps each grid row through the grid's filter and sort to a dataset row.
 */
#include "reports/GridTable.h"

#include "data/dataset/Dataset.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/DatasetModel.h"

namespace reports {

using widgets::DatasetModel;

GridTable::GridTable(const widgets::DataGrid &grid) : m_grid(grid), m_dataset(grid.dataset())
{
    for (int c : grid.visualColumns()) {
        const widgets::GridColumn &col = grid.column(c);
        // Hidden columns, icon columns and columns bound to no field are left out of the table.
        if (!grid.isColumnVisible(c) || col.iconColumn || col.field.isEmpty())
            continue;
        Column out;
        out.gridColumn = c;
        out.field = grid.model()->fieldIndex(c);
        out.lookup = col.isLookup();
        // The texts of a code column, keyed as the grid compares values.
        for (const widgets::ValueText &vt : col.valueList)
            out.valueTexts.insert(DatasetModel::keyOf(vt.value), vt.text);
        m_columns.append(out);
    }
}

QVector<tables::TableColumn> GridTable::columns() const
{
    QVector<tables::TableColumn> out;
    for (const Column &column : m_columns) {
        const widgets::GridColumn &col = m_grid.column(column.gridColumn);
        tables::TableColumn t;
        t.caption = col.caption;
        t.width = m_grid.columnWidth(column.gridColumn);
        t.numberFormat = col.displayFormat;
        // When the grid column sets no format, the dataset's display format for the field applies.
        if (t.numberFormat.isEmpty() && m_dataset && column.field >= 0)
            t.numberFormat = m_dataset->displayFormat(col.field);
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
    const Column &c = m_columns.at(column);
    if (!m_dataset || c.field < 0)
        return {};
    // `row` counts grid rows; the grid maps it to the dataset row under its current filter and
    // sort.
    const int datasetRow = m_grid.datasetRow(row);
    if (c.lookup) {
        const QString text = m_grid.model()->cellText(datasetRow, c.gridColumn);
        // An empty look-up text is returned as a null value rather than an empty string.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    const QVariant stored = m_dataset->value(datasetRow, c.field);
    if (c.valueTexts.isEmpty() || stored.isNull())
        return stored;
    // A code the list does not name shows as itself, as in the grid.
    const QString key = DatasetModel::keyOf(stored);
    // A stored code missing from the list is returned as its own key text; for example, an
    // unlisted 3 gives "3".
    return c.valueTexts.value(key, key);
}

}  // namespace reports
