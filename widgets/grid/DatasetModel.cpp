/*
 * Adapts a db::Dataset to a Qt table model without copying cells: every data() call reads the
 * dataset through cellText or cellValue, and view rows are mapped to dataset rows through the
 * m_order and m_inverse permutation. setDataset and setColumns reset the model, resolve each
 * column's field to a dataset field index, and rebuild the sort permutation. After that, the
 * dataset's signals drive the on* handlers, which patch the permutation in place and emit the
 * matching row, layout or reset notifications. Look-up columns take their text from a second
 * dataset through a per-column cache that is dropped when that dataset changes. m_following counts
 * handlers in progress, so callers can tell a dataset-driven change from one the user made.
 */
#include "widgets/grid/DatasetModel.h"

#include "data/Formats.h"
#include "platform/Messages.h"
#include "widgets/grid/GridTexts.h"

#include <QLocale>
#include <algorithm>

namespace widgets {

namespace {

// Counts nesting of dataset notifications being followed.
struct Following {
    // Raises the count on entry and lowers it when the handler's scope ends, so every return path
    // of a handler leaves the count balanced.
    explicit Following(int &counter) : c(counter) { ++c; }
    ~Following() { --c; }
    int &c;
};

// Only Integer and Numeric count here, so Boolean fields align left even though sortKind sorts
// them as numbers.
bool isNumeric(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::Numeric;
}

}  // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

DatasetModel::~DatasetModel()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    for (const auto &c : std::as_const(m_lookupConnections))
        disconnect(c);
}

QString DatasetModel::keyOf(const QVariant &value)
{
    // Null and invalid values both map to the empty string, so a null field and an empty text
    // compare equal.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    // Every integer width goes through toLongLong, so an int 5 and a qint64 5 both give "5".
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        // A double with no fractional part is written as an integer, so 5.0 gives "5" and matches
        // the integer 5; 2.5 keeps up to 15 significant digits and gives "2.5".
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        // A true value gives "1", so it matches a stored integer 1.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Strings and other types use their own text, so the string "5" matches the int 5.
        return value.toString();
    }
}

// --- configuration -----------------------------------------------------------

void DatasetModel::setDataset(db::Dataset *dataset)
{
    // Setting the same dataset again skips the reset, which would otherwise invalidate the views'
    // persistent indexes and selection.
    if (m_dataset == dataset)
        return;
    beginResetModel();
    // The old dataset's connections are dropped before the pointer moves, so its later signals no
    // longer reach this model.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    connectDataset();
    resolveFields();
    // The row count is read once here and then kept in step by the insert and remove handlers;
    // rowCount() reports only this number.
    m_rowCount = m_dataset ? m_dataset->recordCount() : 0;
    // Pending row numbers belong to the old dataset and would point at the wrong rows.
    m_pendingReposition.clear();
    rebuildOrder();
    endResetModel();
    emit rowsReset();
}

void DatasetModel::connectDataset()
{
    if (!m_dataset)
        return;
    db::Dataset *ds = m_dataset;
    // The destroyed connection detaches the model, so a deleted dataset leaves an empty model
    // instead of a dangling source.
    m_connections << connect(ds, &db::Dataset::aboutToReset, this, &DatasetModel::onAboutToReset)
                  << connect(ds, &db::Dataset::reset, this, &DatasetModel::onReset)
                  << connect(ds, &db::Dataset::rowChanged, this, &DatasetModel::onRowChanged)
                  << connect(ds, &db::Dataset::rowInserted, this, &DatasetModel::onRowInserted)
                  << connect(ds, &db::Dataset::rowRemoved, this, &DatasetModel::onRowRemoved)
                  << connect(ds, &db::Dataset::stateChanged, this, &DatasetModel::onStateChanged)
                  << connect(ds, &QObject::destroyed, this, [this] { setDataset(nullptr); });
}

void DatasetModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    for (const auto &c : std::as_const(m_lookupConnections))
        disconnect(c);
    m_lookupConnections.clear();
    m_lookupCache.clear();
    m_columns = columns;
    // A set, so a dataset shared by several look-up columns is connected only once.
    QSet<db::Dataset *> lookups;
    for (const GridColumn &c : std::as_const(m_columns))
        if (c.isLookup() && c.lookupDataset)
            lookups.insert(c.lookupDataset);
    for (db::Dataset *ds : std::as_const(lookups)) {
        // Any change to a look-up dataset drops the cached tables of every column that uses it;
        // the lambda captures ds so the handler knows which dataset changed.
        auto invalidate = [this, ds] { invalidateLookups(ds); };
        m_lookupConnections << connect(ds, &db::Dataset::reset, this, invalidate)
                            << connect(ds, &db::Dataset::rowChanged, this, invalidate)
                            << connect(ds, &db::Dataset::rowInserted, this, invalidate)
                            << connect(ds, &db::Dataset::rowRemoved, this, invalidate);
    }
    // Field indexes are stored per column, so they must be resolved again for the new columns.
    resolveFields();
    m_sortColumn = -1;
    m_sortOrder = SortOrder::None;
    // The first column with a sort order decides the model's sort, and later ones are ignored:
    // columns with None, Descending, Ascending give sort column 1, descending.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].sortOrder != SortOrder::None) {
            m_sortColumn = c;
            m_sortOrder = m_columns[c].sortOrder;
            break;
        }
    }
    rebuildOrder();
    endResetModel();
    emit sortChanged();
}

int DatasetModel::findColumn(const QString &name) const
{
    // Every column is tried by objectName before any is tried by field, so a name matching column
    // 3's objectName and column 1's field gives 3.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].objectName.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    for (int c = 0; c < m_columns.size(); ++c)
        if (!m_columns[c].field.isEmpty() && m_columns[c].field.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int DatasetModel::fieldIndex(int column) const
{
    // The bounds check lets -1, meaning no sort column, give -1 instead of indexing out of range.
    return column >= 0 && column < m_fieldIndex.size() ? m_fieldIndex[column] : -1;
}

db::FieldType DatasetModel::fieldType(int column) const
{
    return column >= 0 && column < m_fieldType.size() ? m_fieldType[column] : db::FieldType::Unknown;
}

void DatasetModel::setEditable(bool editable)
{
    m_editable = editable;
}

void DatasetModel::resolveFields()
{
    // Both vectors get one entry per column even without a dataset, so fieldIndex and fieldType
    // stay in bounds.
    m_fieldIndex.fill(-1, m_columns.size());
    m_fieldType.fill(db::FieldType::Unknown, m_columns.size());
    if (!m_dataset)
        return;
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn &col = m_columns[c];
        // Icon columns and columns without a field keep -1, which makes them empty in cellText and
        // never editable in flags.
        if (col.iconColumn || col.field.isEmpty())
            continue;
        m_fieldIndex[c] = m_dataset->fieldIndex(col.field);
        if (m_fieldIndex[c] >= 0)
            m_fieldType[c] = m_dataset->fieldType(col.field);
    }
}

// --- cells -------------------------------------------------------------------

int DatasetModel::datasetRow(int viewRow) const
{
    // An empty m_order means dataset order, so view row 3 is dataset row 3.
    if (viewRow < 0 || viewRow >= m_rowCount)
        return -1;
    return m_order.isEmpty() ? viewRow : m_order[viewRow];
}

int DatasetModel::viewRow(int datasetRow) const
{
    if (datasetRow < 0 || datasetRow >= m_rowCount)
        return -1;
    return m_inverse.isEmpty() ? datasetRow : m_inverse[datasetRow];
}

QVariant DatasetModel::cellValue(int datasetRow, int column) const
{
    const int fi = fieldIndex(column);
    // The row is checked against the dataset's own recordCount, not m_rowCount, so a row the model
    // still counts but the dataset lacks gives an invalid QVariant.
    if (!m_dataset || fi < 0 || datasetRow < 0 || datasetRow >= m_dataset->recordCount())
        return {};
    return m_dataset->value(datasetRow, fi);
}

const QHash<QString, QString> &DatasetModel::lookupTable(int column) const
{
    // Each column's table is built on first use and reused until invalidateLookups or setColumns
    // clears it.
    auto it = m_lookupCache.find(column);
    if (it != m_lookupCache.end())
        return *it;
    QHash<QString, QString> table;
    const GridColumn &col = m_columns[column];
    db::Dataset *ds = col.lookupDataset;
    // An inactive dataset or an unknown key or text field gives an empty table, and that empty
    // table is cached as well.
    if (ds && ds->isActive()) {
        const int key = ds->fieldIndex(col.lookupKeyField);
        const int text = ds->fieldIndex(col.lookupTextField);
        if (key >= 0 && text >= 0) {
            const int n = ds->recordCount();
            table.reserve(n);
            for (int r = 0; r < n; ++r) {
                const QString k = keyOf(ds->value(r, key));
                // Keys go through keyOf, so a stored 5 finds a look-up key of 5 or 5.0. When keys
                // repeat, the first row wins, and null keys are skipped.
                if (!k.isEmpty() && !table.contains(k))
                    table.insert(k, ds->displayText(r, text));
            }
        }
    }
    // insert returns the stored copy, so the reference handed back stays tied to the cache entry,
    // not to the local table.
    return *m_lookupCache.insert(column, table);
}

QVector<ValueText> DatasetModel::lookupItems(int column) const
{
    // Unlike lookupTable, this is built fresh on every call. It keeps the raw key values,
    // duplicate keys and null keys, in the look-up dataset's row order.
    QVector<ValueText> items;
    if (column < 0 || column >= m_columns.size() || !m_columns[column].isLookup())
        return items;
    const GridColumn &col = m_columns[column];
    db::Dataset *ds = col.lookupDataset;
    if (!ds || !ds->isActive())
        return items;
    const int key = ds->fieldIndex(col.lookupKeyField);
    const int text = ds->fieldIndex(col.lookupTextField);
    if (key < 0 || text < 0)
        return items;
    const int n = ds->recordCount();
    items.reserve(n);
    for (int r = 0; r < n; ++r)
        items.append({ds->value(r, key), ds->displayText(r, text)});
    return items;
}

void DatasetModel::invalidateLookups(db::Dataset *lookup)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].lookupDataset != lookup)
            continue;
        m_lookupCache.remove(c);
        // The whole column is announced as changed, so views repaint it with the new look-up text.
        if (m_rowCount > 0)
            emit dataChanged(index(0, c), index(m_rowCount - 1, c), {Qt::DisplayRole});
    }
}

QString DatasetModel::textForValue(int column, const QVariant &value) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[column];
    if (col.iconColumn || !value.isValid() || value.isNull())
        return {};
    // Value-list entries are matched through keyOf; a value that has no entry is shown as its own
    // text.
    if (col.hasValueList()) {
        const QString k = keyOf(value);
        for (const ValueText &vt : col.valueList)
            if (keyOf(vt.value) == k)
                return vt.text;
        return value.toString();
    }
    if (col.isLookup())
        return lookupTable(column).value(keyOf(value));
    if (!col.displayFormat.isEmpty()) {
        // A display format applies only when the value converts to a double; the value "abc" in a
        // formatted column falls through to the switch below.
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return db::formatNumber(d, col.displayFormat);
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime: return db::formatDateTime(value.toDateTime());
    case QMetaType::QDate: return db::formatDate(value.toDate());
    case QMetaType::QTime: return db::formatListTime(value.toTime());
    default: return value.toString();
    }
}

QString DatasetModel::cellText(int datasetRow, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[column];
    const int fi = fieldIndex(column);
    if (col.iconColumn || fi < 0 || !m_dataset || datasetRow < 0 || datasetRow >= m_dataset->recordCount())
        return {};
    // Value-list, look-up and formatted columns start from the raw value; the other columns use
    // the dataset's own display text.
    if (col.hasValueList() || col.isLookup() || !col.displayFormat.isEmpty())
        return textForValue(column, m_dataset->value(datasetRow, fi));
    QString text = m_dataset->displayText(datasetRow, fi);
    // Masked text returns here, before the memo flattening below.
    if (col.masked)
        return maskedText(text);
    if (m_fieldType[column] == db::FieldType::Memo) {
        // One line per row: a memo shows as running text.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    return text;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return {};
    const int c = index.column();
    const GridColumn &col = m_columns[c];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display and tooltip give the same text; icon columns show only their icon.
        return col.iconColumn ? QVariant() : QVariant(cellText(datasetRow(index.row()), c));
    case Qt::EditRole:
        // The editor receives the stored value, not the shown text.
        return cellValue(datasetRow(index.row()), c);
    case Qt::DecorationRole:
        return col.iconColumn ? QVariant(col.icon) : QVariant();
    case Qt::TextAlignmentRole:
        if (col.iconColumn)
            return int(Qt::AlignCenter);
        // Numeric fields align right unless a value list or look-up turns them into text.
        if (col.alignedRight || (isNumeric(fieldType(c)) && !col.hasValueList() && !col.isLookup()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &col = m_columns[index.column()];
    // A cell is editable only if the model is editable, the column is neither read-only nor an
    // icon column, and its field resolved.
    if (m_editable && !col.readOnly && !col.iconColumn && fieldIndex(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DatasetModel::toFieldValue(int column, const QVariant &editorValue) const
{
    const GridColumn &col = m_columns[column];
    // Value-list and look-up editors already hand over stored values, so these pass through
    // unchanged.
    if (col.hasValueList() || col.isLookup())
        return editorValue;
    if (editorValue.typeId() != QMetaType::QString)
        return editorValue;
    const QString text = editorValue.toString();
    // Blank or all-space text becomes an invalid QVariant, which clears the field.
    if (text.trimmed().isEmpty())
        return {};
    switch (fieldType(column)) {
    case db::FieldType::Integer: {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        // "  42 " gives 42. Text that does not parse is passed on as typed, so the dataset sees
        // the original input.
        return ok ? QVariant(n) : QVariant(text);
    }
    case db::FieldType::Numeric: {
        QString t = text.trimmed();
        // Commas are stripped and the C locale parses the rest, so "1,234.5" gives 1234.5.
        t.remove(QLatin1Char(','));
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        return ok ? QVariant(d) : QVariant(text);
    }
    case db::FieldType::Date: {
        const QDateTime dt = db::toDateTime(text);
        // A Date field keeps only the date part of the parsed date-time.
        return dt.isValid() ? QVariant(dt.date()) : QVariant(text);
    }
    case db::FieldType::DateTime: {
        const QDateTime dt = db::toDateTime(text);
        return dt.isValid() ? QVariant(dt) : QVariant(text);
    }
    default:
        return text;
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || !m_dataset)
        return false;
    const int c = index.column();
    const int row = datasetRow(index.row());
    if (row < 0)
        return false;
    const QVariant newValue = toFieldValue(c, value);
    // An editor that closes without a change must not put the row in edit
    // state: leaving the grid would otherwise post rows nobody touched.
    if (keyOf(newValue) == keyOf(cellValue(row, c)))
        return true;
    const QString field = m_columns[c].field;
    return ui::guarded([&] {
        // setValue takes no row, so the target row is made current first; a row that is already
        // current is left as it is.
        if (m_dataset->currentRow() != row)
            m_dataset->setCurrentRow(row);
        m_dataset->setValue(field, newValue);
    });
}

// --- order -------------------------------------------------------------------

SortKeyKind DatasetModel::sortKind(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return SortKeyKind::Text;
    const GridColumn &col = m_columns[column];
    // Value-list and look-up columns sort by what they show, because the stored key order need not
    // match the text order.
    if (col.hasValueList() || col.isLookup())
        return SortKeyKind::Text;
    switch (fieldType(column)) {
    case db::FieldType::Integer:
    case db::FieldType::Numeric:
    case db::FieldType::Boolean:
        return SortKeyKind::Number;
    case db::FieldType::Date:
    case db::FieldType::Time:
    case db::FieldType::DateTime:
        return SortKeyKind::Moment;
    default:
        return SortKeyKind::Text;
    }
}

QVariant DatasetModel::sortKey(int datasetRow) const
{
    // Text kinds compare the displayed text; numbers and moments compare the stored value.
    if (sortKind(m_sortColumn) == SortKeyKind::Text)
        return cellText(datasetRow, m_sortColumn);
    return cellValue(datasetRow, m_sortColumn);
}

int DatasetModel::compareDatasetRows(int a, int b) const
{
    int c = compareSortKeys(sortKind(m_sortColumn), sortKey(a), sortKey(b));
    if (m_sortOrder == SortOrder::Descending)
        c = -c;
    if (c != 0)
        return c;
    // Ties fall back to the dataset row, ascending even in descending order, so no two rows
    // compare equal. Rows 4 and 9 with the same key keep 4 before 9, and the binary search in
    // insertPosition gets a strict order.
    return a < b ? -1 : (a > b ? 1 : 0);
}

void DatasetModel::rebuildInverse()
{
    if (m_order.isEmpty()) {
        m_inverse = QVector<int>();
        return;
    }
    m_inverse.resize(m_order.size());
    // Order {2,0,1} gives inverse {1,2,0}.
    for (int v = 0; v < m_order.size(); ++v)
        m_inverse[m_order[v]] = v;
}

void DatasetModel::rebuildOrder()
{
    // Fresh vectors: a long list's old ones go back to the allocator.
    m_order = QVector<int>();
    m_inverse = QVector<int>();
    // With no sort, at most one row, or a sort column without a field, both vectors stay empty,
    // which means dataset order.
    if (m_sortColumn < 0 || m_sortOrder == SortOrder::None || m_rowCount <= 1 || fieldIndex(m_sortColumn) < 0)
        return;
    const SortKeyKind kind = sortKind(m_sortColumn);
    const bool descending = m_sortOrder == SortOrder::Descending;
    if (kind == SortKeyKind::Text) {
        // Text keys come from sortKey, so each row's displayed text is built for the sort.
        m_order = sortRows(m_rowCount, kind, descending, [this](int row) { return sortKey(row); });
    } else {
        // Numbers and moments as the dataset keeps them: a date-time per row
        // would ask the time zone a million times.
        const int field = fieldIndex(m_sortColumn);
        m_order = sortRowsByCell(m_rowCount, kind, descending,
                                 [this, field](int row) { return m_dataset->cell(row, field); });
    }
    rebuildInverse();
}

int DatasetModel::insertPosition(int datasetRow) const
{
    // m_order without datasetRow is sorted; find the first row after it.
    auto it = std::lower_bound(m_order.cbegin(), m_order.cend(), datasetRow,
                               [this](int a, int b) { return compareDatasetRows(a, b) < 0; });
    return int(it - m_order.cbegin());
}

void DatasetModel::resortKeepingPersistent(const std::function<void()> &change)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is remembered by its dataset row before the change, then given that
    // row's new view position; a row without a view position gets an invalid index.
    const QModelIndexList before = persistentIndexList();
    QVector<int> rows;
    rows.reserve(before.size());
    for (const QModelIndex &i : before)
        rows.append(datasetRow(i.row()));
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const int v = viewRow(rows[i]);
        after.append(v >= 0 ? index(v, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DatasetModel::setSort(int column, SortOrder order)
{
    // An out-of-range column or None clears the sort and returns to dataset order.
    if (column < 0 || column >= m_columns.size() || order == SortOrder::None) {
        column = -1;
        order = SortOrder::None;
    }
    m_sortColumn = column;
    m_sortOrder = order;
    resortKeepingPersistent([this] { rebuildOrder(); });
    emit sortChanged();
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    // Qt passes only ascending or descending here, so this path never clears the sort.
    setSort(column, order == Qt::AscendingOrder ? SortOrder::Ascending : SortOrder::Descending);
}

void DatasetModel::reposition(int datasetRow)
{
    // In dataset order there is no permutation to fix.
    if (m_order.isEmpty() || datasetRow < 0 || datasetRow >= m_order.size())
        return;
    const int pos = m_inverse[datasetRow];
    // When the row still sorts between its neighbours, nothing is emitted and the layout stays as
    // it is.
    const bool afterPrevious = pos == 0 || compareDatasetRows(m_order[pos - 1], datasetRow) < 0;
    const bool beforeNext = pos == m_order.size() - 1 || compareDatasetRows(datasetRow, m_order[pos + 1]) < 0;
    if (afterPrevious && beforeNext)
        return;
    resortKeepingPersistent([&] {
        // The row is taken out before the search, because insertPosition expects an order that no
        // longer holds it.
        m_order.remove(pos);
        m_order.insert(insertPosition(datasetRow), datasetRow);
        rebuildInverse();
    });
}

// --- following the dataset -----------------------------------------------------

void DatasetModel::onAboutToReset()
{
    // A repeated aboutToReset is ignored, so beginResetModel is not called twice.
    if (m_inReset)
        return;
    // This raise is undone by the matching decrement in onReset.
    ++m_following;
    m_inReset = true;
    beginResetModel();
}

void DatasetModel::onReset()
{
    Following f(m_following);
    // A reset that arrives without aboutToReset still gets its begin/end pair and its own raise of
    // the count.
    if (!m_inReset) {
        ++m_following;
        beginResetModel();
    }
    resolveFields();
    m_rowCount = m_dataset ? m_dataset->recordCount() : 0;
    m_pendingReposition.clear();
    rebuildOrder();
    m_inReset = false;
    endResetModel();
    // This cancels the raise from onAboutToReset or from above. f still holds its own, so
    // rowsReset is emitted while isFollowingDataset is true.
    --m_following;
    emit rowsReset();
}

void DatasetModel::onRowChanged(int row)
{
    // During a reset, the coming onReset rebuilds everything anyway.
    if (m_inReset || !m_dataset || row < 0 || row >= m_rowCount)
        return;
    Following f(m_following);
    // In Browse state the row moves at once; in any other state it is queued until onStateChanged
    // sees Browse.
    if (!m_order.isEmpty()) {
        // A row being edited keeps its place until it is posted.
        if (m_dataset->state() == db::Dataset::State::Browse)
            reposition(row);
        else
            m_pendingReposition.insert(row);
    }
    // The view row is read after any move, so the row is announced at its new place.
    const int v = viewRow(row);
    if (v >= 0)
        emit dataChanged(index(v, 0), index(v, int(m_columns.size()) - 1));
}

void DatasetModel::onStateChanged(db::Dataset::State state)
{
    // Only a return to Browse flushes the queued rows.
    if (state != db::Dataset::State::Browse || m_pendingReposition.isEmpty() || m_inReset)
        return;
    Following f(m_following);
    // The set is taken and emptied in one step; rows beyond the current count are skipped.
    const QSet<int> rows = std::exchange(m_pendingReposition, {});
    for (int row : rows)
        if (row >= 0 && row < m_rowCount)
            reposition(row);
}

void DatasetModel::onRowInserted(int row)
{
    // row may equal m_rowCount, which is an append.
    if (m_inReset || !m_dataset || row < 0 || row > m_rowCount)
        return;
    Following f(m_following);
    // An insert shifts dataset row numbers, so queued rows would point at the wrong records.
    m_pendingReposition.clear();
    if (m_order.isEmpty()) {
        // rebuildOrder leaves the order empty for a single row, so a sorted model starts its
        // permutation here when the second row arrives.
        if (m_sortColumn >= 0 && m_sortOrder != SortOrder::None && m_rowCount == 1) {
            // The second row is the first that needs an order.
            m_order = {0};
            m_inverse = {0};
        } else {
            // In dataset order, the view row is the dataset row.
            beginInsertRows({}, row, row);
            ++m_rowCount;
            endInsertRows();
            return;
        }
    }
    // Dataset rows at or after the insertion point move down one: with order {3,0,2,1} and an
    // insert at 2, it becomes {4,0,3,1} before row 2 is placed.
    for (int &r : m_order)
        if (r >= row)
            ++r;
    const int pos = insertPosition(row);
    // The view is told about the sorted position, not the dataset row.
    beginInsertRows({}, pos, pos);
    m_order.insert(pos, row);
    ++m_rowCount;
    rebuildInverse();
    endInsertRows();
}

void DatasetModel::onRowRemoved(int row)
{
    if (m_inReset || row < 0 || row >= m_rowCount)
        return;
    Following f(m_following);
    m_pendingReposition.clear();
    if (m_order.isEmpty()) {
        beginRemoveRows({}, row, row);
        --m_rowCount;
        endRemoveRows();
        return;
    }
    // The view position is read before the order changes.
    const int pos = m_inverse[row];
    beginRemoveRows({}, pos, pos);
    m_order.remove(pos);
    // Later dataset rows move up one: with order {4,0,3,1} and row 2 removed, it becomes
    // {3,0,2,1}.
    for (int &r : m_order)
        if (r > row)
            --r;
    --m_rowCount;
    rebuildInverse();
    endRemoveRows();
}

}  // namespace widgets
