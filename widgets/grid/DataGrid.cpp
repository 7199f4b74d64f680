/*
 * Builds the grid's three table views over one shared model and keeps the dataset's current row,
 * the view's current index and the selection in step. The constructor calls buildViews first,
 * because applyMode, applyHeaderSettings and updateFilterUi all work on the views, model and
 * labels it creates. Row focus flows both ways. A dataset currentRowChanged runs
 * syncCurrentFromDataset, which moves the view's current index while m_syncingCurrent is up. A
 * view currentChanged runs onViewCurrentChanged, which moves the dataset and resyncs when that is
 * refused. Header clicks set the model's sort, and the views' arrows are always redrawn from the
 * model.
 */
#include "widgets/grid/DataGrid.h"

#include "data/Formats.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/GridDelegate.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridTexts.h"
#include "widgets/grid/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace widgets {

namespace {

// w itself counts as within, and a null w gives false. The walk follows parentWidget, so it
// crosses window boundaries.
bool isWithin(const QWidget *w, const QWidget *ancestor)
{
    // Across windows too: the grid's own pop-ups count as the grid.
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

}  // namespace

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    buildViews();
    applyMode();
    applyHeaderSettings();
    updateFilterUi();
}

// Dropping the dataset connections here, before the base destructor deletes the views and model,
// keeps a dataset signal during teardown from reaching members that are already destroyed.
DataGrid::~DataGrid()
{
    // Focus moves while the window closes; this grid is half gone by then.
    disconnect(qApp, nullptr, this, nullptr);
    for (const auto &c : std::as_const(m_datasetConnections))
        disconnect(c);
}

// --- construction ---------------------------------------------------------------

void DataGrid::buildViews()
{
    m_model = new DatasetModel(this);
    m_main = new GridView(this, nullptr, this);
    m_main->setModel(m_model);
    // The main view's own horizontal bar stays off; m_hbar below the footer mirrors it instead.
    m_main->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_left = new GridView(this, m_main, m_main);
    m_right = new GridView(this, m_main, m_main);
    for (GridView *band : {m_left, m_right}) {
        band->setModel(m_model);
        // The bands share the main view's selection model, so one current index and one selection
        // serve all three views.
        band->setSelectionModel(m_main->selectionModel());
        band->hide();
    }
    for (GridView *v : {m_main, m_left, m_right}) {
        v->setItemDelegate(new GridDelegate(m_model, v));
        GridHeader *h = v->gridHeader();
        h->setSectionsMovable(true);
        h->setFilterButtonPredicates([this](int c) { return columnOffersFilter(c); },
                                     [this](int c) { return columnHasCondition(c); });
        connect(h, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
        // A section of a hidden column can still report a resize. It is skipped so the stored
        // width survives until the column is shown again.
        connect(h, &QHeaderView::sectionResized, this, [this, v](int logical, int oldSize, int newSize) {
            if (!v->isColumnHidden(logical))
                onSectionResized(logical, oldSize, newSize);
        });
        // Moves made while widths or order are being pushed to the views are ignored. A drag reads
        // this header's visual order, and it is regrouped by band before being applied.
        connect(h, &QHeaderView::sectionMoved, this, [this, h] {
            if (m_syncingSections)
                return;
            QVector<int> order;
            for (int i = 0; i < h->count(); ++i)
                order.append(h->logicalIndex(i));
            applyVisualOrder(groupedByBand(order));
        });
        connect(h, &GridHeader::filterButtonClicked, this, &DataGrid::showHeaderFilterPopup);
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint &pos) { showPopupMenu(v, pos); });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { emit doubleClicked(); });
    }

    connect(m_main->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onViewCurrentChanged);
    connect(m_main->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataGrid::keepCurrentHighlighted);
    connect(m_model, &DatasetModel::rowsReset, this, &DataGrid::onRowsReset);
    connect(m_model, &DatasetModel::sortChanged, this, &DataGrid::showSortIndicators);
    // Inserted or removed rows change whether the "no data" label shows and what the footer
    // counts.
    auto rowsMoved = [this] {
        m_emptyLabel->setVisible(m_model->rowCount() == 0);
        m_footer->update();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsMoved);

    // The fixed bands scroll up and down with the rows.
    QScrollBar *mainV = m_main->verticalScrollBar();
    for (GridView *band : {m_left, m_right}) {
        // The links run both ways without looping, because QScrollBar::setValue emits valueChanged
        // only when the value actually changes.
        connect(mainV, &QScrollBar::valueChanged, band->verticalScrollBar(), &QScrollBar::setValue);
        connect(band->verticalScrollBar(), &QScrollBar::valueChanged, mainV, &QScrollBar::setValue);
    }

    // The horizontal scroll bar lies under the footer, as the footer belongs to the rows.
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    QScrollBar *innerH = m_main->horizontalScrollBar();
    // m_hbar takes the inner bar's range and steps and shows only when the columns are wider than
    // the view. A range of 0..0 hides it.
    connect(innerH, &QScrollBar::rangeChanged, this, [this, innerH](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(innerH->pageStep());
        m_hbar->setSingleStep(innerH->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(innerH, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, innerH, &QScrollBar::setValue);
    // The footer is repainted on each horizontal scroll, since it draws under the columns' current
    // positions.
    connect(innerH, &QScrollBar::valueChanged, this, [this] { m_footer->update(); });
    m_hbar->hide();

    m_footer = new GridFooter(this);
    m_footer->hide();

    // The label is a child of the main view, so it lies over the rows. Mouse events pass through
    // it to the view.
    m_emptyLabel = new QLabel(gridText(GridText::NoData), m_main);
    m_emptyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyLabel->setContentsMargins(0, 6, 0, 0);

    // The loop runs over pointers to the two members, so both edge lines are built the same way.
    for (QWidget **edge : {&m_leftEdge, &m_rightEdge}) {
        *edge = new QWidget(m_main);
        (*edge)->setAutoFillBackground(true);
        (*edge)->setBackgroundRole(QPalette::Mid);
        (*edge)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*edge)->hide();
    }

    m_promptLabel = new QLabel(m_main);
    m_promptLabel->setAlignment(Qt::AlignCenter);
    m_promptLabel->setAutoFillBackground(true);
    m_promptLabel->setBackgroundRole(QPalette::Base);
    m_promptLabel->setForegroundRole(QPalette::PlaceholderText);
    m_promptLabel->setCursor(Qt::IBeamCursor);
    // Events of the prompt label go through this grid's eventFilter.
    m_promptLabel->installEventFilter(this);
    m_promptLabel->hide();

    m_panel = new QWidget(this);
    m_panel->setAutoFillBackground(true);
    m_panel->setBackgroundRole(QPalette::Button);
    auto *panelLayout = new QHBoxLayout(m_panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    m_panelClear = new QToolButton(m_panel);
    m_panelClear->setAutoRaise(true);
    m_panelClear->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_panelClear->setToolTip(gridText(GridText::FilterPanelClear));
    m_panelSwitch = new QCheckBox(m_panel);
    m_panelSwitch->setToolTip(gridText(GridText::FilterPanelSwitch));
    m_panelClear->setAccessibleName(gridText(GridText::FilterPanelClear));
    m_panelSwitch->setAccessibleName(gridText(GridText::FilterPanelSwitch));
    m_panelText = new QLabel(m_panel);
    m_panelText->setTextFormat(Qt::PlainText);
    panelLayout->addWidget(m_panelClear);
    panelLayout->addWidget(m_panelSwitch);
    panelLayout->addWidget(m_panelText, 1);
    connect(m_panelClear, &QToolButton::clicked, this, [this] { ui::guarded([this] { clearFilter(); }); });
    // When switching the filter is refused, updateFilterUi runs again so the panel is rebuilt
    // after the change that did not happen.
    connect(m_panelSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!ui::guarded([this, on] { setFilterActive(on); }))
            updateFilterUi();
    });
    m_panel->hide();

    // From top to bottom: the rows, the footer, the horizontal bar and the filter panel. Only the
    // rows stretch.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_main, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    layout->addWidget(m_panel);

    // entered fires only when focus comes from outside the grid. Moves between the grid's own
    // views, editors and pop-ups do not fire it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (isWithin(now, this) && !isWithin(old, this))
            emit entered();
        if (m_filterRow)
            updatePrompt();
    });
}

void DataGrid::setListName(const QString &name)
{
    setAccessibleName(name);
    for (GridView *view : {m_main, m_left, m_right})
        view->setAccessibleName(name);
}

void DataGrid::setMode(Mode mode)
{
    m_mode = mode;
    // The mode sets the header height itself, so a custom height must be set with setHeaderHeight
    // after setMode.
    m_headerHeight = mode == Mode::Definition ? 23 : 21;
    applyMode();
    applyHeaderSettings();
}

void DataGrid::applyMode()
{
    const bool definition = m_mode == Mode::Definition;
    m_model->setEditable(definition);
    const QPalette base = palette();
    for (GridView *v : {m_main, m_left, m_right}) {
        v->setSelectionBehavior(definition ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        v->setEditTriggers(definition ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
        v->setShowGrid(definition);
        v->setTabKeyNavigation(definition);
        // Each view's delegate is a GridDelegate, set in buildViews, which is why the static_cast
        // holds.
        auto *delegate = static_cast<GridDelegate *>(v->itemDelegate());
        delegate->setHorizontalLinesOnly(!definition);
        // Stripes count rows from one: lists tint the even rows, definition
        // grids paint the odd ones in the tool-tip colour.
        if (definition)
            delegate->setStripe(base.color(QPalette::ToolTipBase), 0);
        else
            delegate->setStripe(QColor(240, 251, 255), 1);
        // Qt's own alternating colours stay off; the delegate paints the stripes.
        v->setAlternatingRowColors(false);
        v->viewport()->update();
    }
    // m_lastFitWidth is reset to -1 before layoutBands, as at each change of widths or rows in
    // this file, so it no longer matches any real width.
    m_lastFitWidth = -1;
    layoutBands();
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    // m_visible and m_widths are rebuilt by logical index, parallel to the model's columns.
    m_model->setColumns(columns);
    m_visible.clear();
    m_widths.clear();
    for (const GridColumn &c : columns) {
        m_visible.append(c.visible);
        m_widths.append(c.width);
    }
    // m_syncingSections stays up while the widths are pushed into all three views.
    m_syncingSections = true;
    for (GridView *v : {m_main, m_left, m_right})
        for (int c = 0; c < columns.size(); ++c)
            v->setColumnWidth(c, columns[c].width);
    m_syncingSections = false;
    // A footer column beyond the new column count is dropped, so the footer shows nothing.
    if (m_footerColumn >= columns.size())
        m_footerColumn = -1;
    // The order is kept for the next steps: band order, then visibility, then filter editors and
    // panel, and finally the current cell, which depends on which columns are focusable.
    applyVisualOrder(groupedByBand(visualColumns()));
    applyVisibility();
    buildFilterRowEditors();
    updateFilterUi();
    syncCurrentFromDataset();
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

const GridColumn &DataGrid::column(int c) const
{
    return m_model->column(c);
}

int DataGrid::findColumn(const QString &objectNameOrField) const
{
    return m_model->findColumn(objectNameOrField);
}

void DataGrid::setDataset(db::Dataset *dataset)
{
    // Setting the same dataset again changes nothing. Otherwise the old dataset's connections are
    // dropped before the model switches.
    if (m_model->dataset() == dataset)
        return;
    for (const auto &c : std::as_const(m_datasetConnections))
        disconnect(c);
    m_datasetConnections.clear();
    m_model->setDataset(dataset);
    connectDataset();
    syncCurrentFromDataset();
    updateFilterUi();
}

void DataGrid::setDataSource(db::DataSource *source)
{
    // Only the previous source's signals to this grid are cut. A null source leaves the grid
    // without a dataset.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &db::DataSource::datasetChanged, this, [this](db::Dataset *ds) { setDataset(ds); });
    setDataset(source ? source->dataset() : nullptr);
}

db::Dataset *DataGrid::dataset() const
{
    return m_model->dataset();
}

void DataGrid::connectDataset()
{
    db::Dataset *ds = dataset();
    if (!ds)
        return;
    m_datasetConnections << connect(ds, &db::Dataset::currentRowChanged, this, [this](int row) {
        // Row changes during a model reset are ignored. onRowsReset resyncs and reports the row
        // once the reset ends.
        if (m_model->isResetting())
            return;
        syncCurrentFromDataset();
        m_emittedFocusSinceReset = true;
        emit focusedRowChanged(row);
    });
    // The flag is cleared when a reset starts. onRowsReset then emits focusedRowChanged only if no
    // row change was reported since that point, so each reset reports the row at least once.
    m_datasetConnections << connect(ds, &db::Dataset::aboutToReset, this, [this] { m_emittedFocusSinceReset = false; });
    m_datasetConnections << connect(ds, &db::Dataset::filterChanged, this, &DataGrid::updateFilterUi);
    m_datasetConnections << connect(ds, &db::Dataset::rowInserted, this, &DataGrid::syncCurrentFromDataset);
    m_datasetConnections << connect(ds, &db::Dataset::rowRemoved, this, &DataGrid::syncCurrentFromDataset);
}

QTableView *DataGrid::view() const
{
    return m_main;
}

QTableView *DataGrid::leftBandView() const
{
    return m_left;
}

QTableView *DataGrid::rightBandView() const
{
    return m_right;
}

// --- headers, footer, menu -----------------------------------------------------------

void DataGrid::setHeaderHeight(int height)
{
    m_headerHeight = height;
    applyHeaderSettings();
}

void DataGrid::applyHeaderSettings()
{
    // The filter row is at least 21 pixels high. A font height of 16 gives 24, and one of 12 gives
    // 21.
    m_filterRowHeight = qMax(21, fontMetrics().height() + 8);
    for (GridView *v : {m_main, m_left, m_right}) {
        v->gridHeader()->setCaptionHeight(m_headerHeight);
        // A filter row height of 0 hides the filter row in every header.
        v->gridHeader()->setFilterRowHeight(m_filterRow ? m_filterRowHeight : 0);
        v->relayout();
    }
    layoutBands();
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
}

void DataGrid::setFooterSummary(const QString &column, const QString &format)
{
    // An empty name and an unknown name both give -1, which leaves the footer empty.
    m_footerColumn = column.isEmpty() ? -1 : findColumn(column);
    m_footerFormat = format;
    m_footer->update();
}

QString DataGrid::footerText() const
{
    if (m_footerColumn < 0)
        return {};
    // The column only decides whether a summary shows; the value is always the view's row count.
    // With the default format ",0", for example, 1234 rows are formatted by db::formatNumber.
    return db::formatNumber(double(rowCount()), m_footerFormat);
}

void DataGrid::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

void DataGrid::showPopupMenu(GridView *view, const QPoint &pos)
{
    if (!m_popupMenu)
        return;
    // exec blocks until the menu closes. The position is mapped from the viewport of the view that
    // was clicked.
    m_popupMenu->exec(view->viewport()->mapToGlobal(pos));
}

// --- columns ---------------------------------------------------------------------

QVector<int> DataGrid::visualColumns() const
{
    QVector<int> order;
    // The main header holds every column, hidden ones too, in the order shown.
    const QHeaderView *h = m_main->horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
        order.append(h->logicalIndex(i));
    return order;
}

bool DataGrid::isColumnVisible(int c) const
{
    return c >= 0 && c < m_visible.size() && m_visible[c];
}

void DataGrid::setColumnVisible(int c, bool visible)
{
    // An out-of-range column or an unchanged state does nothing and emits nothing.
    if (c < 0 || c >= m_visible.size() || m_visible[c] == visible)
        return;
    m_visible[c] = visible;
    applyVisibility();
    // When the hidden column held the current cell, the resync moves it to a column that can still
    // take the focus.
    if (!visible && m_main->currentIndex().column() == c)
        syncCurrentFromDataset();
    emit columnVisibilityChanged(c, visible);
}

int DataGrid::columnWidth(int c) const
{
    // Out of range gives 0.
    return m_widths.value(c, 0);
}

void DataGrid::setColumnWidth(int c, int width)
{
    // A non-positive width is rejected. A hidden column's width is stored and only reaches the
    // main view while the column is visible.
    if (c < 0 || c >= m_widths.size() || width <= 0)
        return;
    m_widths[c] = width;
    m_lastFitWidth = -1;
    if (isColumnVisible(c))
        m_main->setColumnWidth(c, width);
    layoutBands();
}

void DataGrid::moveColumn(int c, int visualIndex)
{
    if (c < 0 || c >= columnCount())
        return;
    QVector<int> order = visualColumns();
    order.removeOne(c);
    // The column is taken out, then inserted at a clamped position. With order [0,1,2,3], moving 3
    // to 1 gives [0,3,1,2]; an index of 10 clamps to 3, the end.
    order.insert(qBound(0, visualIndex, int(order.size())), c);
    applyVisualOrder(groupedByBand(order));
}

bool DataGrid::isFocusableColumn(int c) const
{
    // Icon columns and hidden columns never take the focus.
    return c >= 0 && c < columnCount() && isColumnVisible(c) && !column(c).iconColumn;
}

int DataGrid::firstFocusableColumn() const
{
    for (int c : visualColumns())
        if (isFocusableColumn(c))
            return c;
    return -1;
}

// --- rows ----------------------------------------------------------------------

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

int DataGrid::focusedRow() const
{
    return dataset() ? dataset()->currentRow() : -1;
}

int DataGrid::datasetRow(int viewRow) const
{
    return m_model->datasetRow(viewRow);
}

int DataGrid::viewRow(int datasetRow) const
{
    return m_model->viewRow(datasetRow);
}

QString DataGrid::cellText(int viewRow, const QString &columnName) const
{
    return m_model->cellText(m_model->datasetRow(viewRow), findColumn(columnName));
}

void DataGrid::syncCurrentFromDataset()
{
    if (m_model->isResetting())
        return;
    db::Dataset *ds = dataset();
    // viewRow of -1, meaning no current row or a row outside the view, clears the current cell
    // below.
    const int v = m_model->viewRow(ds ? ds->currentRow() : -1);
    QItemSelectionModel *sm = m_main->selectionModel();
    const QModelIndex current = sm->currentIndex();
    m_syncingCurrent = true;
    if (v < 0) {
        if (current.isValid())
            sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        // The current column is kept when it can still take the focus. Otherwise the first
        // focusable column in visual order is used, and column 0 when there is none.
        int c = current.isValid() && isFocusableColumn(current.column()) ? current.column() : firstFocusableColumn();
        if (c < 0)
            c = 0;
        const QModelIndex target = m_model->index(v, c);
        // The index is set only when it differs or is not selected, so an unchanged row causes no
        // extra selection signals. In list mode the whole row is selected.
        if (target != current || !sm->isSelected(target)) {
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (m_mode == Mode::List)
                flags |= QItemSelectionModel::Rows;
            sm->setCurrentIndex(target, flags);
        }
    }
    // While m_syncingCurrent was up, onViewCurrentChanged and keepCurrentHighlighted ignored the
    // changes made above.
    m_syncingCurrent = false;
}

void DataGrid::keepCurrentHighlighted()
{
    // A click below the last row or a Ctrl+click clears the view's selection
    // while its current row stays: the commands would then act on a row the
    // operator does not see chosen.
    QItemSelectionModel *sm = m_main->selectionModel();
    const QModelIndex current = sm->currentIndex();
    // Changes made by syncCurrentFromDataset, a missing current index and an index that is already
    // selected are left alone.
    if (m_syncingCurrent || !current.isValid() || sm->isSelected(current))
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_mode == Mode::List)
        flags |= QItemSelectionModel::Rows;
    sm->select(current, flags);
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    // While the model is following the dataset, view changes do not move the dataset back.
    if (m_syncingCurrent || m_model->isFollowingDataset())
        return;
    db::Dataset *ds = dataset();
    if (!ds || !current.isValid())
        return;
    const int row = m_model->datasetRow(current.row());
    // A view row without a dataset row, or the row the dataset is already on, changes nothing.
    if (row < 0 || row == ds->currentRow())
        return;
    // Moving to another row posts the row left; when that fails the grid
    // goes back to the row the dataset stayed on.
    if (!ui::guarded([ds, row] { ds->setCurrentRow(row); }))
        QTimer::singleShot(0, this, &DataGrid::syncCurrentFromDataset);
}

void DataGrid::onRowsReset()
{
    // A reset can change the rows and their widths, so fitting, the current cell, the filter
    // panel, the empty label and the bands are all redone.
    m_lastFitWidth = -1;
    syncCurrentFromDataset();
    updateFilterUi();
    m_emptyLabel->setVisible(m_model->rowCount() == 0);
    layoutBands();
    if (!m_emittedFocusSinceReset) {
        m_emittedFocusSinceReset = true;
        emit focusedRowChanged(focusedRow());
    }
}

void DataGrid::focusCell(int datasetRow, const QString &columnName)
{
    // A dataset row that the view does not show does nothing.
    const int v = m_model->viewRow(datasetRow);
    if (v < 0)
        return;
    int c = findColumn(columnName);
    // An unknown or unfocusable column falls back to the first focusable one. When there is none,
    // nothing moves.
    if (!isFocusableColumn(c))
        c = firstFocusableColumn();
    if (c < 0)
        return;
    const QModelIndex target = m_model->index(v, c);
    // An open editor on another cell hands its text to the dataset before the cell changes, so it
    // is not lost.
    if (m_main->isEditing() && m_main->currentIndex() != target)
        m_main->commitOpenEditor();
    m_main->setCurrentIndex(target);
    m_main->scrollTo(target);
    ensureEditor();
}

void DataGrid::commitEditor()
{
    m_main->commitOpenEditor();
}

bool DataGrid::isEditorOpen() const
{
    return m_main->isEditing();
}

bool DataGrid::focusIsInRows() const
{
    QWidget *focus = QApplication::focusWidget();
    // Editors sit inside the viewport, so a focused editor counts as being in the rows.
    return focus && (focus == m_main || m_main->viewport()->isAncestorOf(focus));
}

void DataGrid::ensureEditor()
{
    // The editor opens only in definition mode, only when none is open, and only when the keyboard
    // focus is already in the rows.
    if (m_mode != Mode::Definition || m_main->isEditing() || !focusIsInRows())
        return;
    const QModelIndex current = m_main->currentIndex();
    if (!current.isValid() || !(m_model->flags(current) & Qt::ItemIsEditable))
        return;
    m_main->openEditor(current);
}

QModelIndex DataGrid::nextCell(const QModelIndex &from) const
{
    if (!from.isValid())
        return {};
    // Only focusable columns are stepped through, in visual order. With order [2,0,3], row 4
    // column 0 leads to row 4 column 3; row 4 column 3 leads to row 5 column 2.
    QVector<int> order;
    for (int c : visualColumns())
        if (isFocusableColumn(c))
            order.append(c);
    if (order.isEmpty())
        return from;
    const int pos = int(order.indexOf(from.column()));
    // A column outside the order (pos -1) skips to the first focusable column of the next row.
    if (pos >= 0 && pos + 1 < order.size())
        return from.sibling(from.row(), order[pos + 1]);
    if (from.row() + 1 < m_model->rowCount())
        return m_model->index(from.row() + 1, order.first());
    return from;  // the last cell of the last row: no new row
}

// --- sorting ---------------------------------------------------------------------

void DataGrid::sortBy(const QString &columnName, SortOrder order)
{
    m_model->setSort(findColumn(columnName), order);
}

int DataGrid::sortColumn() const
{
    return m_model->sortColumn();
}

SortOrder DataGrid::sortOrder() const
{
    return m_model->sortOrder();
}

void DataGrid::showSortIndicators()
{
    for (GridView *v : {m_main, m_left, m_right}) {
        // A sort column of -1 clears the arrow on every header.
        if (m_model->sortColumn() >= 0)
            v->horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder() == SortOrder::Descending
                                                                               ? Qt::DescendingOrder
                                                                               : Qt::AscendingOrder);
        else
            v->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
}

void DataGrid::onHeaderClicked(int logical)
{
    // The header turned its arrow on the click already; it shows the
    // model's order, whatever the click did.
    showSortIndicators();
    if (logical < 0 || logical >= columnCount())
        return;
    const GridColumn &col = column(logical);
    if (!col.sortable || col.iconColumn)
        return;
    SortOrder order = SortOrder::Ascending;
    // Ctrl+click clears the sort. A click on the column that is already ascending sorts it
    // descending. Any other click, including one on a descending column, sorts ascending.
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
        order = SortOrder::None;
    else if (m_model->sortColumn() == logical && m_model->sortOrder() == SortOrder::Ascending)
        order = SortOrder::Descending;
    // Any sort moves the focus to the first row, keeping the column when it can take the focus.
    // onViewCurrentChanged then moves the dataset to that row.
    m_model->setSort(order == SortOrder::None ? -1 : logical, order);
    if (m_model->rowCount() > 0) {
        const QModelIndex current = m_main->currentIndex();
        const int c = current.isValid() && isFocusableColumn(current.column()) ? current.column() : firstFocusableColumn();
        if (c >= 0) {
            m_main->setCurrentIndex(m_model->index(0, c));
            m_main->scrollTo(m_model->index(0, c));
        }
    }
}

}  // namespace widgets
