#pragma once
// The table views inside a DataGrid: the scrolling view that holds the focus,
// and the fixed band views laid over its left and right edges (sharing its
// model and selection). Only DataGrid builds these.

#include <QPointer>
#include <QTableView>
#include <QWidget>

namespace widgets {

class DataGrid;
class GridHeader;

class GridView : public QTableView {
public:
    // `main` is null for the scrolling view, else the view a band lies over.
    GridView(DataGrid *grid, GridView *main, QWidget *parent);

    GridHeader *gridHeader() const;
    bool isBandView() const { return m_main != nullptr; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    void commitOpenEditor();
    void relayout() { updateGeometries(); }
    // Opens the cell's editor; false when the cell cannot be edited now.
    bool openEditor(const QModelIndex &index) { return QTableView::edit(index, AllEditTriggers, nullptr); }

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString &search) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void alignTopRow();

    DataGrid *m_grid;
    GridView *m_main;
};

// The footer row under the rows: one cell per shown column, the row count
// under the column the grid names.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid *grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataGrid *m_grid;
};

}  // namespace widgets
