/*
 * Draws and drives a horizontal header made of two stacked strips: the caption line of
 * m_captionHeight pixels and, under it, a filter row of m_filterRowHeight pixels whose editor
 * widgets are reparented onto the viewport. placeEditors lines each editor up under its section
 * and is rerun after every change of section size, order, count, header geometry or strip height.
 * Two predicate callbacks decide which sections get a drop-down arrow and which draw it
 * highlighted. A press on that arrow emits filterButtonClicked instead of sorting, and
 * m_swallowRelease carries that decision from press to release.
 */
#include "widgets/grid/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace widgets {

namespace {
// Width of the arrow's hit box; a section narrower than this plus 6 px gets no button.
constexpr int kButtonWidth = 14;
}

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    // Section -1: no sort arrow is drawn until a grid sets one.
    setSortIndicator(-1, Qt::AscendingOrder);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMouseTracking(true);
    setMinimumSectionSize(8);
    // Each of these signals moves sections under editors that are separate widgets, so every one
    // reruns placeEditors.
    connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { placeEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
}

void GridHeader::setCaptionHeight(int height)
{
    m_captionHeight = height;
    // The sizeHint height changes with the strip, so the layout must ask again.
    updateGeometry();
    placeEditors();
}

void GridHeader::setFilterRowHeight(int height)
{
    m_filterRowHeight = height;
    updateGeometry();
    placeEditors();
}

void GridHeader::setFilterEditor(int logical, QWidget *editor)
{
    // The replaced editor is only hidden; it is neither deleted nor reparented here.
    if (QWidget *old = m_editors.value(logical); old && old != editor)
        old->hide();
    if (editor) {
        // On the viewport the editor shares the coordinates of sectionViewportPosition and follows
        // horizontal scrolling through placeEditors.
        editor->setParent(viewport());
        m_editors.insert(logical, editor);
    } else {
        m_editors.remove(logical);
    }
    placeEditors();
}

void GridHeader::setFilterButtonPredicates(std::function<bool(int)> offered, std::function<bool(int)> active)
{
    m_buttonOffered = std::move(offered);
    m_buttonActive = std::move(active);
    // The predicates are read only when painting and hit-testing, so a repaint is enough.
    viewport()->update();
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // The height is the sum of both strips: 21 + 0 without a filter row, 21 + 22 = 43 with a 22 px
    // one.
    s.setHeight(m_captionHeight + m_filterRowHeight);
    return s;
}

QRect GridHeader::filterButtonRect(int logical) const
{
    if (!m_buttonOffered || !m_buttonOffered(logical) || isSectionHidden(logical))
        return {};
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    if (w < kButtonWidth + 6)
        return {};
    // A 100 px section at x 0 with the default caption height gives QRect(84, 2, 14, 17), inset 2
    // px from the right, top and bottom.
    return QRect(x + w - kButtonWidth - 2, 2, kButtonWidth, m_captionHeight - 4);
}

void GridHeader::placeEditors()
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QWidget *editor = it.value();
        if (!editor)
            continue;
        const int logical = it.key();
        // Hidden with no filter row, a column index past count(), a hidden section, or a section 1
        // px wide or less.
        if (m_filterRowHeight <= 0 || logical >= count() || isSectionHidden(logical) || sectionSize(logical) <= 1) {
            editor->hide();
            continue;
        }
        // One pixel narrower and shorter than the cell, so the border lines paintSection draws on
        // the right and bottom stay visible.
        editor->setGeometry(sectionViewportPosition(logical), m_captionHeight, sectionSize(logical) - 1,
                            m_filterRowHeight - 1);
        editor->show();
    }
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect caption(rect.x(), rect.y(), rect.width(), m_captionHeight);
    // rect spans both strips; the base header only paints the caption part.
    QHeaderView::paintSection(painter, caption, logicalIndex);
    if (m_filterRowHeight > 0) {
        const QRect row(rect.x(), rect.y() + m_captionHeight, rect.width(), rect.height() - m_captionHeight);
        painter->fillRect(row, palette().base());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(row.topRight(), row.bottomRight());
        painter->drawLine(row.bottomLeft(), row.bottomRight());
    }
    const QRect button = filterButtonRect(logicalIndex);
    if (button.isNull())
        return;
    const bool active = m_buttonActive && m_buttonActive(logicalIndex);
    // The arrow is drawn only when active or under the pointer, but filterButtonRect ignores
    // hover, so an undrawn arrow still takes clicks.
    if (!active && m_hover != logicalIndex)
        return;
    painter->save();
    const QColor arrow = active ? palette().color(QPalette::Highlight) : palette().color(QPalette::ButtonText);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(arrow);
    const QPointF c = QRectF(button).center();
    // An 8 px wide, 5 px tall triangle pointing down, centred in the button.
    const QPolygonF triangle{QPointF(c.x() - 4, c.y() - 2), QPointF(c.x() + 4, c.y() - 2), QPointF(c.x(), c.y() + 3)};
    painter->drawPolygon(triangle);
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Accepting the press and swallowing its release keeps the base header from sorting or
    // starting a resize there.
    if (pos.y() >= m_captionHeight) {
        // The filter row strip between editors: neither sort nor resize.
        event->accept();
        m_swallowRelease = true;
        return;
    }
    const int logical = logicalIndexAt(pos);
    if (event->button() == Qt::LeftButton && logical >= 0 && filterButtonRect(logical).contains(pos)) {
        m_swallowRelease = true;
        event->accept();
        emit filterButtonClicked(logical, event->globalPosition().toPoint());
        return;
    }
    // Reset before passing on, so an ordinary click's release reaches the base header.
    m_swallowRelease = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    // Double-clicks in the filter row or on the arrow are eaten so the base header does not act on
    // them.
    if (pos.y() >= m_captionHeight || (logical >= 0 && filterButtonRect(logical).contains(pos))) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    // Hover is tracked only in the caption strip; moving into the filter row gives -1 and hides an
    // inactive arrow.
    const int logical = event->position().y() < m_captionHeight ? logicalIndexAt(event->position().toPoint()) : -1;
    if (logical != m_hover) {
        m_hover = logical;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::leaveEvent(QEvent *event)
{
    // Leaving clears hover, so the last section's inactive arrow is not left drawn.
    m_hover = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}

void GridHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    // The base class recomputes section geometry first; the editors then follow it.
    placeEditors();
}

void GridHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    // A resized header can change section viewport positions, so the editors are placed again.
    placeEditors();
}

}  // namespace widgets
