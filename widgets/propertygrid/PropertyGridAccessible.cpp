/*
 * Exposes a property grid to Qt accessibility as a two-column table. A factory, installed once per
 * process, creates a GridAccessible for each grid. That table lists the cells of the shown rows in
 * order and then the viewport as its last child. It creates CellAccessible objects on first
 * request and registers them with QAccessible, so each row and column keeps one interface and id.
 * Cells hold only guarded pointers to the grid and row, and recompute their text, geometry and
 * state from them on each call. announcePropertyGridValues sends NameChanged for every value cell
 * created so far.
 */
#include "widgets/propertygrid/PropertyGridAccessible.h"

#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

namespace widgets {

namespace {

// Column indices of the accessible table: the caption column serves as the row header and the
// value column holds ordinary cells.
constexpr int CaptionColumn = 0;
constexpr int ValueColumn = 1;

// The table exposes these rows, in the grid's order, with hidden ones skipped. Every table index
// below (rowIndex, cellAt, selectedRows, rowDescription) is a position in this list. The list is
// rebuilt on each call, so indices follow rows being shown or hidden. A null grid gives an empty
// list.
QList<PropertyRow *> shownRows(const PropertyGrid *grid)
{
    QList<PropertyRow *> rows;
    if (grid) {
        for (PropertyRow *r : grid->rows())
            if (r->isVisible())
                rows << r;
    }
    return rows;
}

// One cell: a row's caption (its header) or its value. Cells have no QObject
// of their own; the table keeps one per row and column for the grid's life.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(PropertyGrid *grid, PropertyRow *row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    // Both links are QPointer, so a cell turns invalid once the grid or its row is destroyed.
    // Cached cells are never dropped from the table, so this check is what keeps a stale cell from
    // dereferencing.
    bool isValid() const override { return m_grid && m_row; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Only Name and Value get an answer. A header cell's Name is the row caption and its Value is
    // empty. A value cell answers both Name and Value with the grid's display text for the row's
    // objectName, so a reader announces the value itself.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        if (t == QAccessible::Name && isHeader())
            return m_row->caption();
        return isHeader() ? QString() : m_grid->displayText(m_row->objectName());
    }
    void setText(QAccessible::Text, const QString &) override {}

    // The row's rectangle is in viewport coordinates. A normal row is split at captionWidth, with
    // one pixel skipped between the two parts; a category row keeps the whole line. Example: a
    // line at (0,40) sized 300x20 with captionWidth 120 gives a header of (0,40) 120x20 and a
    // value of (121,40) 179x20. Both are then mapped to global coordinates.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect line = m_grid->rowRect(m_row);
        // A row with no laid-out rectangle has no position on screen, so the cell reports an empty
        // rectangle.
        if (line.isEmpty())
            return {};
        const int captionWidth = m_grid->captionWidth();
        QRect cell = line;
        if (!m_row->isCategory()) {
            cell = isHeader() ? QRect(0, line.top(), captionWidth, line.height())
                              : QRect(captionWidth + 1, line.top(), line.width() - captionWidth - 1, line.height());
        }
        return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override { return isHeader() ? QAccessible::RowHeader : QAccessible::Cell; }

    // A cell counts as invisible when the grid is hidden, the row has no rectangle, or the row
    // lies outside the viewport's visible area. Header cells stop there. Value cells add
    // read-only, focusable and selectable, and selected from the grid's focused row; focused is
    // set only while keyboard focus is somewhere inside the grid.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QRect line = m_grid->rowRect(m_row);
        if (!m_grid->isVisible() || line.isEmpty() || !m_grid->viewport()->rect().intersects(line))
            s.invisible = true;
        if (isHeader())
            return s;
        s.readOnly = m_grid->isReadOnly() || m_row->isReadOnly();
        s.focusable = !m_grid->isReadOnly() && m_row->canFocus();
        s.selectable = s.focusable;
        s.selected = isSelected();
        s.focused = s.selected && m_grid->isAncestorOf(QApplication::focusWidget());
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    // Selection mirrors the grid's focused row. Only that row's value cell counts as selected, and
    // nothing is selected in a read-only grid.
    bool isSelected() const override
    {
        return isValid() && !isHeader() && !m_grid->isReadOnly() && m_grid->focusedRow() == m_row;
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    // Defined after GridAccessible, because it needs that class's cell cache.
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    // Gives -1 when the row is hidden or destroyed.
    int rowIndex() const override { return int(shownRows(m_grid).indexOf(m_row)); }
    // A category row has a single cell, and it spans both columns.
    int columnExtent() const override { return m_row && m_row->isCategory() ? 2 : 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    PropertyRow *row() const { return m_row; }

private:
    bool isHeader() const { return m_column == CaptionColumn; }

    QPointer<PropertyGrid> m_grid;
    QPointer<PropertyRow> m_row;
    int m_column;
};

// Accessible table for one grid. It owns the cache of cell interfaces and releases them when it is
// destroyed.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(PropertyGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    ~GridAccessible() override
    {
        // Cells are registered with QAccessible, so they are released by id rather than by
        // deleting them directly.
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    PropertyGrid *grid() const { return static_cast<PropertyGrid *>(widget()); }

    // The same interface for a row and column every time: clients keep them.
    QAccessibleInterface *cell(PropertyRow *row, int column) const
    {
        // A category row has only its caption cell, so a request for its value column returns that
        // same cell. The cache therefore never holds a category row with column 1.
        if (row->isCategory())
            column = CaptionColumn;
        const auto key = std::make_pair(row, column);
        // A missing key yields the default id of zero, which this test treats as "not cached yet".
        if (const QAccessible::Id id = m_cells.value(key))
            return QAccessible::accessibleInterface(id);
        auto *cell = new CellAccessible(grid(), row, column);
        // m_cells is mutable so that this const lookup can fill the cache. Registering the cell
        // gives it the id that later lookups return.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    // Only cells already in the cache get the event. A value cell that no client has ever asked
    // for is not created here.
    void announceValues() const
    {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (it.key().second != ValueColumn)
                continue;
            QAccessibleEvent event(QAccessible::accessibleInterface(it.value()), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }

    // --- the tree: the cells line by line, then the viewport with the editor
    int childCount() const override
    {
        // One child for the viewport, plus one cell per category row and two per normal row.
        // Example: three normal rows and one category give 1 + 6 + 1 = 8.
        int count = 1;
        for (const PropertyRow *r : shownRows(grid()))
            count += r->isCategory() ? 1 : 2;
        return count;
    }

    // Walks the shown rows, subtracting each row's cell count until the index falls inside a row.
    // An index left at exactly 0 after all rows is the viewport. Example: rows normal, category,
    // normal with index 3: 3-2=1, then 1-1=0, which gives cell(third row, 0).
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        for (PropertyRow *r : shownRows(grid())) {
            const int cells = r->isCategory() ? 1 : 2;
            if (index < cells)
                return cell(r, index);
            index -= cells;
        }
        return index == 0 ? QAccessible::queryAccessibleInterface(grid()->viewport()) : nullptr;
    }

    // The inverse of child(). The viewport is the last index. Cells are found by pointer
    // comparison, which works because cell() returns the same object for the same row and column.
    // The search can create cells for rows not asked for yet.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == grid()->viewport())
            return childCount() - 1;
        int index = 0;
        for (PropertyRow *r : shownRows(grid())) {
            const int cells = r->isCategory() ? 1 : 2;
            for (int c = 0; c < cells; ++c, ++index) {
                if (cell(r, c) == child)
                    return index;
            }
        }
        return -1;
    }

    // Coordinates arrive in global space. A point on the open editor is reported as the viewport,
    // which contains it. Otherwise the row under the point decides, and an x at or left of
    // captionWidth picks the caption cell.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint pos = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        if (RowEditor *editor = grid()->activeEditor()) {
            if (editor->geometry().contains(pos))
                return QAccessible::queryAccessibleInterface(grid()->viewport());
        }
        PropertyRow *r = grid()->rowAt(pos);
        if (!r)
            return nullptr;
        return cell(r, pos.x() <= grid()->captionWidth() ? CaptionColumn : ValueColumn);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // --- the table
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // For a category row, column 1 returns its spanning caption cell through cell().
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const QList<PropertyRow *> rows = shownRows(grid());
        if (row < 0 || row >= rows.size() || column < 0 || column > ValueColumn)
            return nullptr;
        return cell(rows.at(row), column);
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // At most one cell: the focused row's value cell. There is none in a read-only grid or when
    // that row is hidden.
    QList<QAccessibleInterface *> selectedCells() const override
    {
        PropertyRow *focused = grid()->focusedRow();
        if (grid()->isReadOnly() || !focused || !focused->isVisible())
            return {};
        return {cell(focused, ValueColumn)};
    }
    QString columnDescription(int) const override { return {}; }
    int columnCount() const override { return 2; }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QString rowDescription(int row) const override
    {
        const QList<PropertyRow *> rows = shownRows(grid());
        return row >= 0 && row < rows.size() ? rows.at(row)->caption() : QString();
    }
    int rowCount() const override { return int(shownRows(grid()).size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    // Same rule as selectedCells. indexOf gives -1 for a null or hidden focused row.
    QList<int> selectedRows() const override
    {
        PropertyRow *focused = grid()->focusedRow();
        const int index = int(shownRows(grid()).indexOf(focused));
        if (grid()->isReadOnly() || index < 0)
            return {};
        return {index};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    // Selecting a line focuses it, as a click on it does.
    bool selectRow(int row) override
    {
        const QList<PropertyRow *> rows = shownRows(grid());
        // Succeeds only for an index in range, and only when the grid accepts focusing the row
        // with that objectName.
        return row >= 0 && row < rows.size() && grid()->focusRow(rows.at(row)->objectName());
    }
    // Column selection and unselecting are refused by returning false.
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    using PropertyCell = std::pair<PropertyRow *, int>;
    // Keys hold only 0 or 1 as the column, and category rows only 0.
    mutable QHash<PropertyCell, QAccessible::Id> m_cells;
};

// A value cell's header is the caption cell from the same cache, so the client gets the object it
// already knows for that row.
QList<QAccessibleInterface *> CellAccessible::rowHeaderCells() const
{
    if (!isValid() || isHeader())
        return {};
    if (auto *table = dynamic_cast<GridAccessible *>(parent()))
        return {table->cell(m_row, CaptionColumn)};
    return {};
}

// Answers only for the grid's class name and widget objects. Any other class gets null, so another
// factory or Qt's own widget support answers.
QAccessibleInterface *propertyGridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(PropertyGrid::staticMetaObject.className()) && object && object->isWidgetType())
        return new GridAccessible(static_cast<PropertyGrid *>(object));
    return nullptr;
}

}  // namespace

void installPropertyGridAccessibility()
{
    // The function-local static runs the installation once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(propertyGridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announcePropertyGridValues(PropertyGrid *grid)
{
    // When no client is active, nothing is sent, and the factory is not asked to build a table
    // just for the events.
    if (!grid || !QAccessible::isActive())
        return;
    // The cast checks that the grid's interface is this table before calling into it.
    if (auto *table = dynamic_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(grid)))
        table->announceValues();
}

}  // namespace widgets
