/*
 * Shows a frameless-looking popup list of filter values, sized to at most 20 rows and at least 180
 * pixels wide. Clicking or activating an item closes the popup and emits chosen with its text.
 * Esc, caught by an event filter on the list, closes the popup without a choice. WA_DeleteOnClose
 * frees the widget on every close.
 */
#include "widgets/grid/FilterPopup.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace widgets {

FilterPopup::FilterPopup(const QStringList &values, QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    // Rows as tall as the grid's, so that the dots of Ü, Ö and İ stay whole.
    const int rowHeight = fontMetrics().height() + 6;
    for (const QString &value : values) {
        auto *item = new QListWidgetItem(value, m_list);
        // Each item's size hint is its text width plus padding, which sizeHintForColumn reads when
        // the width is computed below.
        item->setSizeHint(QSize(fontMetrics().horizontalAdvance(value) + 8, rowHeight));
    }
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(item->text()); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(item->text()); });

    // With more than 20 values the list scrolls: 35 values give a 20-row height.
    const int rows = qMin(int(values.size()), 20);
    const int width = qMax(180, m_list->sizeHintForColumn(0) + 30);
    resize(width, rows * rowHeight + 2 * lineWidth() + 4);
}

void FilterPopup::popUp(const QPoint &globalPos)
{
    // The popup's right edge lands 10 pixels right of globalPos, and its top 10 pixels below it.
    move(globalPos + QPoint(-width() + 10, 10));
    show();
    m_list->setFocus(Qt::PopupFocusReason);
}

void FilterPopup::choose(const QString &text)
{
    // With WA_DeleteOnClose, close schedules deletion instead of deleting at once, so emitting
    // afterwards still reaches listeners. Empty text is never emitted.
    close();
    if (!text.isEmpty())
        emit chosen(text);
}

bool FilterPopup::eventFilter(QObject *watched, QEvent *event)
{
    // The list would let Esc pass by unused; it closes the drop-down.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace widgets
