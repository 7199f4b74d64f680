/*
 * Implements the grid's table views and the footer under them. A GridView built without a main
 * view scrolls and holds the focus; one built with a main view is a band view that takes no focus
 * and passes mouse presses on to its main view. Both ask the owning DataGrid for cell order,
 * focusable columns, band widths and search, and the main view calls back into it: a current-cell
 * change, focus arriving or a closed editor leads to DataGrid::ensureEditor, and a geometry or
 * size change leads to DataGrid::layoutBands. GridFooter paints one cell under the grid's footer
 * column, lined up with the view that shows that column.
 */
#include "widgets/grid/GridView.h"

#include "widgets/grid/DataGrid.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridDelegate.h"
#include "widgets/grid/GridHeader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace widgets {

// A non-null main marks this view as a band view; it uses the main view only to pass focus on and
// to skip the grid callbacks that belong to the main view.
GridView::GridView(DataGrid *grid, GridView *main, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_main(main)
{
    // The header is replaced before any other header setting, so the settings below apply to the
    // GridHeader.
    setHorizontalHeader(new GridHeader(this));
    // The view sorts nothing itself (the model does), and taking the header
    // switched its sort arrow off to match: the sorted column shows its arrow.
    horizontalHeader()->setSortIndicatorShown(true);
    // Row height is fixed at the font height plus 6 pixels, and never below plus 2, so each row is
    // a whole scroll step.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    // Columns scroll by pixel, which the band arithmetic in scrollTo relies on; rows scroll by
    // item, which alignTopRow requires.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A band view has no frame, focus or scroll bars of its own, so it draws flush over the main
    // view and only the main view scrolls.
    if (m_main) {
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

GridHeader *GridView::gridHeader() const
{
    // The cast relies on the constructor's GridHeader still being the header in use.
    return static_cast<GridHeader *>(horizontalHeader());
}

// Writes the open editor's current value into the model through the delegate while leaving the
// editor open; it does nothing when no editor is open or the delegate is not a GridDelegate.
void GridView::commitOpenEditor()
{
    auto *delegate = qobject_cast<GridDelegate *>(itemDelegate());
    if (delegate && isEditing())
        if (QWidget *editor = delegate->openEditor())
            commitData(editor);
}

// Chooses the next cell for a key move, so that the cursor only ever lands on focusable columns.
QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // In definition mode, Tab and Enter follow the grid's own cell order instead of the
        // table's.
        if (cursorAction == MoveNext && m_grid->mode() == DataGrid::Mode::Definition)
            return m_grid->nextCell(current);
        if (cursorAction == MoveLeft || cursorAction == MoveRight) {
            // Along the columns as shown, past hidden columns and the icon column.
            const QVector<int> order = m_grid->visualColumns();
            // A column missing from the shown order gives -1: Right then starts at the first shown
            // column, and Left finds nothing and stays put.
            int pos = int(order.indexOf(current.column()));
            const int step = cursorAction == MoveRight ? 1 : -1;
            // Example: order {3,0,2}, current column 0, Right: pos becomes 2 and column 2 is
            // returned if focusable; if it is not, the loop ends and the cell stays put.
            for (pos += step; pos >= 0 && pos < order.size(); pos += step)
                if (m_grid->isFocusableColumn(order[pos]))
                    return current.sibling(current.row(), order[pos]);
            return current;
        }
    }
    // Other moves (up, down, page, home, end) go to the base class, and the column is then
    // corrected.
    QModelIndex index = QTableView::moveCursor(cursorAction, modifiers);
    // If the base class lands on a column that takes no focus, keep the current column when it is
    // focusable, otherwise use the grid's first focusable column; when there is none (-1), the
    // index is left unchanged.
    if (index.isValid() && !m_grid->isFocusableColumn(index.column())) {
        const int column = current.isValid() && m_grid->isFocusableColumn(current.column())
                               ? current.column()
                               : m_grid->firstFocusableColumn();
        if (column >= 0)
            index = index.sibling(index.row(), column);
    }
    return index;
}

// Scrolls the main view as usual, then corrects the horizontal position for the fixed bands laid
// over its edges.
void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (isBandView()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The position before scrolling is kept so that it can be restored for a cell in a fixed band.
    const int before = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // Indexes past the grid's columns and grids without fixed bands keep the base class's result.
    if (!index.isValid() || index.column() >= m_grid->columnCount())
        return;
    const int left = m_grid->bandWidth(Band::Left);
    const int right = m_grid->bandWidth(Band::Right);
    if (left == 0 && right == 0)
        return;
    if (m_grid->column(index.column()).band != Band::Middle) {
        // A fixed band's cell is always in sight: keep the middle where it was.
        horizontalScrollBar()->setValue(before);
        return;
    }
    // A middle cell must not end up under a fixed band.
    const int x = columnViewportPosition(index.column());
    const int w = columnWidth(index.column());
    const int visibleLeft = left;
    const int visibleRight = viewport()->width() - right;
    int value = horizontalScrollBar()->value();
    // A cell wider than the free area is capped by x - visibleLeft, so its left edge stops at the
    // left band instead of passing under it: x=150 and w=600 give min(200, 50) = 50.
    if (x < visibleLeft)
        value -= visibleLeft - x;
    else if (x + w > visibleRight)
        value += qMin(x + w - visibleRight, x - visibleLeft);
    horizontalScrollBar()->setValue(value);
}

// Typed text goes to the grid's incremental search instead of the base class's item search.
void GridView::keyboardSearch(const QString &search)
{
    m_grid->incrementalSearch(search);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // Rows are added and removed by the window's buttons only.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in definition mode moves to the grid's next cell; on the last cell, where nextCell
        // gives no other cell, it opens the editor where it is.
        if (m_grid->mode() == DataGrid::Mode::Definition) {
            const QModelIndex next = m_grid->nextCell(currentIndex());
            if (next.isValid() && next != currentIndex())
                setCurrentIndex(next);
            else
                m_grid->ensureEditor();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape first clears a running search; with no search it falls to the base class.
        if (!m_grid->m_searchText.isEmpty()) {
            m_grid->resetIncrementalSearch();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
        // The search runs again from scratch with one character less, so "abc" becomes a fresh
        // search for "ab"; with only one character left the search is simply cleared.
        if (!m_grid->m_searchText.isEmpty()) {
            QString text = m_grid->m_searchText;
            text.chop(1);
            m_grid->resetIncrementalSearch();
            if (!text.isEmpty())
                m_grid->incrementalSearch(text);
            event->accept();
            return;
        }
        break;
    default:
        // Any key that types nothing (arrows, function keys) ends the search, but modifier keys
        // alone do not, since they come before a typed capital or symbol.
        if (event->text().isEmpty() || !event->text().at(0).isPrint())
            if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt
                && event->key() != Qt::Key_AltGr)
                m_grid->resetIncrementalSearch();
        break;
    }
    // Printable keys reach keyboardSearch through the base class.
    QTableView::keyPressEvent(event);
}

void GridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Only the main view opens editors; band views share its model and selection.
    if (!isBandView())
        m_grid->ensureEditor();
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
}

// Clears the search, hands the focus to the main view when this is a band view, lets the base
// class select the cell, and only then emits rowsClicked, so that receivers see the new selection.
void GridView::mousePressEvent(QMouseEvent *event)
{
    m_grid->resetIncrementalSearch();
    if (m_main)
        m_main->setFocus(Qt::MouseFocusReason);
    QTableView::mousePressEvent(event);
    emit m_grid->rowsClicked();
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!isBandView())
        m_grid->ensureEditor();
}

// Tab and Backtab out of an editor are handled here; every other way of closing goes to the base
// class, and the main view then reopens an editor for the current cell.
void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        if (!isBandView())
            m_grid->ensureEditor();
        return;
    }
    // The move is done here: the grid opens the next cell's editor itself
    // when the current cell changes.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Calls this class's moveCursor, so that definition mode and focusable columns apply to Tab as
    // well.
    const QModelIndex next = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (next.isValid() && next != currentIndex())
        setCurrentIndex(next);
    if (!isBandView())
        m_grid->ensureEditor();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Each scroll step is followed by realigning the top row.
    alignTopRow();
}

// Scrolled to the end, QTableView puts the last row against the bottom edge
// as measured by the hidden row header, whose size lags behind the rows' area
// once the filter row or the filter panel changes it: the top row then lay
// half under the filter row, or the last one under the bottom edge. The
// scroll bar's range already lets the last rows fit whole, so every position,
// the last included, starts with a whole row at the top.
void GridView::alignTopRow()
{
    // The vertical scroll value is a row index only when scrolling by item.
    if (verticalScrollMode() != ScrollPerItem)
        return;
    QHeaderView *rows = verticalHeader();
    const int value = verticalScrollBar()->value();
    // Out of range, including an empty table, nothing is moved.
    if (value < 0 || value >= rows->count())
        return;
    const int before = rows->offset();
    rows->setOffsetToSectionPosition(value);
    // The viewport is repainted only when the offset really moved, which saves a repaint on every
    // ordinary scroll step.
    if (rows->offset() != before)
        viewport()->update();
}

void GridView::updateGeometries()
{
    // The base class recomputes header and scroll bar geometry first; the top row is aligned and
    // the bands laid out against that result.
    QTableView::updateGeometries();
    alignTopRow();
    if (!isBandView())
        m_grid->layoutBands();
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Band views do not lay out bands themselves, so a band resizing cannot start another band
    // layout.
    if (!isBandView())
        m_grid->layoutBands();
}

// --- footer ------------------------------------------------------------------

GridFooter::GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
{
    // The footer is filled with the button colour of the palette, as a header row would be.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QSize GridFooter::sizeHint() const
{
    // The width of 100 is only a hint; the height is one text line plus 8 pixels.
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The top line is drawn even when no footer cell follows.
    const QColor line = palette().color(QPalette::Mid);
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);
    // No footer column, an index out of range or a hidden column leaves only the top line.
    const int c = m_grid->m_footerColumn;
    if (c < 0 || c >= m_grid->columnCount() || !m_grid->isColumnVisible(c))
        return;
    GridView *view = m_grid->viewForBand(m_grid->column(c).band);
    if (!view || view->isColumnHidden(c))
        return;
    // Maps the showing view's viewport origin into footer coordinates through the grid, the
    // footer's parent, so that the footer cell lines up under its column and follows horizontal
    // scrolling.
    const QPoint origin = view->viewport()->mapTo(this->parentWidget(), QPoint(0, 0)) - pos();
    QRect cell(origin.x() + view->columnViewportPosition(c), 2, view->columnWidth(c), height() - 4);
    // The middle band's cells end where the fixed bands begin.
    QRect clip = rect();
    // A middle-band cell is clipped to the main viewport minus both bands: left 100, right 50 and
    // a viewport 600 wide give a clip from 100 to 550.
    if (m_grid->column(c).band == Band::Middle) {
        QWidget *mainViewport = m_grid->m_main->viewport();
        const QPoint vp = mainViewport->mapTo(parentWidget(), QPoint(0, 0)) - pos();
        clip = QRect(vp.x() + m_grid->bandWidth(Band::Left), 0,
                     mainViewport->width() - m_grid->bandWidth(Band::Left) - m_grid->bandWidth(Band::Right),
                     height());
    }
    p.setClipRect(clip);
    // Insets of 1 pixel on the left and 2 on the right leave a gap between neighbouring column
    // cells; the rectangle is one pixel shorter so that its outline stays inside the footer.
    cell.adjust(1, 0, -2, 0);
    p.setPen(line);
    p.drawRect(cell.adjusted(0, 0, 0, -1));
    p.setPen(palette().color(QPalette::ButtonText));
    // The text is right-aligned with a 3 pixel margin inside the outline.
    p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, m_grid->footerText());
}

}  // namespace widgets
