/*
 * Prepares and keeps the dataset's statements, reads the select's rows into a RowStore, reads blob
 * contents on first use, and reads the list or a single row again. fetchAll chooses the select
 * through selectForRanges, takes its columns, binds its parameters, notes the change mark, runs it
 * and only then swaps the new rows in. reread wraps fetchAll with the reset signals and puts the
 * current row back. statement and cached both call dropStaleStatements first, so a statement from
 * an earlier database generation is not handed out. The master handlers call apply before reading
 * again.
 */
#include "data/dataset/DatasetImpl.h"

namespace db {

namespace {

// Rows up to this many stay in memory while a list is read again, so that
// a read that fails leaves the list as it was; a longer list is let go
// first, so that it is never held twice.
constexpr int kRowsKeptWhileRereading = 50000;

}  // namespace

void Dataset::Impl::dropStatements()
{
    selects.clear();
    refreshQuery.reset();
    insertQuery.reset();
    updateQuery.reset();
    deleteQuery.reset();
    guarded.clear();
}

// preparedGeneration starts at -1, so the first call records the generation; any later change
// drops both caches and every single statement.
void Dataset::Impl::dropStaleStatements()
{
    const int generation = tr()->database()->generation();
    if (generation == preparedGeneration)
        return;
    dropStatements();
    preparedGeneration = generation;
}

// Blank text gives nullptr, which rereadRow and storedValue take to mean there is no refresh
// statement.
Query *Dataset::Impl::statement(std::unique_ptr<Query> &slot, const QString &sql)
{
    if (sql.trimmed().isEmpty())
        return nullptr;
    dropStaleStatements();
    if (!slot)
        slot = std::make_unique<Query>(tr(), sql);
    return slot.get();
}

Query *Dataset::Impl::cached(std::map<QString, std::unique_ptr<Query>> &cache, const QString &sql)
{
    dropStaleStatements();
    auto it = cache.find(sql);
    if (it != cache.end())
        return it->second.get();
    auto query = std::make_unique<Query>(tr(), sql);
    Query *raw = query.get();
    cache.emplace(sql, std::move(query));
    return raw;
}

QVariant Dataset::Impl::readBlobContent(int fieldIndex, const QByteArray &id) const
{
    const QByteArray bytes = Query::readBlob(tr(), id);
    if (columns[fieldIndex].type == FieldType::Memo)
        return memoText(columns[fieldIndex], bytes);
    return bytes;
}

// The content replaces the reference in `slot`, so a second call does not read the database again.
QVariant Dataset::Impl::resolve(QVariant &slot, int fieldIndex) const
{
    if (!isBlobRef(slot))
        return slot;
    slot = readBlobContent(fieldIndex, slot.value<BlobRef>().id);
    return slot;
}

// Blob contents read once are kept in the store; an empty id is a null value and reads nothing.
QVariant Dataset::Impl::storedValue(int rowIdx, int fieldIndex) const
{
    const int at = rows[rowIdx];
    if (store.kind(fieldIndex) != RowStore::Kind::Blob)
        return store.value(at, fieldIndex);
    if (const QVariant *content = store.blobContent(at, fieldIndex))
        return *content;
    const QByteArray id = store.blobId(at, fieldIndex);
    if (id.isEmpty())
        return QVariant();
    QVariant content;
    try {
        content = readBlobContent(fieldIndex, id);
    } catch (const Error &) {
        // Another connection may have replaced the blob since the row was
        // read and the old one been swept away: take the row's blob as it
        // is now.
        auto *self = const_cast<Impl *>(this);
        // Without a refresh statement the original read error is raised again.
        if (!self->statement(self->refreshQuery, refreshSql))
            throw;
        bool found = false;
        const QVariantList now = self->rereadRow(store.row(at), &found);
        // A row that is gone or no longer selected also raises the original error.
        if (!found)
            throw;
        // The row read now may hold a new blob id, which is read; a plain value is taken as is; a
        // null leaves the content empty.
        const QVariant fresh = now.value(fieldIndex);
        if (isBlobRef(fresh))
            content = readBlobContent(fieldIndex, fresh.value<BlobRef>().id);
        else if (fresh.isValid() && !fresh.isNull())
            content = fresh;
    }
    store.setBlobContent(at, fieldIndex, content);
    return content;
}

QVariant Dataset::Impl::masterId() const
{
    // Gives an invalid value when there is no master, it is inactive, it has no current row or no
    // ID field.
    if (!master || !master->isActive() || master->currentRow() < 0 || !master->hasField(QStringLiteral("ID")))
        return QVariant();
    return master->value(QStringLiteral("ID"));
}

QVariantList Dataset::Impl::readRow(const Query &query, const QVariantList &base) const
{
    QVariantList out = base;
    const QVector<ColumnInfo> &cols = query.columns();
    for (int c = 0; c < cols.size(); ++c) {
        // field() upper-cases the name; query columns the dataset lacks are skipped.
        const int idx = field(cols[c].name);
        if (idx < 0)
            continue;
        if (cols[c].type == FieldType::Memo || cols[c].type == FieldType::Blob) {
            const QByteArray id = query.blobId(c);
            // Memo and blob columns keep only a reference; storedValue and resolve read the
            // content later.
            out[idx] = id.isEmpty() ? QVariant() : QVariant::fromValue(BlobRef{id});
        } else {
            out[idx] = query.value(c);
        }
    }
    return out;
}

Query *Dataset::Impl::selectForRanges(QVector<FilterCondition> &pushed)
{
    // Only ranges with both ends set are considered; the others stay with the in-memory filter.
    pushed.clear();
    Query *plain = select(selectSql);
    QVector<FilterCondition> ranges;
    for (const FilterCondition &c : filter.rangeConditions())
        if (c.range.from.isValid() && c.range.to.isValid())
            ranges.append(c);
    if (ranges.isEmpty())
        return plain;
    const SqlShape shape = analyseSelect(selectSql);
    // A select whose shape cannot be safely extended keeps all ranges in memory.
    if (!shape.safe)
        return plain;
    QStringList parts;
    for (const FilterCondition &c : std::as_const(ranges)) {
        // Columns are looked up on the plain select, so it is prepared even when a ranged one is
        // used.
        const int col = plain->columnIndex(c.field);
        if (col < 0)
            continue;
        const ColumnInfo &info = plain->columns()[col];
        if (info.relation.isEmpty() || info.field.isEmpty() ||
            (info.type != FieldType::DateTime && info.type != FieldType::Date))
            continue;
        const QString qualifier = shape.qualifierFor(info.relation);
        if (qualifier.isEmpty())
            continue;
        const QString column = qualifier + QLatin1Char('.') + quoteIdentifier(info.field);
        const int n = int(pushed.size());
        // `n` is the position in `pushed`, not in `ranges`, so skipped ranges leave no gap in the
        // parameter numbers bindSelect reads back.
        parts << QStringLiteral("%1 >= :__RANGE_FROM%2 AND %1 < :__RANGE_TO%2").arg(column).arg(n);
        FilterCondition p = c;
        if (info.type == FieldType::Date) {
            // A date column compares whole days: widen the range to them.
            p.range.from = c.range.from.date().startOfDay();
            const QDate toDay = c.range.to.date();
            // A range ending at 00:00 stays exclusive at that day's start; one ending at 14:30 is
            // widened to the start of the next day, so the whole day is included.
            p.range.to = (c.range.to.time() == QTime(0, 0) ? toDay : toDay.addDays(1)).startOfDay();
        }
        pushed.append(p);
    }
    if (pushed.isEmpty())
        return plain;
    return select(addCondition(selectSql, shape, parts.join(QLatin1String(" AND "))));
}

void Dataset::Impl::takeColumns(const Query &query)
{
    columns = query.columns();
    fieldByName.clear();
    // When two columns share a name, the first one wins.
    for (int i = 0; i < columns.size(); ++i)
        if (!fieldByName.contains(columns[i].name))
            fieldByName.insert(columns[i].name, i);
    keyIndex = field(keyField);
    prepareFilter();
}

void Dataset::Impl::bindSelect(Query *query, const QVector<FilterCondition> &pushed)
{
    query->clearBindings();
    for (const QString &name : query->parameterNames()) {
        // mid(12) strips the 12-character "__RANGE_FROM" prefix, leaving the index; mid(10) does
        // the same for "__RANGE_TO". An index outside `pushed` binds a default value.
        if (name.startsWith(QLatin1String("__RANGE_FROM")))
            query->bindValue(name, pushed.value(name.mid(12).toInt()).range.from);
        else if (name.startsWith(QLatin1String("__RANGE_TO")))
            query->bindValue(name, pushed.value(name.mid(10).toInt()).range.to);
        else if (name == QLatin1String("ID") && master)
            query->bindValue(name, masterId());
    }
}

void Dataset::Impl::fetchAll()
{
    QVector<FilterCondition> pushed;
    Query *query = selectForRanges(pushed);
    takeColumns(*query);
    bindSelect(query, pushed);
    // The bound id is what onMasterMoved and refreshChanged compare with later.
    boundMasterId = masterId();
    lastSelectSql = query->sql();
    // Needs keyIndex from takeColumns, and runs before exec so that changes made during the read
    // are not missed.
    noteChangeMark();
    query->exec();

    // The rows read before stay until the new ones are in, unless the
    // list is long: years of visits must not be held twice.
    if (rows.size() > kRowsKeptWhileRereading)
        dropAllRows();
    auto fresh = std::make_unique<RowStore>();
    fresh->reset(columns);
    QVector<int> freshRows;
    try {
        while (query->next())
            freshRows.append(fresh->appendFrom(*query));
    } catch (...) {
        // The old rows are untouched here unless they were already dropped above.
        query->close();
        throw;
    }
    dropAllRows();
    store = std::move(*fresh);
    fresh.reset();
    rows = std::move(freshRows);
    pushedRanges = pushed;
    // The key index is built only for lists that can learn their changes and have integer keys.
    if (changeMark >= 0 && store.kind(keyIndex) == RowStore::Kind::Integer)
        keyRows.build(store, keyIndex, store.rowCount());
    rebuildVisible();
}

void Dataset::Impl::reread(bool keepByKey)
{
    const QVariant key = keyOf(rowIndex(current));
    const int oldCurrent = current;
    const bool hadRows = !rows.isEmpty();
    emit q->aboutToReset();
    try {
        fetchAll();
    } catch (...) {
        // A list that could not be read again keeps the rows last read
        // (unless it was too long to keep them) and says so. What changed
        // since those were read is unknown: the next refresh reads everything.
        changeMark = -1;
        // Rows are lost only when they were dropped before the read.
        const bool kept = !(hadRows && rows.isEmpty());
        if (!kept)
            current = -1;
        emit q->reset();
        emit q->currentRowChanged(current);
        try {
            // Rethrowing inside a nested try lets an Error get its hint; other exceptions pass
            // unchanged.
            throw;
        } catch (Error &e) {
            e.addHint(kept ? QStringLiteral("Liste yenilenemedi; son okunan kayıtlar gösteriliyor.")
                           : QStringLiteral("Liste yenilenemedi."));
            throw;
        }
    }
    int pos = keepByKey ? findKey(key) : -1;
    // With keepByKey and a missing key, an old current of 7 with 5 visible rows gives 4, and -1
    // gives 0; without keepByKey it goes to the first row.
    if (pos < 0)
        pos = keepByKey ? qMin(qMax(oldCurrent, 0), int(visible.size()) - 1) : (visible.isEmpty() ? -1 : 0);
    current = visible.isEmpty() ? -1 : pos;
    emit q->reset();
    emit q->currentRowChanged(current);
}

QVariantList Dataset::Impl::rereadRow(const QVariantList &values, bool *found)
{
    *found = false;
    Query *query = statement(refreshQuery, refreshSql);
    if (!query)
        return values;
    // The row's values are bound as both new and OLD_ values, master id first.
    bindRow(query, values, values, true);
    query->exec();
    QVariantList out = values;
    if (query->next()) {
        out = readRow(*query, values);
        *found = true;
    }
    query->close();
    return out;
}

void Dataset::Impl::onMasterMoved()
{
    if (!active)
        return;
    // A master id unchanged since the select was bound needs no new read.
    if (sameValue(masterId(), boundMasterId))
        return;
    q->apply();
    // A new master shows a different list, so the current row is not looked up by key.
    reread(false);
}

void Dataset::Impl::onMasterReset()
{
    if (!active)
        return;
    q->apply();
    // The current row is kept by key only when the master id is still the one bound.
    reread(sameValue(masterId(), boundMasterId));
}

}  // namespace db
