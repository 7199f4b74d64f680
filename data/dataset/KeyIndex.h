#pragma once
// Where a list keeps each key among the rows of its store, so that bringing
// a long list up to date finds the few rows that changed without going
// through every row it lists.
//
// The rows a full read left in the store are looked up by binary search:
// on their own key column when they came in ascending key order (a plain
// scan of a table usually does), else through a table of their numbers in
// key order (4 bytes a row), made once per read. Rows appended to the store
// since then (new rows of the list) are few and gone through one by one.
// Rows the list no longer holds are noted as gone and never found again.

#include <QHash>
#include <QSet>
#include <QVector>
#include <vector>

namespace db {

class RowStore;

class KeyIndex {
public:
    // Indexes the first `count` rows of `store` by their integer in
    // `column`; rows appended later are found too. Rows with no key are
    // never found.
    void build(const RowStore &store, int column, int count);
    void clear();
    bool isBuilt() const { return m_built; }

    // The row of the store is no longer one of the list's.
    void forget(int row);
    // The key of a row of the store was changed in place: a row the read
    // indexed leaves the index out of order, which is then dropped (the
    // list reads everything next time).
    void keyChanged(int row);

    // The rows of the store below `end` the list holds with one of `keys`.
    QVector<int> rowsWith(const RowStore &store, const QSet<qint64> &keys, int end) const;

private:
    bool live(const RowStore &store, int row, qint64 key) const;
    qint64 keyAt(const RowStore &store, int position) const;

    bool m_built = false;
    int m_column = -1;
    int m_count = 0;                // rows indexed by the read
    std::vector<int> m_order;       // their numbers in key order; empty when already in it
    QSet<int> m_gone;
};

}  // namespace db
