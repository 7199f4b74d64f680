/*
 * Reads and maps the dataset's rows. A visible position indexes `visible`, whose entries index
 * `rows`, whose entries are slots in `store`. Cell reads take the current row from the edit buffer
 * while editing, and from the store otherwise. The prepared filter decides which entries of `rows`
 * appear in `visible`. Insert and remove shift the `visible` entries so they keep naming the same
 * rows, and `keyRows` is told when a stored key changes or a slot leaves the list.
 */
#include "data/dataset/DatasetImpl.h"

#include <algorithm>
#include <numeric>

namespace db {

int Dataset::Impl::requireField(const QString &name) const
{
    // `field` gives a negative index for an unknown name; here that becomes an Error naming the
    // dataset and the field.
    const int idx = field(name);
    if (idx < 0)
        throw Error(QStringLiteral("%1: Field '%2' not found").arg(q->name(), name));
    return idx;
}

int Dataset::Impl::rowIndex(int visibleRow) const
{
    // Out-of-range positions, including -1 for no current row, give -1. The cell, view and key
    // readers treat -1 as no row.
    return visibleRow >= 0 && visibleRow < visible.size() ? visible[visibleRow] : -1;
}

QVariant Dataset::Impl::cell(int rowIdx, int fieldIndex) const
{
    if (rowIdx < 0 || rowIdx >= rows.size() || fieldIndex < 0 || fieldIndex >= columns.size())
        return QVariant();
    // While the current row is being edited, its cells come from `buffer`, so readers see edits
    // not yet written. `buffer` must then hold one entry per column.
    if (editing() && rowIdx == rowIndex(current)) {
        // `resolve` takes the slot by non-const reference, hence the const_cast on the buffer
        // inside this const method.
        QVariant &slot = const_cast<QVariantList &>(buffer)[fieldIndex];
        return resolve(slot, fieldIndex);
    }
    return storedValue(rowIdx, fieldIndex);
}

CellView Dataset::Impl::view(int rowIdx, int fieldIndex) const
{
    CellView v;
    // A default CellView stands for an out-of-range cell, and the same default view is returned
    // below for a stored NULL.
    if (rowIdx < 0 || rowIdx >= rows.size() || fieldIndex < 0 || fieldIndex >= columns.size())
        return v;
    if (editing() && rowIdx == rowIndex(current)) {
        v.kind = CellView::Kind::Variant;
        v.variant = cell(rowIdx, fieldIndex);
        return v;
    }
    const int at = rows[rowIdx];
    const RowStore::Kind kind = store.kind(fieldIndex);
    // Blob and Other columns have no typed form, so they go out as a QVariant built from the
    // stored value.
    if (kind == RowStore::Kind::Blob || kind == RowStore::Kind::Other) {
        v.kind = CellView::Kind::Variant;
        v.variant = storedValue(rowIdx, fieldIndex);
        return v;
    }
    if (store.isNull(at, fieldIndex))
        return v;
    // Integer, Moment, Date, Time and Boolean only set the kind and fall through to
    // `store.integer` below, so all five carry their value in `integer`. Number and Text return
    // their own payload early.
    switch (kind) {
    case RowStore::Kind::Integer: v.kind = CellView::Kind::Integer; break;
    case RowStore::Kind::Number:
        v.kind = CellView::Kind::Number;
        v.number = store.number(at, fieldIndex);
        return v;
    case RowStore::Kind::Moment: v.kind = CellView::Kind::Moment; break;
    case RowStore::Kind::Date: v.kind = CellView::Kind::Date; break;
    case RowStore::Kind::Time: v.kind = CellView::Kind::Time; break;
    case RowStore::Kind::Boolean: v.kind = CellView::Kind::Boolean; break;
    case RowStore::Kind::Text: {
        const StoredText t = store.text(at, fieldIndex);
        v.kind = CellView::Kind::Text;
        v.bytes = t.bytes;
        v.size = t.size;
        v.utf8 = t.utf8;
        return v;
    }
    default: break;
    }
    v.integer = store.integer(at, fieldIndex);
    return v;
}

void Dataset::Impl::prepareFilter()
{
    // Field names in the filter are turned into column indexes once here through `field()`, so
    // matching later works by index.
    preparedFilter = PreparedFilter(filter, [this](const QString &name) { return field(name); });
}

bool Dataset::Impl::passes(int rowIdx) const
{
    if (!preparedFilter.isInForce())
        return true;
    // The filter pulls typed cell views by column index for this row only as it needs them.
    return preparedFilter.matches([&](int idx) { return view(rowIdx, idx); });
}

void Dataset::Impl::rebuildVisible()
{
    // A fresh vector: a long list's old one goes back to the allocator.
    visible = QVector<int>();
    const int n = int(rows.size());
    // With no filter in force, every row is visible in order: 3 rows give [0, 1, 2].
    if (!preparedFilter.isInForce()) {
        visible.resize(n);
        std::iota(visible.begin(), visible.end(), 0);
        return;
    }
    for (int r = 0; r < n; ++r)
        if (preparedFilter.matches([&](int idx) { return view(r, idx); }))
            visible.append(r);
}

QVariant Dataset::Impl::keyOf(int rowIdx) const
{
    if (keyIndex < 0 || rowIdx < 0 || rowIdx >= rows.size())
        return QVariant();
    // The key is read from the store, not from the edit buffer, so an unsaved key edit is not seen
    // here.
    return store.value(rows[rowIdx], keyIndex);
}

void Dataset::Impl::setRowValues(int rowIdx, const QVariantList &values)
{
    const int at = rows[rowIdx];
    // `rowIdx` must be a valid index into `rows`. With the key index built, the stored key is
    // compared before and after the write: 5 to 5 leaves the index alone, while 5 to 7 or NULL to
    // 5 reports the change.
    if (!keyRows.isBuilt()) {
        store.set(at, values);
        return;
    }
    const std::optional<qint64> key = storedKey(at);
    store.set(at, values);
    if (storedKey(at) != key)
        keyRows.keyChanged(at);
}

std::optional<qint64> Dataset::Impl::storedKey(int at) const
{
    // A NULL key becomes nullopt, so a change between NULL and a value counts as a key change.
    if (store.isNull(at, keyIndex))
        return std::nullopt;
    return store.integer(at, keyIndex);
}

void Dataset::Impl::dropAllRows()
{
    // The key index is cleared together with the store, since its row numbers are store slots.
    keyRows.clear();
    rows = QVector<int>();
    visible = QVector<int>();
    store.clear();
}

int Dataset::Impl::findKey(const QVariant &key) const
{
    // Gives a visible position, not a row index. It is -1 when there is no key column, the key is
    // invalid or null, or no visible row matches.
    if (keyIndex < 0 || !key.isValid() || key.isNull())
        return -1;
    // Fast path for integer keys that compares qint64 values straight from the store. A key such
    // as "abc" fails `toLongLong` and falls back to the general `sameValue` scan below.
    if (store.kind(keyIndex) == RowStore::Kind::Integer) {
        bool ok = false;
        const qint64 wanted = key.toLongLong(&ok);
        if (ok) {
            for (int v = 0; v < visible.size(); ++v) {
                const int at = rows[visible[v]];
                if (!store.isNull(at, keyIndex) && store.integer(at, keyIndex) == wanted)
                    return v;
            }
            return -1;
        }
    }
    for (int v = 0; v < visible.size(); ++v)
        if (sameValue(keyOf(visible[v]), key))
            return v;
    return -1;
}

void Dataset::Impl::setState(State s)
{
    // No signal is emitted when the state does not change.
    if (state == s)
        return;
    state = s;
    emit q->stateChanged(s);
}

void Dataset::Impl::insertRowAt(int rowIdx, int visiblePos, const QVariantList &values)
{
    // The new store slot goes into `rows` at `rowIdx`, and visible entries at or after it move up
    // one. For example, visible [0,1,2] with rowIdx 1 becomes [0,2,3], and inserting at visiblePos
    // 1 gives [0,1,2,3].
    rows.insert(rowIdx, store.append(values));
    for (int &v : visible)
        if (v >= rowIdx)
            ++v;
    visible.insert(visiblePos, rowIdx);
}

void Dataset::Impl::removeVisibleRow(int visiblePos, bool alsoFromRows)
{
    const int rowIdx = visible[visiblePos];
    visible.removeAt(visiblePos);
    // When false, the row is only hidden and stays in `rows`. When true, it also leaves `rows`,
    // its store slot is marked gone in the key index, and higher visible entries shift down.
    if (alsoFromRows) {
        keyRows.forget(rows[rowIdx]);
        rows.removeAt(rowIdx);
        for (int &v : visible)
            if (v > rowIdx)
                --v;
    }
    emit q->rowRemoved(visiblePos);
}

void Dataset::Impl::dropIfFiltered()
{
    const int r = rowIndex(current);
    // Does nothing when there is no current row or the row still passes the filter.
    if (r < 0 || passes(r))
        return;
    removeVisibleRow(current, false);
    // The current position stays put, so it lands on the next row, or on the last row when the
    // removed one was last: position 4 of 5 becomes 3 of 4.
    current = visible.isEmpty() ? -1 : qMin(current, int(visible.size()) - 1);
    emit q->currentRowChanged(current);
}

}  // namespace db
