/*
 * Finds store rows by integer key using binary search. `build` checks whether the indexed rows are
 * already in ascending key order. If so it searches the store directly by row number; otherwise it
 * keeps a table of row numbers sorted by key. `rowsWith` runs one lower-bound search per wanted
 * key and scans linearly the rows appended after the build. Rows marked gone are never returned,
 * and a key change among indexed rows clears everything.
 */
#include "data/dataset/KeyIndex.h"

#include "data/dataset/RowStore.h"

#include <algorithm>
#include <utility>

namespace db {

void KeyIndex::build(const RowStore &store, int column, int count)
{
    clear();
    m_column = column;
    m_count = count;
    bool ascending = true;
    // The check stops at the first NULL or decrease: keys 1,2,2,5 need no table, while 1,3,2 or a
    // NULL anywhere forces one. Rows with a NULL key are left out of the table.
    for (int row = 0; row < count && ascending; ++row)
        ascending = !store.isNull(row, column) &&
                    (row == 0 || store.integer(row - 1, column) <= store.integer(row, column));
    if (!ascending) {
        // Sorted as pairs: the keys side by side sort far faster than
        // looked up in the store's blocks at every comparison.
        std::vector<std::pair<qint64, int>> pairs;
        pairs.reserve(size_t(count));
        for (int row = 0; row < count; ++row)
            if (!store.isNull(row, column))
                pairs.emplace_back(store.integer(row, column), row);
        // Pairs sort by key and then by row, so rows with equal keys keep their store order.
        std::sort(pairs.begin(), pairs.end());
        m_order.reserve(pairs.size());
        for (const auto &[key, row] : pairs)
            m_order.push_back(row);
    }
    m_built = true;
}

void KeyIndex::clear()
{
    m_built = false;
    m_column = -1;
    m_count = 0;
    m_order = std::vector<int>();
    m_gone = QSet<int>();
}

void KeyIndex::forget(int row)
{
    if (m_built)
        m_gone.insert(row);
}

void KeyIndex::keyChanged(int row)
{
    // Only indexed rows break the order, since appended rows are scanned anyway. `clear` leaves
    // the index unbuilt, so `rowsWith` then returns nothing.
    if (row < m_count)
        clear();   // rows appended later are gone through one by one
}

qint64 KeyIndex::keyAt(const RowStore &store, int position) const
{
    // Without a table, a position is the row number itself.
    return store.integer(m_order.empty() ? position : m_order[size_t(position)], m_column);
}

bool KeyIndex::live(const RowStore &store, int row, qint64 key) const
{
    return !store.isNull(row, m_column) && store.integer(row, m_column) == key && !m_gone.contains(row);
}

QVector<int> KeyIndex::rowsWith(const RowStore &store, const QSet<qint64> &keys, int end) const
{
    QVector<int> found;
    if (!m_built)
        return found;
    const int positions = m_order.empty() ? m_count : int(m_order.size());
    for (const qint64 key : keys) {
        // Lower bound: the first position whose key is not below the wanted key. For keys
        // [2,4,4,7] and a wanted 4, the search stops at 1, then positions 1 and 2 are read.
        int low = 0, high = positions;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (keyAt(store, mid) < key)
                low = mid + 1;
            else
                high = mid;
        }
        for (int p = low; p < positions && keyAt(store, p) == key; ++p) {
            const int row = m_order.empty() ? p : m_order[size_t(p)];
            if (row < end && live(store, row, key))
                found.append(row);
        }
    }
    // Rows appended since the build, up to `end`, are checked one by one.
    for (int row = m_count; row < end; ++row)
        if (!store.isNull(row, m_column) && keys.contains(store.integer(row, m_column)) && !m_gone.contains(row))
            found.append(row);
    return found;
}

}  // namespace db
