#pragma once
// Cell painting and in-place editors of a data grid: a line editor for text
// and numbers, a drop-down for value lists, pick lists and look-ups.

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

namespace widgets {

class DatasetModel;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(DatasetModel *model, QObject *parent = nullptr);

    // Lists: a line under each row and no vertical lines.
    void setHorizontalLinesOnly(bool on) { m_horizontalLines = on; }
    // Rows whose index (from 0) % 2 == parity are painted in `color`.
    void setStripe(const QColor &color, int parity)
    {
        m_stripe = color;
        m_stripeParity = parity;
    }
    // The editor open now, if any.
    QWidget *openEditor() const { return m_editor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Cell hints: the whole text as a tool tip, only when the cell cuts it.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    DatasetModel *m_model;
    bool m_horizontalLines = false;
    QColor m_stripe;
    int m_stripeParity = 1;
    mutable QPointer<QWidget> m_editor;
};

}  // namespace widgets
