#include "widgets/grid/DataGrid.h"

#include "data/Formats.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "widgets/grid/DatasetModel.h"
#include "widgets/grid/FilterPopup.h"
#include "widgets/grid/GridDelegate.h"
#include "widgets/grid/GridHeader.h"
#include "widgets/grid/GridSort.h"
#include "widgets/grid/GridTexts.h"
#include "widgets/grid/GridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace widgets {

namespace {

// The filter row's drop-down of a look-up column reads the look-up rows each
// time it opens, so it follows changes of the other dataset.
class FilterCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

const char *sortOrderName(SortOrder order)
{
    switch (order) {
    case SortOrder::Ascending: return "Ascending";
    case SortOrder::Descending: return "Descending";
    case SortOrder::None: break;
    }
    return "None";
}

SortOrder sortOrderFromName(const QString &name)
{
    if (name.compare(QLatin1String("Ascending"), Qt::CaseInsensitive) == 0)
        return SortOrder::Ascending;
    if (name.compare(QLatin1String("Descending"), Qt::CaseInsensitive) == 0)
        return SortOrder::Descending;
    return SortOrder::None;
}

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
    m_main->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_left = new GridView(this, m_main, m_main);
    m_right = new GridView(this, m_main, m_main);
    for (GridView *band : {m_left, m_right}) {
        band->setModel(m_model);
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
        connect(h, &QHeaderView::sectionResized, this, [this, v](int logical, int oldSize, int newSize) {
            if (!v->isColumnHidden(logical))
                onSectionResized(logical, oldSize, newSize);
        });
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
    auto rowsMoved = [this] {
        m_emptyLabel->setVisible(m_model->rowCount() == 0);
        m_footer->update();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsMoved);

    // The fixed bands scroll up and down with the rows.
    QScrollBar *mainV = m_main->verticalScrollBar();
    for (GridView *band : {m_left, m_right}) {
        connect(mainV, &QScrollBar::valueChanged, band->verticalScrollBar(), &QScrollBar::setValue);
        connect(band->verticalScrollBar(), &QScrollBar::valueChanged, mainV, &QScrollBar::setValue);
    }

    // The horizontal scroll bar lies under the footer, as the footer belongs to the rows.
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    QScrollBar *innerH = m_main->horizontalScrollBar();
    connect(innerH, &QScrollBar::rangeChanged, this, [this, innerH](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(innerH->pageStep());
        m_hbar->setSingleStep(innerH->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(innerH, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, innerH, &QScrollBar::setValue);
    connect(innerH, &QScrollBar::valueChanged, this, [this] { m_footer->update(); });
    m_hbar->hide();

    m_footer = new GridFooter(this);
    m_footer->hide();

    m_emptyLabel = new QLabel(gridText(GridText::NoData), m_main);
    m_emptyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyLabel->setContentsMargins(0, 6, 0, 0);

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
    connect(m_panelSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!ui::guarded([this, on] { setFilterActive(on); }))
            updateFilterUi();
    });
    m_panel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_main, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    layout->addWidget(m_panel);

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
        auto *delegate = static_cast<GridDelegate *>(v->itemDelegate());
        delegate->setHorizontalLinesOnly(!definition);
        // Stripes count rows from one: lists tint the even rows, definition
        // grids paint the odd ones in the tool-tip colour.
        if (definition)
            delegate->setStripe(base.color(QPalette::ToolTipBase), 0);
        else
            delegate->setStripe(QColor(240, 251, 255), 1);
        v->setAlternatingRowColors(false);
        v->viewport()->update();
    }
    m_lastFitWidth = -1;
    layoutBands();
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    m_visible.clear();
    m_widths.clear();
    for (const GridColumn &c : columns) {
        m_visible.append(c.visible);
        m_widths.append(c.width);
    }
    m_syncingSections = true;
    for (GridView *v : {m_main, m_left, m_right})
        for (int c = 0; c < columns.size(); ++c)
            v->setColumnWidth(c, columns[c].width);
    m_syncingSections = false;
    if (m_footerColumn >= columns.size())
        m_footerColumn = -1;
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
        if (m_model->isResetting())
            return;
        syncCurrentFromDataset();
        m_emittedFocusSinceReset = true;
        emit focusedRowChanged(row);
    });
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
    m_filterRowHeight = qMax(21, fontMetrics().height() + 8);
    for (GridView *v : {m_main, m_left, m_right}) {
        v->gridHeader()->setCaptionHeight(m_headerHeight);
        v->gridHeader()->setFilterRowHeight(m_filterRow ? m_filterRowHeight : 0);
        v->relayout();
    }
    layoutBands();
}

void DataGrid::setFilterRowVisible(bool visible, const QString &prompt)
{
    m_filterRow = visible;
    m_prompt = prompt;
    m_promptLabel->setText(prompt);
    applyHeaderSettings();
    buildFilterRowEditors();
    updateFilterUi();
}

bool DataGrid::isFilterRowPromptShown() const
{
    return !m_promptLabel->isHidden();
}

void DataGrid::setHeaderFiltersEnabled(bool enabled)
{
    m_headerFilters = enabled;
    for (GridView *v : {m_main, m_left, m_right})
        v->horizontalHeader()->viewport()->update();
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    m_footer->setVisible(visible);
}

void DataGrid::setFooterSummary(const QString &column, const QString &format)
{
    m_footerColumn = column.isEmpty() ? -1 : findColumn(column);
    m_footerFormat = format;
    m_footer->update();
}

QString DataGrid::footerText() const
{
    if (m_footerColumn < 0)
        return {};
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
    m_popupMenu->exec(view->viewport()->mapToGlobal(pos));
}

// --- bands ---------------------------------------------------------------------

GridView *DataGrid::viewForBand(Band band) const
{
    if (band == Band::Left && bandWidth(Band::Left) > 0)
        return m_left;
    if (band == Band::Right && bandWidth(Band::Right) > 0)
        return m_right;
    return m_main;
}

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
        return 1;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return order;
}

void DataGrid::applyVisualOrder(const QVector<int> &order)
{
    m_syncingSections = true;
    for (GridView *v : {m_main, m_left, m_right}) {
        QHeaderView *h = v->horizontalHeader();
        for (int i = 0; i < order.size() && i < h->count(); ++i) {
            const int from = h->visualIndex(order[i]);
            if (from != i && from >= 0)
                h->moveSection(from, i);
        }
    }
    m_syncingSections = false;
    layoutBands();
    m_footer->update();
}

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
    m_lastFitWidth = -1;
    for (GridView *v : {m_main, m_left, m_right})
        v->gridHeader()->placeEditors();
    layoutBands();
    m_footer->update();
}

void DataGrid::setColumnsFitted(bool fitted)
{
    m_columnsFitted = fitted;
    m_lastFitWidth = -1;
    layoutBands();
}

void DataGrid::fitColumns()
{
    if (m_mode != Mode::Definition && !m_columnsFitted)
        return;
    int available = m_main->viewport()->width();
    if (available <= 0 || available == m_lastFitWidth)
        return;
    const int viewportWidth = available;
    QVector<int> shown;
    int total = 0;
    for (int c : visualColumns()) {
        if (!isColumnVisible(c))
            continue;
        if (column(c).iconColumn) {
            available -= m_widths.value(c, 25);   // an icon column keeps its width
            continue;
        }
        shown.append(c);
        total += qMax(1, m_widths.value(c, 100));
    }
    if (shown.isEmpty() || total <= 0)
        return;
    m_lastFitWidth = viewportWidth;
    m_fitting = true;
    int used = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        int w = i == shown.size() - 1 ? available - used
                                      : int(qint64(qMax(1, m_widths.value(c, 100))) * available / total);
        w = qMax(w, 8);
        m_main->setColumnWidth(c, w);
        used += w;
    }
    m_fitting = false;
}

void DataGrid::layoutBands()
{
    if (!m_main || !m_footer || !m_emptyLabel || !m_promptLabel || !m_leftEdge)
        return;
    if (m_inLayout)
        return;
    m_inLayout = true;
    fitColumns();
    const int leftWidth = bandWidth(Band::Left);
    const int rightWidth = bandWidth(Band::Right);
    const QRect vp = m_main->viewport()->geometry();
    const int headerHeight = m_main->horizontalHeader()->isHidden() ? 0 : m_main->horizontalHeader()->height();
    const int top = vp.y() - headerHeight;
    int contentWidth = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (isColumnVisible(c))
            contentWidth += m_main->columnWidth(c);

    if (leftWidth > 0) {
        m_left->setGeometry(vp.x(), top, leftWidth, headerHeight + vp.height());
        m_left->show();
        m_left->raise();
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
        m_leftEdge->setGeometry(m_left->geometry().right(), top, 2, headerHeight + vp.height());
        m_leftEdge->raise();
    }
    if (rightWidth > 0) {
        m_rightEdge->setGeometry(m_right->geometry().left() - 1, top, 2, headerHeight + vp.height());
        m_rightEdge->raise();
    }

    const int rowHeight = m_main->verticalHeader()->defaultSectionSize();
    m_emptyLabel->setGeometry(vp.x(), vp.y(), vp.width(), rowHeight * 2);
    m_emptyLabel->setVisible(m_model->rowCount() == 0);
    m_emptyLabel->raise();
    m_promptLabel->setGeometry(vp.x(), top + m_headerHeight, vp.width(), qMax(0, m_filterRowHeight - 1));
    m_promptLabel->raise();
    m_footer->update();
    m_inLayout = false;
}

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
    if (m_syncingSections || newSize <= 0)
        return;
    if (!m_fitting && logical < m_widths.size())
        m_widths[logical] = newSize;
    m_syncingSections = true;
    for (GridView *v : {m_main, m_left, m_right})
        if (!v->isColumnHidden(logical) && v->columnWidth(logical) != newSize)
            v->setColumnWidth(logical, newSize);
    m_syncingSections = false;
    if (!m_fitting)
        layoutBands();
    m_footer->update();
}

// --- columns ---------------------------------------------------------------------

QVector<int> DataGrid::visualColumns() const
{
    QVector<int> order;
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
    if (c < 0 || c >= m_visible.size() || m_visible[c] == visible)
        return;
    m_visible[c] = visible;
    applyVisibility();
    if (!visible && m_main->currentIndex().column() == c)
        syncCurrentFromDataset();
    emit columnVisibilityChanged(c, visible);
}

int DataGrid::columnWidth(int c) const
{
    return m_widths.value(c, 0);
}

void DataGrid::setColumnWidth(int c, int width)
{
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
    order.insert(qBound(0, visualIndex, int(order.size())), c);
    applyVisualOrder(groupedByBand(order));
}

bool DataGrid::isFocusableColumn(int c) const
{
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
    const int v = m_model->viewRow(ds ? ds->currentRow() : -1);
    QItemSelectionModel *sm = m_main->selectionModel();
    const QModelIndex current = sm->currentIndex();
    m_syncingCurrent = true;
    if (v < 0) {
        if (current.isValid())
            sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        int c = current.isValid() && isFocusableColumn(current.column()) ? current.column() : firstFocusableColumn();
        if (c < 0)
            c = 0;
        const QModelIndex target = m_model->index(v, c);
        if (target != current || !sm->isSelected(target)) {
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (m_mode == Mode::List)
                flags |= QItemSelectionModel::Rows;
            sm->setCurrentIndex(target, flags);
        }
    }
    m_syncingCurrent = false;
}

void DataGrid::keepCurrentHighlighted()
{
    // A click below the last row or a Ctrl+click clears the view's selection
    // while its current row stays: the commands would then act on a row the
    // operator does not see chosen.
    QItemSelectionModel *sm = m_main->selectionModel();
    const QModelIndex current = sm->currentIndex();
    if (m_syncingCurrent || !current.isValid() || sm->isSelected(current))
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_mode == Mode::List)
        flags |= QItemSelectionModel::Rows;
    sm->select(current, flags);
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current, const QModelIndex &)
{
    if (m_syncingCurrent || m_model->isFollowingDataset())
        return;
    db::Dataset *ds = dataset();
    if (!ds || !current.isValid())
        return;
    const int row = m_model->datasetRow(current.row());
    if (row < 0 || row == ds->currentRow())
        return;
    // Moving to another row posts the row left; when that fails the grid
    // goes back to the row the dataset stayed on.
    if (!ui::guarded([ds, row] { ds->setCurrentRow(row); }))
        QTimer::singleShot(0, this, &DataGrid::syncCurrentFromDataset);
}

void DataGrid::onRowsReset()
{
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
    const int v = m_model->viewRow(datasetRow);
    if (v < 0)
        return;
    int c = findColumn(columnName);
    if (!isFocusableColumn(c))
        c = firstFocusableColumn();
    if (c < 0)
        return;
    const QModelIndex target = m_model->index(v, c);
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
    return focus && (focus == m_main || m_main->viewport()->isAncestorOf(focus));
}

void DataGrid::ensureEditor()
{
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
    QVector<int> order;
    for (int c : visualColumns())
        if (isFocusableColumn(c))
            order.append(c);
    if (order.isEmpty())
        return from;
    const int pos = int(order.indexOf(from.column()));
    if (pos >= 0 && pos + 1 < order.size())
        return from.sibling(from.row(), order[pos + 1]);
    if (from.row() + 1 < m_model->rowCount())
        return m_model->index(from.row() + 1, order.first());
    return from;  // the last cell of the last row: no new row
}

void DataGrid::incrementalSearch(const QString &typed)
{
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return;
    const QModelIndex current = m_main->currentIndex();
    const int c = current.isValid() && isFocusableColumn(current.column()) ? current.column() : firstFocusableColumn();
    const int n = m_model->rowCount();
    if (c < 0 || n == 0)
        return;
    const QString candidate = m_searchText + typed;
    const QString folded = db::foldText(candidate);
    // No row above the current match begins with the shorter text, so none
    // of them can begin with the longer one.
    const int start = !m_searchText.isEmpty() && current.isValid() ? current.row() : 0;
    for (int v = start; v < n; ++v) {
        if (db::foldText(m_model->cellText(m_model->datasetRow(v), c)).startsWith(folded)) {
            m_searchText = candidate;
            m_main->setCurrentIndex(m_model->index(v, c));
            return;
        }
    }
    // No row begins so: the key is not taken.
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
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
        order = SortOrder::None;
    else if (m_model->sortColumn() == logical && m_model->sortOrder() == SortOrder::Ascending)
        order = SortOrder::Descending;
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

// --- filter ----------------------------------------------------------------------

db::Filter DataGrid::currentFilter() const
{
    return dataset() ? dataset()->filter() : db::Filter();
}

void DataGrid::setDatasetFilter(const db::Filter &filter)
{
    if (db::Dataset *ds = dataset())
        ds->setFilter(filter);
}

void DataGrid::setPeriod(const QString &columnName, db::Period period)
{
    const int c = findColumn(columnName);
    const QString field = c >= 0 && !column(c).field.isEmpty() ? column(c).field : columnName.toUpper();
    db::Filter f = currentFilter();
    f.setPeriod(field, period);
    setDatasetFilter(f);
}

void DataGrid::clearFilter()
{
    db::Filter f = currentFilter();
    f.clear();
    f.setActive(true);
    setDatasetFilter(f);
}

void DataGrid::setFilterActive(bool active)
{
    db::Filter f = currentFilter();
    if (f.isActive() == active)
        return;
    f.setActive(active);
    setDatasetFilter(f);
}

bool DataGrid::isFilterActive() const
{
    return currentFilter().isActive();
}

QString DataGrid::filterPanelText() const
{
    return describeFilter(currentFilter());
}

bool DataGrid::isFilterPanelShown() const
{
    return !m_panel->isHidden();
}

bool DataGrid::columnOffersFilter(int c) const
{
    if (!m_headerFilters || c < 0 || c >= columnCount())
        return false;
    const GridColumn &col = column(c);
    return col.filterable && !col.iconColumn && !col.field.isEmpty();
}

bool DataGrid::columnHasCondition(int c) const
{
    if (c < 0 || c >= columnCount() || column(c).field.isEmpty() || !dataset())
        return false;
    return !dataset()->filter().fieldConditions(column(c).field).isEmpty();
}

void DataGrid::buildFilterRowEditors()
{
    for (GridView *v : {m_main, m_left, m_right})
        for (auto it = m_filterEditors.cbegin(); it != m_filterEditors.cend(); ++it)
            if (v->gridHeader()->filterEditor(it.key()) == it.value())
                v->gridHeader()->setFilterEditor(it.key(), nullptr);
    qDeleteAll(m_filterEditors);
    m_filterEditors.clear();
    if (!m_filterRow)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn &col = column(c);
        if (col.iconColumn || !col.filterable || col.field.isEmpty())
            continue;
        QWidget *editor = nullptr;
        if (col.hasValueList() || col.isLookup()) {
            auto *combo = new FilterCombo;
            combo->setFrame(false);
            auto fill = [this, combo, c] {
                const QString keep = DatasetModel::keyOf(combo->currentData());
                combo->clear();
                combo->addItem(QString());
                const QVector<ValueText> items = column(c).hasValueList() ? column(c).valueList : m_model->lookupItems(c);
                for (const ValueText &vt : items)
                    combo->addItem(vt.text, vt.value);
                for (int i = 1; i < combo->count(); ++i)
                    if (!keep.isEmpty() && DatasetModel::keyOf(combo->itemData(i)) == keep)
                        combo->setCurrentIndex(i);
            };
            fill();
            if (col.isLookup())
                combo->beforePopup = fill;
            connect(combo, &QComboBox::activated, this, [this, c] { applyFilterRow(c); });
            editor = combo;
        } else {
            auto *edit = new QLineEdit;
            edit->setFrame(false);
            connect(edit, &QLineEdit::textEdited, this, [this, c] { applyFilterRow(c); });
            editor = edit;
        }
        editor->setObjectName(col.objectName + QStringLiteral("_filter"));
        editor->setAccessibleName(col.caption);
        GridView *owner = col.band == Band::Left ? m_left : (col.band == Band::Right ? m_right : m_main);
        owner->gridHeader()->setFilterEditor(c, editor);
        m_filterEditors.insert(c, editor);
    }
    updatePrompt();
}

void DataGrid::applyFilterRow(int c)
{
    QWidget *editor = m_filterEditors.value(c);
    if (!editor || !dataset())
        return;
    const GridColumn &col = column(c);
    db::Filter f = currentFilter();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QVariant value = combo->currentData();
        if (combo->currentIndex() <= 0 || !value.isValid()) {
            f.removeField(col.field);
        } else {
            db::FilterCondition cond;
            cond.field = col.field;
            cond.op = db::FilterCondition::Op::Equal;
            cond.value = value;
            cond.displayText = combo->currentText();
            f.setFieldConditions(col.field, {cond});
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text();
        if (text.isEmpty()) {
            f.removeField(col.field);
        } else {
            db::FilterCondition cond;
            cond.field = col.field;
            cond.op = db::FilterCondition::Op::BeginsWith;
            cond.value = text;
            cond.displayText = text;
            f.setFieldConditions(col.field, {cond});
        }
    }
    // A condition typed while the filter is switched off switches it on.
    f.setActive(true);
    m_applyingFilterRow = true;
    ui::guarded([&] { setDatasetFilter(f); });
    m_applyingFilterRow = false;
    updateFilterUi();
}

void DataGrid::syncFilterRow()
{
    const db::Filter f = currentFilter();
    for (auto it = m_filterEditors.cbegin(); it != m_filterEditors.cend(); ++it) {
        const GridColumn &col = column(it.key());
        const QVector<db::FilterCondition> conds = f.fieldConditions(col.field);
        if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            int index = 0;
            if (conds.size() == 1 && conds.first().op == db::FilterCondition::Op::Equal) {
                const QString key = DatasetModel::keyOf(conds.first().value);
                for (int i = 1; i < combo->count(); ++i)
                    if (DatasetModel::keyOf(combo->itemData(i)) == key)
                        index = i;
            }
            if (combo->currentIndex() != index)
                combo->setCurrentIndex(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
            QString text;
            if (conds.size() == 1 && conds.first().op == db::FilterCondition::Op::BeginsWith)
                text = conds.first().value.toString();
            if (edit->text() != text)
                edit->setText(text);
        }
    }
}

void DataGrid::updatePrompt()
{
    bool empty = true;
    bool focused = false;
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *editor : std::as_const(m_filterEditors)) {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            empty = empty && combo->currentIndex() <= 0;
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            empty = empty && edit->text().isEmpty();
        if (focus && (focus == editor || editor->isAncestorOf(focus)))
            focused = true;
    }
    const bool show = m_filterRow && !m_prompt.isEmpty() && !m_filterEditors.isEmpty() && empty && !focused;
    m_promptLabel->setVisible(show);
    if (show)
        m_promptLabel->raise();
}

void DataGrid::updateFilterUi()
{
    if (!m_panel)
        return;
    syncFilterRow();
    const db::Filter f = currentFilter();
    // Shown while the filter holds a condition, also when it is switched
    // off, so that it can be switched on again.
    const bool show = dataset() && !f.isEmpty();
    m_panelText->setText(describeFilter(f));
    {
        const QSignalBlocker block(m_panelSwitch);
        m_panelSwitch->setChecked(f.isActive());
    }
    m_panel->setVisible(show);
    for (GridView *v : {m_main, m_left, m_right})
        v->horizontalHeader()->viewport()->update();
    updatePrompt();
    m_footer->update();
}

void DataGrid::setFilterRowText(const QString &columnName, const QString &text)
{
    const int c = findColumn(columnName);
    QWidget *editor = m_filterEditors.value(c);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int i = text.isEmpty() ? 0 : combo->findText(text);
        if (i < 0)
            return;
        combo->setCurrentIndex(i);
    } else {
        return;
    }
    applyFilterRow(c);
}

QString DataGrid::filterRowText(const QString &columnName) const
{
    QWidget *editor = m_filterEditors.value(findColumn(columnName));
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    return {};
}

QVector<DataGrid::DistinctValue> DataGrid::distinctValues(int c) const
{
    QVector<DistinctValue> values;
    db::Dataset *ds = dataset();
    if (!ds || !columnOffersFilter(c) || m_model->fieldIndex(c) < 0)
        return values;
    const SortKeyKind kind = m_model->sortKind(c);
    const int n = ds->recordCount();
    QHash<QString, int> seen;
    for (int row = 0; row < n; ++row) {
        const QVariant value = m_model->cellValue(row, c);
        QString text;
        QVariant key = value;
        if (kind == SortKeyKind::Moment && value.typeId() != QMetaType::QTime) {
            // Dates are offered by day.
            const QDateTime moment = db::toDateTime(value);
            if (!moment.isValid())
                continue;
            key = moment.date();
            text = db::formatDate(moment.date());
        } else {
            text = m_model->cellText(row, c).trimmed();
        }
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text, int(values.size()));
        values.append({text, key});
    }
    std::stable_sort(values.begin(), values.end(), [kind](const DistinctValue &a, const DistinctValue &b) {
        if (kind == SortKeyKind::Text)
            return compareGridText(a.text, b.text) < 0;
        return compareSortKeys(kind, a.value, b.value) < 0;
    });
    return values;
}

QStringList DataGrid::headerFilterValues(const QString &columnName) const
{
    const int c = findColumn(columnName);
    if (!columnOffersFilter(c))
        return {};
    QStringList list{gridText(GridText::All)};
    for (const DistinctValue &v : distinctValues(c))
        list.append(v.text);
    return list;
}

void DataGrid::applyHeaderFilter(const QString &columnName, const QString &text)
{
    const int c = findColumn(columnName);
    if (!columnOffersFilter(c) || !dataset())
        return;
    const GridColumn &col = column(c);
    db::Filter f = currentFilter();
    if (text == gridText(GridText::All)) {
        f.removeField(col.field);
    } else {
        const QVector<DistinctValue> values = distinctValues(c);
        auto it = std::find_if(values.cbegin(), values.cend(), [&](const DistinctValue &v) { return v.text == text; });
        if (it == values.cend())
            return;
        db::FilterCondition cond;
        cond.field = col.field;
        cond.displayText = it->text;
        if (it->value.typeId() == QMetaType::QDate) {
            const QDate day = it->value.toDate();
            cond.op = db::FilterCondition::Op::InRange;
            cond.range = {day.startOfDay(), day.addDays(1).startOfDay()};
        } else {
            cond.op = db::FilterCondition::Op::Equal;
            cond.value = it->value;
        }
        f.setFieldConditions(col.field, {cond});
        f.setActive(true);
    }
    setDatasetFilter(f);
}

void DataGrid::showHeaderFilterPopup(int logical, const QPoint &globalPos)
{
    if (!columnOffersFilter(logical))
        return;
    const QString name = column(logical).objectName.isEmpty() ? column(logical).field : column(logical).objectName;
    auto *popup = new FilterPopup(headerFilterValues(name), this);
    connect(popup, &FilterPopup::chosen, this,
            [this, name](const QString &text) { ui::guarded([&] { applyHeaderFilter(name, text); }); });
    popup->popUp(globalPos);
}

QString DataGrid::describeFilter(const db::Filter &filter) const
{
    if (filter.isEmpty())
        return {};
    return describeNode(filter.root(), true);
}

QString DataGrid::describeNode(const db::FilterNode &node, bool root) const
{
    if (!node.isGroup)
        return describeCondition(node.condition);
    QStringList parts;
    for (const db::FilterNode &child : node.children) {
        const QString part = describeNode(child, false);
        if (!part.isEmpty())
            parts.append(part);
    }
    const QString joined = parts.join(QLatin1Char(' ') + (node.orGroup ? gridOrText() : gridAndText()) + QLatin1Char(' '));
    return !root && parts.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

QString DataGrid::describeCondition(const db::FilterCondition &cond) const
{
    using Op = db::FilterCondition::Op;
    int c = -1;
    for (int i = 0; i < columnCount(); ++i) {
        if (column(i).field.compare(cond.field, Qt::CaseInsensitive) == 0) {
            c = i;
            break;
        }
    }
    const QString caption = c >= 0 ? column(c).caption.trimmed() : cond.field;
    const QString op = gridOperatorText(cond.op);
    switch (cond.op) {
    case Op::InRange: {
        if (cond.period != db::Period::None)
            return caption + QLatin1Char(' ') + gridPeriodText(cond.period);
        if (!cond.displayText.isEmpty())
            return caption + QStringLiteral(" = ") + cond.displayText;
        const QDateTime from = cond.range.from;
        const QDateTime to = cond.range.to;
        if (from.isValid() && from == from.date().startOfDay() && to == from.date().addDays(1).startOfDay())
            return caption + QStringLiteral(" = ") + db::formatDate(from.date());
        return caption + QLatin1Char(' ') + db::formatDateTime(from).trimmed() + QStringLiteral(" - ")
               + db::formatDateTime(to).trimmed() + QLatin1Char(' ') + op;
    }
    case Op::IsNull:
    case Op::NotNull:
        return caption + QLatin1Char(' ') + op;
    default:
        break;
    }
    QString value = cond.displayText;
    if (value.isEmpty() && c >= 0)
        value = m_model->textForValue(c, cond.value).trimmed();
    if (value.isEmpty())
        value = cond.value.toString();
    if (cond.op == Op::BeginsWith || cond.op == Op::Contains)
        return caption + QStringLiteral(" '") + value + QStringLiteral("' ") + op;
    return caption + QLatin1Char(' ') + op + QLatin1Char(' ') + value;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_promptLabel && event->type() == QEvent::MouseButtonPress) {
        // The prompt gives way to the editor of the column under the mouse.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = m_promptLabel->mapTo(this, mouse->position().toPoint()).x();
        QWidget *editor = m_filterEditors.value(columnAtGridX(x));
        if (!editor) {
            for (int c : visualColumns()) {
                if (m_filterEditors.contains(c) && isColumnVisible(c)) {
                    editor = m_filterEditors.value(c);
                    break;
                }
            }
        }
        m_promptLabel->hide();
        if (editor)
            editor->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- layout ----------------------------------------------------------------------

QString DataGrid::layoutSection(int c) const
{
    const QString name = column(c).objectName.isEmpty() ? column(c).field : column(c).objectName;
    return objectName().isEmpty() ? name : objectName() + QLatin1Char('/') + name;
}

void DataGrid::storeLayout(const QString &path) const
{
    platform::IniFile ini(path);
    const QVector<int> order = visualColumns();
    for (int c = 0; c < columnCount(); ++c) {
        const QString section = layoutSection(c);
        ini.writeString(section, QStringLiteral("Index"), QString::number(order.indexOf(c)));
        ini.writeString(section, QStringLiteral("Width"), QString::number(columnWidth(c)));
        ini.writeString(section, QStringLiteral("Visible"),
                        isColumnVisible(c) ? QStringLiteral("True") : QStringLiteral("False"));
        const SortOrder order = m_model->sortColumn() == c ? m_model->sortOrder() : SortOrder::None;
        ini.writeString(section, QStringLiteral("SortOrder"), QLatin1String(sortOrderName(order)));
    }
    ini.save();
}

void DataGrid::restoreLayout(const QString &path)
{
    const platform::IniFile ini(path);
    QVector<QPair<int, int>> positions;  // stored index, column
    bool sortStored = false;
    int sortColumn = -1;
    SortOrder sortOrder = SortOrder::None;
    bool currentSortInFile = false;
    for (int c = 0; c < columnCount(); ++c) {
        const QString section = layoutSection(c);
        if (!ini.hasSection(section))
            continue;
        bool ok = false;
        const int width = ini.readString(section, QStringLiteral("Width")).toInt(&ok);
        if (ok && width > 0)
            setColumnWidth(c, width);
        if (ini.hasKey(section, QStringLiteral("Visible"))) {
            const QString v = ini.readString(section, QStringLiteral("Visible")).trimmed();
            setColumnVisible(c, v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"));
        }
        const int index = ini.readString(section, QStringLiteral("Index")).toInt(&ok);
        if (ok && index >= 0)
            positions.append({index, c});
        if (ini.hasKey(section, QStringLiteral("SortOrder"))) {
            sortStored = true;
            if (c == m_model->sortColumn())
                currentSortInFile = true;
            const SortOrder order = sortOrderFromName(ini.readString(section, QStringLiteral("SortOrder")));
            if (order != SortOrder::None && sortColumn < 0) {
                sortColumn = c;
                sortOrder = order;
            }
        }
    }
    if (!positions.isEmpty()) {
        std::stable_sort(positions.begin(), positions.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QVector<int> order = visualColumns();
        for (const auto &[index, c] : positions) {
            order.removeOne(c);
            order.insert(qBound(0, index, int(order.size())), c);
        }
        applyVisualOrder(groupedByBand(order));
    }
    if (sortStored) {
        if (sortColumn >= 0)
            m_model->setSort(sortColumn, sortOrder);
        else if (currentSortInFile)
            m_model->setSort(-1, SortOrder::None);
    }
}

}  // namespace widgets
