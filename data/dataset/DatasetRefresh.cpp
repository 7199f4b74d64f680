#include "data/dataset/DatasetImpl.h"

#include "data/dataset/ChangeLog.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace db {

namespace {

// More changed rows than this since a list was read (and more than a
// twentieth of it): it reads everything.
constexpr int kMostChangesReadOneByOne = 20000;
constexpr int kFewChanges = 64;

bool hasOrderBy(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return sql.contains(orderBy);
}

}  // namespace

void Dataset::Impl::noteWritten(const QVariant &key)
{
    bool ok = false;
    const qint64 k = key.toLongLong(&ok);
    if (ok && changeMark >= 0)
        writtenKeys.insert(k);
}

void Dataset::Impl::noteChangeMark()
{
    changeMark = -1;
    writtenKeys.clear();
    if (updateTable.isEmpty() || keyIndex < 0 || hasOrderBy(selectSql))
        return;
    const SqlShape shape = analyseSelect(selectSql);
    if (!shape.safe || shape.qualifierFor(updateTable.toUpper()).isEmpty())
        return;
    try {
        const int generation = tr()->database()->generation();
        if (loggedGeneration != generation) {
            loggedTables = ChangeLog::loggedTables(tr());
            loggedGeneration = generation;
        }
        shownTables.clear();
        for (const SqlTableRef &t : shape.tables) {
            if (!loggedTables.contains(t.name))
                return;
            shownTables << t.name;
        }
        changeMark = ChangeLog::markBeforeRead(tr());
    } catch (const Error &) {
        // Without a mark the list reads everything next time.
        changeMark = -1;
    }
}

bool Dataset::Impl::refreshChanged()
{
    if (changeMark < 0 || !keyRows.isBuilt())
        return false;
    if (master && !sameValue(boundMasterId, masterId()))
        return false;
    QVector<FilterCondition> pushed;
    Query *plan = selectForRanges(pushed);
    if (plan->sql() != lastSelectSql || pushed.size() != pushedRanges.size())
        return false;
    for (int i = 0; i < pushed.size(); ++i)
        if (!(pushed[i].range.from == pushedRanges[i].range.from) ||
            !(pushed[i].range.to == pushedRanges[i].range.to))
            return false;
    ChangeLog::Changes changes = ChangeLog::since(tr(), changeMark, updateTable.toUpper(), shownTables,
                                                        qBound(kFewChanges, int(rows.size() / 20),
                                                               kMostChangesReadOneByOne));
    if (!changes.usable)
        return false;
    changes.keys.unite(writtenKeys);

    // The changed rows as the select gives them now, into the store, one
    // key at a time: an equality on the key alone lets the engine go
    // straight to the row (a list of keys can make it scan the list's
    // own condition across years of visits).
    const SqlShape shape = analyseSelect(lastSelectSql);
    const QString qualifier = shape.qualifierFor(updateTable.toUpper());
    if (!shape.safe || qualifier.isEmpty())
        return false;
    const QString keyColumn = columns[keyIndex].field.isEmpty() ? keyField.toUpper() : columns[keyIndex].field;
    Query *byKey = select(addCondition(
        lastSelectSql, shape, QStringLiteral("%1.%2 = :__KEY").arg(qualifier, quoteIdentifier(keyColumn))));
    // The rows read here go to the end of the store for a moment: those
    // the list keeps are moved down, the rest dropped, on every way out.
    const int readBefore = store.rowCount();
    int kept = readBefore;
    const auto dropReads = qScopeGuard([&] { store.truncate(kept); });
    QHash<qint64, int> fresh;   // key -> row of the store
    for (const qint64 key : changes.keys) {
        bindSelect(byKey, pushedRanges);
        byKey->bindValue(QStringLiteral("__KEY"), key);
        byKey->exec();
        try {
            while (byKey->next()) {
                const int at = store.appendFrom(*byKey);
                // A key twice (a join that repeats rows): only a full
                // read knows where each goes.
                if (store.isNull(at, keyIndex) || fresh.contains(key)) {
                    byKey->close();
                    return false;
                }
                fresh.insert(key, at);
            }
        } catch (...) {
            byKey->close();
            throw;
        }
    }

    // Where the changed keys are listed: looked up by key, then by the
    // row of the store among the list's rows.
    QHash<qint64, int> listed;   // key -> index in rows
    if (!findListed(changes.keys, readBefore, listed))
        return false;
    changeMark = changes.mark;
    writtenKeys.clear();

    // The rows read again take the places of those read before; the reads
    // of new rows move down to follow the list's other rows, in the order
    // of their keys, as a plain read of the table mostly has them.
    QVector<QPair<qint64, int>> added;   // key -> row of the store
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        const auto was = listed.constFind(it.key());
        if (was != listed.cend())
            store.copyRow(it.value(), rows[was.value()]);
        else
            added.append({it.key(), it.value()});
    }
    std::sort(added.begin(), added.end(),
              [](const QPair<qint64, int> &a, const QPair<qint64, int> &b) { return a.second < b.second; });
    for (auto &[key, at] : added) {
        store.copyRow(at, kept);
        at = kept++;
    }
    std::sort(added.begin(), added.end());
    applyChangedRows(listed, fresh, added);
    return true;
}

bool Dataset::Impl::findListed(const QSet<qint64> &keys, int end, QHash<qint64, int> &listed) const
{
    if (!keyRows.isBuilt())
        return false;
    // The list keeps its rows in the order of the store unless a row was
    // inserted amid them: a binary search finds them, else one pass.
    QVector<int> unplaced;
    for (const int at : keyRows.rowsWith(store, keys, end)) {
        int low = 0, high = int(rows.size());
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (rows[mid] < at)
                low = mid + 1;
            else
                high = mid;
        }
        const int r = low;
        if (r < rows.size() && rows[r] == at) {
            if (!placeListed(at, r, listed))
                return false;
        } else {
            unplaced << at;
        }
    }
    if (!unplaced.isEmpty()) {
        std::sort(unplaced.begin(), unplaced.end());
        for (int r = 0; r < rows.size(); ++r)
            if (std::binary_search(unplaced.cbegin(), unplaced.cend(), rows[r]) && !placeListed(rows[r], r, listed))
                return false;
    }
    return true;
}

bool Dataset::Impl::placeListed(int at, int r, QHash<qint64, int> &listed) const
{
    const qint64 key = store.integer(at, keyIndex);
    if (listed.contains(key))
        return false;
    listed.insert(key, r);
    return true;
}

void Dataset::Impl::applyChangedRows(const QHash<qint64, int> &listed, const QHash<qint64, int> &fresh,
                                     const QVector<QPair<qint64, int>> &added)
{
    // The current row followed by its place in `rows`; -1 once it is gone.
    int currentRow = rowIndex(current);
    const auto visiblePos = [this](int r) {
        return int(std::lower_bound(visible.begin(), visible.end(), r) - visible.begin());
    };
    const auto isVisibleAt = [this](int pos, int r) { return pos < visible.size() && visible[pos] == r; };

    QVector<int> gone;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        const int r = it.value();
        if (!fresh.contains(it.key())) {
            gone << r;
            continue;
        }
        const int pos = visiblePos(r);
        const bool was = isVisibleAt(pos, r);
        const bool passesNow = passes(r);
        if (was && passesNow) {
            emit q->rowChanged(pos);
        } else if (was) {
            visible.removeAt(pos);
            shiftCurrent(pos, -1);
            emit q->rowRemoved(pos);
        } else if (passesNow) {
            visible.insert(pos, r);
            shiftCurrent(pos, +1);
            emit q->rowInserted(pos);
        }
    }
    if (!gone.isEmpty()) {
        std::sort(gone.begin(), gone.end());
        for (int i = int(gone.size()) - 1; i >= 0; --i) {
            const int r = gone[i];
            const int pos = visiblePos(r);
            const bool was = isVisibleAt(pos, r);
            if (was)
                visible.removeAt(pos);
            keyRows.forget(rows[r]);
            rows.removeAt(r);
            // The rows listed after it, all shown after `pos`, move up.
            for (qsizetype k = pos; k < visible.size(); ++k)
                --visible[k];
            if (currentRow == r)
                currentRow = -1;
            else if (currentRow > r)
                --currentRow;
            if (was) {
                shiftCurrent(pos, -1);
                emit q->rowRemoved(pos);
            }
        }
    }
    for (const auto &[key, at] : std::as_const(added)) {
        const int r = int(rows.size());
        rows.append(at);
        if (passes(r)) {
            visible.append(r);
            emit q->rowInserted(int(visible.size()) - 1);
        }
    }
    const int before = current;
    const int pos = currentRow >= 0 ? visiblePos(currentRow) : -1;
    if (visible.isEmpty())
        current = -1;
    else if (pos >= 0 && isVisibleAt(pos, currentRow))
        current = pos;
    else
        current = qBound(0, current, int(visible.size()) - 1);
    if (current != before)
        emit q->currentRowChanged(current);
}

void Dataset::Impl::shiftCurrent(int pos, int by)
{
    if (current < 0)
        return;
    if (by > 0 && pos <= current)
        ++current;
    else if (by < 0 && pos < current)
        --current;
    if (current >= visible.size())
        current = int(visible.size()) - 1;
}

}  // namespace db
