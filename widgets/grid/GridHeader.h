#pragma once
// Column headers of a data grid: the caption line, with a filter drop-down
// button at the right of each filterable column, and below it, when the grid
// shows one, the filter row whose editors the grid hands in.

#include <QHeaderView>
#include <QHash>
#include <QPointer>
#include <functional>

namespace widgets {

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setCaptionHeight(int height);
    int captionHeight() const { return m_captionHeight; }
    // 0 hides the filter row.
    void setFilterRowHeight(int height);
    int filterRowHeight() const { return m_filterRowHeight; }

    // The filter row editor of a column; the header places it under the
    // column's caption and shows it while the column is shown here.
    void setFilterEditor(int logical, QWidget *editor);
    QWidget *filterEditor(int logical) const { return m_editors.value(logical); }

    // Which columns offer the filter drop-down button, and which of them
    // carry a condition now (their button is drawn highlighted).
    void setFilterButtonPredicates(std::function<bool(int)> offered, std::function<bool(int)> active);
    QRect filterButtonRect(int logical) const;  // viewport coordinates

    QSize sizeHint() const override;

    void placeEditors();

signals:
    void filterButtonClicked(int logical, const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_captionHeight = 21;
    int m_filterRowHeight = 0;
    QHash<int, QPointer<QWidget>> m_editors;
    std::function<bool(int)> m_buttonOffered;
    std::function<bool(int)> m_buttonActive;
    int m_hover = -1;
    bool m_swallowRelease = false;
};

}  // namespace widgets
