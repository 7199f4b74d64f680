// The three bands of a list (fixed left, scrolling middle, fixed right):
// which view shows a column, their widths, the order and visibility of
// columns across them, and the columns sharing a definition grid's width.

#include "widgets/grid/DataGrid.h"

#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridView.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

namespace widgets {

// A left or right band gets its own overlay view only while it has visible width; an empty band,
// and the middle band, fall back to the main view, which holds every column.
GridView *DataGrid::viewForBand(Band band) const
{
    if (band == Band::Left && bandWidth(Band::Left) > 0)
        return m_left;
    if (band == Band::Right && bandWidth(Band::Right) > 0)
        return m_right;
    return m_main;
}

// Adds up the main view's widths of the band's visible columns; hidden columns add nothing. For
// example, visible left columns of 80 and 40 give 120. The middle band always reports 0 because it
// is not an overlay.
int DataGrid::bandWidth(Band band) const
{
    if (band == Band::Middle)
        return 0;
    int width = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).band == band && isColumnVisible(c))
            width += m_main->columnWidth(c);
    return width;
}

// The stable sort puts left-band columns first and right-band columns last, and keeps the order
// inside each band. For example, [3 (right), 0 (middle), 1 (left), 2 (middle)] becomes [1, 0, 2,
// 3]. An index outside the column range ranks as middle.
QVector<int> DataGrid::groupedByBand(QVector<int> order) const
{
    auto rank = [this](int c) {
        if (c < 0 || c >= columnCount())
            return 1;
        switch (column(c).band) {
        case Band::Left: return 0;
        case Band::Middle: return 1;
        case Band::Right: return 2;
        }
        // Covers a band value that none of the cases above matches.
        return 1;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return order;
}

void DataGrid::applyVisualOrder(const QVector<int> &order)
{
    // Handlers that check this flag, such as onSectionResized, skip the section changes made while
    // it is set.
    m_syncingSections = true;
    for (GridView *v : {m_main, m_left, m_right}) {
        QHeaderView *h = v->horizontalHeader();
        // Each header moves the logical column order[i] to visual position i in turn, so the
        // positions before i stay settled. The loop is bounded by the header's count so that a
        // longer order cannot run past the sections.
        for (int i = 0; i < order.size() && i < h->count(); ++i) {
            const int from = h->visualIndex(order[i]);
            // A visual index below zero means the header does not know that column, so the column
            // is left where it is.
            if (from != i && from >= 0)
                h->moveSection(from, i);
        }
    }
    m_syncingSections = false;
    // The overlays are placed again because the right band's position depends on the order and
    // widths of the columns.
    layoutBands();
    m_footer->update();
}

// The main view shows every visible column. The left and right views show only their own band's
// visible columns, so each overlay covers the same columns that the main view draws beneath it. A
// column with no stored width gets 100.
void DataGrid::applyVisibility()
{
    m_syncingSections = true;
    for (int c = 0; c < columnCount(); ++c) {
        const bool visible = m_visible.value(c, true);
        const Band band = column(c).band;
        const bool inLeft = visible && band == Band::Left;
        const bool inRight = visible && band == Band::Right;
        m_main->setColumnHidden(c, !visible);
        m_left->setColumnHidden(c, !inLeft);
        m_right->setColumnHidden(c, !inRight);
        const int width = m_widths.value(c, 100);
        if (visible)
            m_main->setColumnWidth(c, width);
        if (inLeft)
            m_left->setColumnWidth(c, width);
        if (inRight)
            m_right->setColumnWidth(c, width);
    }
    m_syncingSections = false;
    // Clearing the last fitted width makes the next fitColumns refit even though the viewport
    // width has not changed.
    m_lastFitWidth = -1;
    // Showing or hiding columns shifts the sections, so the filter editors are placed again.
    for (GridView *v : {m_main, m_left, m_right})
        v->gridHeader()->placeEditors();
    layoutBands();
    m_footer->update();
}

void DataGrid::setColumnsFitted(bool fitted)
{
    m_columnsFitted = fitted;
    // Forces a refit at the current viewport width.
    m_lastFitWidth = -1;
    layoutBands();
}

// Runs only in Definition mode or while columns are fitted. It shares the viewport width among the
// visible non-icon columns in proportion to their stored widths. For example, with a 500-pixel
// viewport and stored widths of 100 and 300, the columns get 125 and 375.
void DataGrid::fitColumns()
{
    if (m_mode != Mode::Definition && !m_columnsFitted)
        return;
    int available = m_main->viewport()->width();
    // At the width that was fitted last, nothing would change, so repeated layouts return early
    // here.
    if (available <= 0 || available == m_lastFitWidth)
        return;
    const int viewportWidth = available;
    QVector<int> shown;
    int total = 0;
    for (int c : visualColumns()) {
        if (!isColumnVisible(c))
            continue;
        if (column(c).iconColumn) {
            // An icon column with no stored width takes 25 pixels from the space that is shared.
            available -= m_widths.value(c, 25);   // an icon column keeps its width
            continue;
        }
        shown.append(c);
        // Each share is at least 1, so a stored width of zero still gets part of the space.
        total += qMax(1, m_widths.value(c, 100));
    }
    if (shown.isEmpty() || total <= 0)
        return;
    m_lastFitWidth = viewportWidth;
    // While m_fitting is set, onSectionResized does not store these widths in m_widths and does
    // not call layoutBands.
    m_fitting = true;
    int used = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        // The last column takes whatever is left, so rounding losses end up there. With 100 pixels
        // and three equal columns the widths are 33, 33 and 34. The product is done in qint64 so
        // that it cannot overflow.
        int w = i == shown.size() - 1 ? available - used
                                      : int(qint64(qMax(1, m_widths.value(c, 100))) * available / total);
        // The 8-pixel floor can push the total past the viewport when there are many columns.
        w = qMax(w, 8);
        m_main->setColumnWidth(c, w);
        used += w;
    }
    m_fitting = false;
}

void DataGrid::layoutBands()
{
    // Returns early while any of the child widgets is still missing.
    if (!m_main || !m_footer || !m_emptyLabel || !m_promptLabel || !m_leftEdge)
        return;
    // fitColumns and changes to the overlays' geometry can lead back here, so a call made during a
    // layout is ignored.
    if (m_inLayout)
        return;
    m_inLayout = true;
    fitColumns();
    const int leftWidth = bandWidth(Band::Left);
    const int rightWidth = bandWidth(Band::Right);
    const QRect vp = m_main->viewport()->geometry();
    const int headerHeight = m_main->horizontalHeader()->isHidden() ? 0 : m_main->horizontalHeader()->height();
    // The overlays start at the header's top edge so that they also cover the captions.
    const int top = vp.y() - headerHeight;
    int contentWidth = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (isColumnVisible(c))
            contentWidth += m_main->columnWidth(c);

    if (leftWidth > 0) {
        m_left->setGeometry(vp.x(), top, leftWidth, headerHeight + vp.height());
        m_left->show();
        m_left->raise();
        // The overlay scrolls to the main view's position so that its rows line up with the rows
        // beneath it.
        m_left->verticalScrollBar()->setValue(m_main->verticalScrollBar()->value());
    } else {
        m_left->hide();
    }
    if (rightWidth > 0) {
        // Against the right edge of the rows (left of the vertical scroll
        // bar), or right after the last column when all columns fit.
        const int x = vp.x() + qMin(vp.width(), contentWidth) - rightWidth;
        m_right->setGeometry(x, top, rightWidth, headerHeight + vp.height());
        m_right->show();
        m_right->raise();
        m_right->verticalScrollBar()->setValue(m_main->verticalScrollBar()->value());
    } else {
        m_right->hide();
    }

    m_leftEdge->setVisible(leftWidth > 0);
    m_rightEdge->setVisible(rightWidth > 0);
    if (leftWidth > 0) {
        // Thin edge markers sit on the inner border of each visible overlay.
        m_leftEdge->setGeometry(m_left->geometry().right(), top, 2, headerHeight + vp.height());
        m_leftEdge->raise();
    }
    if (rightWidth > 0) {
        m_rightEdge->setGeometry(m_right->geometry().left() - 1, top, 2, headerHeight + vp.height());
        m_rightEdge->raise();
    }

    const int rowHeight = m_main->verticalHeader()->defaultSectionSize();
    m_emptyLabel->setGeometry(vp.x(), vp.y(), vp.width(), rowHeight * 2);
    // The empty-rows text is shown only when the model has no rows, across two rows' height at the
    // top of the rows area.
    m_emptyLabel->setVisible(m_model->rowCount() == 0);
    m_emptyLabel->raise();
    // The prompt sits just below the caption row and fills the filter row's height less one pixel,
    // never a negative height.
    m_promptLabel->setGeometry(vp.x(), top + m_headerHeight, vp.width(), qMax(0, m_filterRowHeight - 1));
    m_promptLabel->raise();
    m_footer->update();
    m_inLayout = false;
}

// The x coordinate is in the grid's own coordinates. Visible overlays are checked first because
// they lie on top of the main view, and each is tested against its own viewport. The main header's
// logicalIndexAt gives -1 when x lies past the last section.
int DataGrid::columnAtGridX(int x) const
{
    for (GridView *band : {m_left, m_right}) {
        if (band->isHidden())
            continue;
        const int bx = band->viewport()->mapTo(this, QPoint(0, 0)).x();
        if (x >= bx && x < bx + band->viewport()->width())
            return band->horizontalHeader()->logicalIndexAt(x - bx);
    }
    const int mx = m_main->viewport()->mapTo(this, QPoint(0, 0)).x();
    return m_main->horizontalHeader()->logicalIndexAt(x - mx);
}

void DataGrid::onSectionResized(int logical, int, int newSize)
{
    // Sizes of zero or less, and the view's own copies made while syncing, are ignored, which
    // keeps the copies below from running this handler again.
    if (m_syncingSections || newSize <= 0)
        return;
    // Only widths set outside fitting are stored as the column's own width.
    if (!m_fitting && logical < m_widths.size())
        m_widths[logical] = newSize;
    m_syncingSections = true;
    // The new size goes to every view in which the column is shown.
    for (GridView *v : {m_main, m_left, m_right})
        if (!v->isColumnHidden(logical) && v->columnWidth(logical) != newSize)
            v->setColumnWidth(logical, newSize);
    m_syncingSections = false;
    // A resize that comes from fitting skips layoutBands, because layoutBands is what runs the
    // fitting.
    if (!m_fitting)
        layoutBands();
    m_footer->update();
}

}  // namespace widgets
