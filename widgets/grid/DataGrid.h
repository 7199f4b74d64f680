#pragma once
// The data grid every window uses: the rows of one db::Dataset in a table,
// configured by the window (columns, bands, editors, formats) and working in
// one of two modes.
//
// List mode (the area lists): read only, whole rows selected, horizontal
// lines only, even rows tinted, cell hints for clipped text, incremental
// search while the operator types in a column, columns in three bands (fixed
// left, scrolling middle, fixed right), optional filter row and footer.
//
// Definition mode (the definition windows): cells edited in place with the
// focused cell's editor always open, Enter to the next cell (wrapping to the
// next row), no rows added or removed by the grid's own keys, columns sharing
// the grid's width, odd rows in the tool-tip colour. Leaving the grid keeps a
// pending edit; what the operator typed reaches the dataset when the editor
// loses the focus.
//
// The grid never filters rows itself: the filter row, the column header
// drop-downs and the period items build conditions and hand them to the
// dataset as its own filter, so counts, prints and command guards see the
// same rows as the grid. The dataset's current row is the grid's focused row.
//
// The class is defined by job: DataGrid.cpp (views, modes, rows, sorting),
// DataGridBands.cpp, DataGridFilterRow.cpp, DataGridFilterPanel.cpp,
// DataGridHeaderFilters.cpp, DataGridLayout.cpp (layout store) and
// DataGridSearch.cpp (incremental search).

#include "data/filter/Filter.h"
#include "widgets/grid/GridColumn.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollBar;
class QTableView;
class QToolButton;

namespace db {
class Dataset;
class DataSource;
}

namespace widgets {

class DatasetModel;
class GridView;
class GridFooter;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class Mode { List, Definition };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // --- configuration -----------------------------------------------------
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    void setColumns(const QVector<GridColumn> &columns);
    int columnCount() const;
    const GridColumn &column(int c) const;
    // A column by objectName, else by field; -1 when none.
    int findColumn(const QString &objectNameOrField) const;

    void setDataset(db::Dataset *dataset);
    // Follows the source when it is pointed at another dataset.
    void setDataSource(db::DataSource *source);
    db::Dataset *dataset() const;

    // The name screen readers give the list (the heading over it, the window's
    // caption); the tables of every band carry it.
    void setListName(const QString &name);

    // Height of the caption line of the headers (21 in lists, 23 in definitions).
    void setHeaderHeight(int height);
    int headerHeight() const { return m_headerHeight; }
    // The filter row, with the text it shows while it holds nothing.
    void setFilterRowVisible(bool visible, const QString &prompt = QString());
    bool isFilterRowVisible() const { return m_filterRow; }
    QString filterRowPrompt() const { return m_prompt; }
    bool isFilterRowPromptShown() const;
    // Filter drop-downs in the column headers (on unless switched off).
    void setHeaderFiltersEnabled(bool enabled);
    // Columns share the grid's width as definition grids do (icon columns
    // keep theirs), also in list mode.
    void setColumnsFitted(bool fitted);
    // The footer row, and the column under which it counts the rows (none:
    // the footer stays empty).
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }
    void setFooterSummary(const QString &column, const QString &format = QStringLiteral(",0"));
    QString footerText() const;
    // The pop-up menu of the rows (not owned).
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_popupMenu; }

    // --- views ---------------------------------------------------------------
    QTableView *view() const;          // the scrolling part; it takes the focus
    QTableView *leftBandView() const;  // the fixed bands (shown while they have columns)
    QTableView *rightBandView() const;
    DatasetModel *model() const { return m_model; }

    // --- rows ----------------------------------------------------------------
    int rowCount() const;
    int focusedRow() const;                     // the dataset's current row, -1 when none
    int datasetRow(int viewRow) const;          // through the sort order
    int viewRow(int datasetRow) const;
    QString cellText(int viewRow, const QString &column) const;
    // Focuses a cell (dataset row, column); in definition mode its editor
    // opens once the grid has the focus.
    void focusCell(int datasetRow, const QString &column);
    // Hands the text of the open editor to the dataset (also done when the
    // editor loses the focus and when Enter is pressed).
    void commitEditor();
    bool isEditorOpen() const;

    // --- sorting -------------------------------------------------------------
    void sortBy(const QString &column, SortOrder order);
    int sortColumn() const;
    SortOrder sortOrder() const;

    // --- filter --------------------------------------------------------------
    // Clears the filter (the filter row too), adds the period's condition on
    // the column at this moment of db::Clock, and makes the filter active;
    // Period::None only clears. Errors of re-reading rows reach the caller.
    void setPeriod(const QString &column, db::Period period);
    // Removes every condition; the filter stays active.
    void clearFilter();
    // The filter panel's on/off switch.
    void setFilterActive(bool active);
    bool isFilterActive() const;
    QString filterPanelText() const;
    bool isFilterPanelShown() const;
    // The filter row as the operator uses it.
    void setFilterRowText(const QString &column, const QString &text);
    QString filterRowText(const QString &column) const;
    // Gives the keyboard focus to the column's cell of the filter row, so
    // the operator types the condition at once. False without such a cell.
    bool focusFilterRow(const QString &column);
    // A column header's drop-down: "(Tümü)" then the distinct displayed
    // values of the rows that pass the filter; choosing one filters on it.
    QStringList headerFilterValues(const QString &column) const;
    void applyHeaderFilter(const QString &column, const QString &text);

    // --- columns -------------------------------------------------------------
    // Every column, shown or not, by logical index in the order shown.
    QVector<int> visualColumns() const;
    bool isColumnVisible(int column) const;
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(const QString &column) const { return isColumnVisible(findColumn(column)); }
    void setColumnVisible(const QString &column, bool visible) { setColumnVisible(findColumn(column), visible); }
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Moves a column to a position of the order shown; it stays in its band.
    void moveColumn(int column, int visualIndex);

    // --- layout --------------------------------------------------------------
    // Column order, widths, visibility and sort to an INI-format file, into
    // the file as it is (other entries kept); never the filter or summaries.
    // Throws std::runtime_error when the file cannot be written.
    void storeLayout(const QString &path) const;
    // Applies what the file holds for columns of this grid; entries of other
    // columns are ignored, columns missing from the file keep their layout.
    // A missing file changes nothing.
    void restoreLayout(const QString &path);

    // --- incremental search ----------------------------------------------------
    QString incrementalSearchText() const { return m_searchText; }

signals:
    void focusedRowChanged(int datasetRow);
    void entered();          // the grid got the focus
    void rowsClicked();      // a click on the rows, also on the focused one or below the last
    void doubleClicked();
    void columnVisibilityChanged(int column, bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridView;
    friend class GridFooter;

    void buildViews();
    void applyMode();
    void applyHeaderSettings();
    void applyVisibility();
    void applyVisualOrder(const QVector<int> &order);
    QVector<int> groupedByBand(QVector<int> order) const;
    void layoutBands();
    void fitColumns();
    int bandWidth(Band band) const;
    GridView *viewForBand(Band band) const;
    int columnAtGridX(int x) const;

    void connectDataset();
    void syncCurrentFromDataset();
    void onViewCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void onRowsReset();
    void keepCurrentHighlighted();
    void onHeaderClicked(int logical);
    void showSortIndicators();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved();
    void showHeaderFilterPopup(int logical, const QPoint &globalPos);
    void showPopupMenu(GridView *view, const QPoint &pos);

    void ensureEditor();
    bool focusIsInRows() const;
    int firstFocusableColumn() const;
    bool isFocusableColumn(int c) const;
    QModelIndex nextCell(const QModelIndex &from) const;
    void incrementalSearch(const QString &typed);
    void resetIncrementalSearch() { m_searchText.clear(); }

    // filter
    void setDatasetFilter(const db::Filter &filter);
    db::Filter currentFilter() const;
    void buildFilterRowEditors();
    void applyFilterRow(int c);
    void syncFilterRow();
    void updateFilterUi();
    void updatePrompt();
    QString describeFilter(const db::Filter &filter) const;
    QString describeNode(const db::FilterNode &node, bool root) const;
    QString describeCondition(const db::FilterCondition &c) const;
    struct DistinctValue {
        QString text;
        QVariant value;
    };
    QVector<DistinctValue> distinctValues(int c) const;
    bool columnHasCondition(int c) const;
    bool columnOffersFilter(int c) const;

    QString layoutSection(int c) const;

    Mode m_mode = Mode::List;
    DatasetModel *m_model = nullptr;
    GridView *m_main = nullptr;
    GridView *m_left = nullptr;
    GridView *m_right = nullptr;
    GridFooter *m_footer = nullptr;
    QScrollBar *m_hbar = nullptr;
    QWidget *m_panel = nullptr;
    QCheckBox *m_panelSwitch = nullptr;
    QLabel *m_panelText = nullptr;
    QToolButton *m_panelClear = nullptr;
    QLabel *m_promptLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_leftEdge = nullptr;   // the lines where the fixed bands meet the rows
    QWidget *m_rightEdge = nullptr;
    QPointer<db::DataSource> m_source;
    QPointer<QMenu> m_popupMenu;
    QList<QMetaObject::Connection> m_datasetConnections;

    QVector<bool> m_visible;
    QVector<int> m_widths;
    QHash<int, QWidget *> m_filterEditors;

    int m_headerHeight = 21;
    int m_filterRowHeight = 21;
    bool m_filterRow = false;
    QString m_prompt;
    bool m_headerFilters = true;
    bool m_footerVisible = false;
    int m_footerColumn = -1;
    QString m_footerFormat = QStringLiteral(",0");
    QString m_searchText;

    bool m_syncingCurrent = false;
    bool m_syncingSections = false;
    bool m_applyingFilterRow = false;
    bool m_fitting = false;
    bool m_inLayout = false;
    bool m_emittedFocusSinceReset = false;
    int m_lastFitWidth = -1;
    bool m_columnsFitted = false;
};

}  // namespace widgets
