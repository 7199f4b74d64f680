#include "data/dataset/Dataset.h"

#include "data/Formats.h"
#include "data/dataset/ChangeLog.h"
#include "data/dataset/KeyIndex.h"
#include "data/dataset/RowStore.h"
#include "data/dataset/SqlShape.h"
#include "data/filter/Clock.h"

#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <map>
#include <numeric>
#include <optional>

namespace db {

namespace {

bool isBlobRef(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<BlobRef>();
}

bool isEmptyText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
}

// Declared column defaults of a table, read once per connection.
class DefaultsCache : public QObject {
public:
    explicit DefaultsCache(Database *db) : QObject(db)
    {
        setObjectName(QLatin1String(kName));
        connect(db, &Database::aboutToClose, this, [this] { m_tables.clear(); });
    }

    static DefaultsCache *of(Database *db)
    {
        for (QObject *child : db->children())
            if (child->objectName() == QLatin1String(kName))
                if (auto *cache = dynamic_cast<DefaultsCache *>(child))
                    return cache;
        return new DefaultsCache(db);
    }

    // Column name -> default text without the DEFAULT keyword.
    const QHash<QString, QString> &defaults(Transaction *tr, const QString &table)
    {
        const QString key = table.toUpper();
        auto it = m_tables.find(key);
        if (it != m_tables.end())
            return *it;
        QHash<QString, QString> cols;
        Query q(tr, QStringLiteral(
                        "SELECT RF.RDB$FIELD_NAME, COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
                        "FROM RDB$RELATION_FIELDS RF "
                        "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                        "WHERE RF.RDB$RELATION_NAME = :T"));
        q.bindValue(QStringLiteral("T"), key);
        q.exec();
        while (q.next()) {
            const QVariant src = q.value(1);
            if (src.isNull())
                continue;
            QString text = src.toString().trimmed();
            if (text.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
                text = text.mid(7).trimmed();
            cols.insert(q.value(0).toString().trimmed(), text);
        }
        return *m_tables.insert(key, cols);
    }

private:
    static constexpr const char *kName = "db_column_defaults";
    QHash<QString, QHash<QString, QString>> m_tables;
};

// A value of the type the field holds, when it converts; otherwise as given
// (the statement then reports the conversion error).
QVariant coerce(FieldType type, const QVariant &v)
{
    if (!v.isValid() || v.isNull() || isBlobRef(v))
        return v;
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        if (v.metaType().id() == QMetaType::Double) {
            const double d = v.toDouble();
            if (d == double(qlonglong(d)))
                return qlonglong(d);
            return v;
        }
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    case FieldType::Numeric: {
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    case FieldType::Text:
    case FieldType::Memo:
        if (v.metaType().id() == QMetaType::QString)
            return v;
        if (v.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.canConvert<QString>() ? QVariant(v.toString()) : v;
    case FieldType::DateTime:
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().startOfDay();
        return v;
    case FieldType::Date:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        return v;
    case FieldType::Time:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().time();
        return v;
    case FieldType::Boolean:
        if (v.metaType().id() == QMetaType::Bool)
            return v;
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            return s == QLatin1String("TRUE") || s == QLatin1String("1");
        }
        return v.toBool();
    default:
        return v;
    }
}

// The value of a declared default ("5", "'X'", "CURRENT_TIMESTAMP") for a field.
QVariant defaultValue(const QString &source, FieldType type, const QString &user)
{
    const QString s = source.trimmed();
    const QString up = s.toUpper();
    if (s.isEmpty() || up == QLatin1String("NULL"))
        return QVariant();
    const QDateTime now = Clock::now();
    if (up == QLatin1String("CURRENT_TIMESTAMP") || up == QLatin1String("LOCALTIMESTAMP") ||
        up == QLatin1String("'NOW'"))
        return coerce(type, now);
    if (up == QLatin1String("CURRENT_DATE") || up == QLatin1String("'TODAY'"))
        return coerce(type, now.date().startOfDay());
    if (up == QLatin1String("CURRENT_TIME") || up == QLatin1String("LOCALTIME"))
        return coerce(type, now.time());
    if (up == QLatin1String("USER") || up == QLatin1String("CURRENT_USER"))
        return user.toUpper();
    if (up == QLatin1String("TRUE") || up == QLatin1String("FALSE"))
        return coerce(type, up == QLatin1String("TRUE"));
    if (s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')) && s.size() >= 2) {
        const QString text = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        if (type == FieldType::DateTime || type == FieldType::Date) {
            QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy"));
            return dt.isValid() ? coerce(type, dt) : QVariant(text);
        }
        return coerce(type, text);
    }
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok) {
        if (type == FieldType::Integer)
            return qlonglong(d);
        if (type == FieldType::Text || type == FieldType::Memo)
            return s;
        return d;
    }
    return QVariant();  // an expression we cannot evaluate here: the database applies it
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an && bn;
    return a == b;
}

// Cells of a row as read and as edited: a blob not read yet is the same
// blob when its id is.
bool sameCell(const QVariant &a, const QVariant &b)
{
    if (isBlobRef(a) || isBlobRef(b))
        return isBlobRef(a) && isBlobRef(b) && a.value<BlobRef>().id == b.value<BlobRef>().id;
    const bool an = !a.isValid() || a.isNull() || isEmptyText(a);
    const bool bn = !b.isValid() || b.isNull() || isEmptyText(b);
    if (an || bn)
        return an && bn;
    return a == b;
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || isEmptyText(v);
}

// Rows up to this many stay in memory while a list is read again, so that
// a read that fails leaves the list as it was; a longer list is let go
// first, so that it is never held twice.
constexpr int kRowsKeptWhileRereading = 50000;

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

Error notOpen(const QString &name)
{
    return Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name));
}

}  // namespace

struct Dataset::Impl {
    Dataset *q;
    QString selectSql, refreshSql, insertSql, updateSql, deleteSql;
    QString updateTable, keyField = QStringLiteral("ID"), generator;
    QPointer<Dataset> master;
    QList<QMetaObject::Connection> masterConnections;
    QVariant boundMasterId;
    QHash<QString, QString> displayFormats;
    Filter filter;
    PreparedFilter preparedFilter;

    bool active = false;
    State state = State::Inactive;
    QVector<ColumnInfo> columns;
    QHash<QString, int> fieldByName;
    int keyIndex = -1;

    // Every fetched row is kept in `store`; `rows` lists them in the order
    // read (a row's index here is what the rest of the class calls a row),
    // `visible` those passing the filter, ascending.
    mutable RowStore store;
    QVector<int> rows;
    // The rows of the store by key, for lists that learn what changed.
    KeyIndex keyRows;
    QVector<int> visible;
    int current = -1;  // index into visible

    QVariantList buffer;   // the row being edited or inserted
    bool modified = false;
    int previousCurrent = -1;  // where to go back when an insert is cancelled

    // Statements, prepared once and reused.
    std::map<QString, std::unique_ptr<Query>> selects;  // by text (with or without ranges)
    std::unique_ptr<Query> refreshQuery, insertQuery, updateQuery, deleteQuery;
    std::map<QString, std::unique_ptr<Query>> guarded;  // guarded updates, deletes, locks, by text
    int preparedGeneration = -1;
    QHash<QString, QString> displayLabels;  // field -> the caption the operator knows it by
    // The pending edit is written only while these fields still hold these values.
    QVector<QPair<QString, QVariant>> expectations;
    QVector<FilterCondition> pushedRanges;  // the ranges of the select now in use
    QString lastSelectSql;
    // What the rows may miss (see ChangeLog): the mark noted before they were
    // read, -1 when this list cannot learn its changes and reads everything.
    qint64 changeMark = -1;
    QStringList shownTables;
    // Keys of rows this dataset wrote since the rows were read: a transaction
    // rolled back takes its log entries with it, and such a row must be read
    // again all the same.
    QSet<qint64> writtenKeys;

    void noteWritten(const QVariant &key)
    {
        bool ok = false;
        const qint64 k = key.toLongLong(&ok);
        if (ok && changeMark >= 0)
            writtenKeys.insert(k);
    }
    QSet<QString> loggedTables;
    int loggedGeneration = -1;

    explicit Impl(Dataset *owner) : q(owner) {}

    Transaction *tr() const { return q->m_transaction; }

    void dropStatements()
    {
        selects.clear();
        refreshQuery.reset();
        insertQuery.reset();
        updateQuery.reset();
        deleteQuery.reset();
        guarded.clear();
    }

    // Statements prepared on an attachment that has since been made again
    // are gone with it.
    void dropStaleStatements()
    {
        const int generation = tr()->database()->generation();
        if (generation == preparedGeneration)
            return;
        dropStatements();
        preparedGeneration = generation;
    }

    Query *statement(std::unique_ptr<Query> &slot, const QString &sql)
    {
        if (sql.trimmed().isEmpty())
            return nullptr;
        dropStaleStatements();
        if (!slot)
            slot = std::make_unique<Query>(tr(), sql);
        return slot.get();
    }

    // A statement kept by its text in `cache`, prepared on first use.
    Query *cached(std::map<QString, std::unique_ptr<Query>> &cache, const QString &sql)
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

    // The guarded update, delete and lock statements.
    Query *guardedStatement(const QString &sql) { return cached(guarded, sql); }
    Query *select(const QString &sql) { return cached(selects, sql); }

    int field(const QString &name) const { return fieldByName.value(name.toUpper(), -1); }

    int requireField(const QString &name) const
    {
        const int idx = field(name);
        if (idx < 0)
            throw Error(QStringLiteral("%1: Field '%2' not found").arg(q->name(), name));
        return idx;
    }

    int rowIndex(int visibleRow) const
    {
        return visibleRow >= 0 && visibleRow < visible.size() ? visible[visibleRow] : -1;
    }

    bool editing() const { return state == State::Edit || state == State::Insert; }

    // A blob's content from its id, as the column holds it (memo text or bytes).
    QVariant readBlobContent(int fieldIndex, const QByteArray &id) const
    {
        const QByteArray bytes = Query::readBlob(tr(), id);
        if (columns[fieldIndex].type == FieldType::Memo)
            return memoText(columns[fieldIndex], bytes);
        return bytes;
    }

    // Blob contents of a row being edited or bound are read when needed.
    QVariant resolve(QVariant &slot, int fieldIndex) const
    {
        if (!isBlobRef(slot))
            return slot;
        slot = readBlobContent(fieldIndex, slot.value<BlobRef>().id);
        return slot;
    }

    // A kept value; blob contents are read the first time they are asked for.
    QVariant storedValue(int rowIdx, int fieldIndex) const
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
            if (!self->statement(self->refreshQuery, refreshSql))
                throw;
            bool found = false;
            const QVariantList now = self->rereadRow(store.row(at), &found);
            if (!found)
                throw;
            const QVariant fresh = now.value(fieldIndex);
            if (isBlobRef(fresh))
                content = readBlobContent(fieldIndex, fresh.value<BlobRef>().id);
            else if (fresh.isValid() && !fresh.isNull())
                content = fresh;
        }
        store.setBlobContent(at, fieldIndex, content);
        return content;
    }

    QVariant cell(int rowIdx, int fieldIndex) const
    {
        if (rowIdx < 0 || rowIdx >= rows.size() || fieldIndex < 0 || fieldIndex >= columns.size())
            return QVariant();
        if (editing() && rowIdx == rowIndex(current)) {
            QVariant &slot = const_cast<QVariantList &>(buffer)[fieldIndex];
            return resolve(slot, fieldIndex);
        }
        return storedValue(rowIdx, fieldIndex);
    }

    // A value as it is kept, for views and filters that go through many rows.
    CellView view(int rowIdx, int fieldIndex) const
    {
        CellView v;
        if (rowIdx < 0 || rowIdx >= rows.size() || fieldIndex < 0 || fieldIndex >= columns.size())
            return v;
        if (editing() && rowIdx == rowIndex(current)) {
            v.kind = CellView::Kind::Variant;
            v.variant = cell(rowIdx, fieldIndex);
            return v;
        }
        const int at = rows[rowIdx];
        const RowStore::Kind kind = store.kind(fieldIndex);
        if (kind == RowStore::Kind::Blob || kind == RowStore::Kind::Other) {
            v.kind = CellView::Kind::Variant;
            v.variant = storedValue(rowIdx, fieldIndex);
            return v;
        }
        if (store.isNull(at, fieldIndex))
            return v;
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

    // The filter made ready for the present columns; made again whenever
    // the filter or the columns change.
    void prepareFilter()
    {
        preparedFilter = PreparedFilter(filter, [this](const QString &name) { return field(name); });
    }

    bool passes(int rowIdx) const
    {
        if (!preparedFilter.isInForce())
            return true;
        return preparedFilter.matches([&](int idx) { return view(rowIdx, idx); });
    }

    void rebuildVisible()
    {
        // A fresh vector: a long list's old one goes back to the allocator.
        visible = QVector<int>();
        const int n = int(rows.size());
        if (!preparedFilter.isInForce()) {
            visible.resize(n);
            std::iota(visible.begin(), visible.end(), 0);
            return;
        }
        for (int r = 0; r < n; ++r)
            if (preparedFilter.matches([&](int idx) { return view(r, idx); }))
                visible.append(r);
    }

    QVariant keyOf(int rowIdx) const
    {
        if (keyIndex < 0 || rowIdx < 0 || rowIdx >= rows.size())
            return QVariant();
        return store.value(rows[rowIdx], keyIndex);
    }

    // The rows as they are kept: values of one row, and all rows dropped.
    QVariantList rowValues(int rowIdx) const { return store.row(rows[rowIdx]); }
    // The row for binding its values (old values of guards, keys).
    QVariantList wireRow(int rowIdx) const { return store.wireRow(rows[rowIdx]); }
    void setRowValues(int rowIdx, const QVariantList &values)
    {
        const int at = rows[rowIdx];
        if (!keyRows.isBuilt()) {
            store.set(at, values);
            return;
        }
        const std::optional<qint64> key = storedKey(at);
        store.set(at, values);
        if (storedKey(at) != key)
            keyRows.keyChanged(at);
    }
    std::optional<qint64> storedKey(int at) const
    {
        if (store.isNull(at, keyIndex))
            return std::nullopt;
        return store.integer(at, keyIndex);
    }
    void dropAllRows()
    {
        keyRows.clear();
        rows = QVector<int>();
        visible = QVector<int>();
        store.clear();
    }

    QVariant masterId() const
    {
        if (!master || !master->isActive() || master->currentRow() < 0 || !master->hasField(QStringLiteral("ID")))
            return QVariant();
        return master->value(QStringLiteral("ID"));
    }

    // Values for a statement's parameters. `row` gives the new values,
    // `old` the row as read from the database (OLD_ names).
    void bindRow(Query *query, const QVariantList &row, const QVariantList &old, bool masterFirst)
    {
        query->clearBindings();
        for (const QString &name : query->parameterNames()) {
            QVariant v;
            if (masterFirst && master && name == QLatin1String("ID")) {
                v = masterId();
            } else if (name.startsWith(QLatin1String("OLD_")) && field(name.mid(4)) >= 0) {
                const int idx = field(name.mid(4));
                v = idx < old.size() ? old[idx] : QVariant();
                if (isBlobRef(v))
                    v = resolve(const_cast<QVariantList &>(old)[idx], idx);
            } else if (field(name) >= 0) {
                const int idx = field(name);
                v = idx < row.size() ? row[idx] : QVariant();
                if (isBlobRef(v))
                    v = resolve(const_cast<QVariantList &>(row)[idx], idx);
            }
            if (isEmptyText(v))
                v = QVariant();
            query->bindValue(name, v);
        }
    }

    // Reads the current row of `query` into a row of this dataset's fields,
    // matched by name; fields the query lacks keep `base`'s values.
    QVariantList readRow(const Query &query, const QVariantList &base) const
    {
        QVariantList out = base;
        const QVector<ColumnInfo> &cols = query.columns();
        for (int c = 0; c < cols.size(); ++c) {
            const int idx = field(cols[c].name);
            if (idx < 0)
                continue;
            if (cols[c].type == FieldType::Memo || cols[c].type == FieldType::Blob) {
                const QByteArray id = query.blobId(c);
                out[idx] = id.isEmpty() ? QVariant() : QVariant::fromValue(BlobRef{id});
            } else {
                out[idx] = query.value(c);
            }
        }
        return out;
    }

    // The select statement for the filter's date ranges: those the database
    // can answer are added as a condition, the rest stay with the in-memory filter.
    Query *selectForRanges(QVector<FilterCondition> &pushed)
    {
        pushed.clear();
        Query *plain = select(selectSql);
        QVector<FilterCondition> ranges;
        for (const FilterCondition &c : filter.rangeConditions())
            if (c.range.from.isValid() && c.range.to.isValid())
                ranges.append(c);
        if (ranges.isEmpty())
            return plain;
        const SqlShape shape = analyseSelect(selectSql);
        if (!shape.safe)
            return plain;
        QStringList parts;
        for (const FilterCondition &c : std::as_const(ranges)) {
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
            parts << QStringLiteral("%1 >= :__RANGE_FROM%2 AND %1 < :__RANGE_TO%2").arg(column).arg(n);
            FilterCondition p = c;
            if (info.type == FieldType::Date) {
                // A date column compares whole days: widen the range to them.
                p.range.from = c.range.from.date().startOfDay();
                const QDate toDay = c.range.to.date();
                p.range.to = (c.range.to.time() == QTime(0, 0) ? toDay : toDay.addDays(1)).startOfDay();
            }
            pushed.append(p);
        }
        if (pushed.isEmpty())
            return plain;
        return select(addCondition(selectSql, shape, parts.join(QLatin1String(" AND "))));
    }

    void takeColumns(const Query &query)
    {
        columns = query.columns();
        fieldByName.clear();
        for (int i = 0; i < columns.size(); ++i)
            if (!fieldByName.contains(columns[i].name))
                fieldByName.insert(columns[i].name, i);
        keyIndex = field(keyField);
        prepareFilter();
    }

    // The select's parameters: the filter's ranges and the master's id.
    void bindSelect(Query *query, const QVector<FilterCondition> &pushed)
    {
        query->clearBindings();
        for (const QString &name : query->parameterNames()) {
            if (name.startsWith(QLatin1String("__RANGE_FROM")))
                query->bindValue(name, pushed.value(name.mid(12).toInt()).range.from);
            else if (name.startsWith(QLatin1String("__RANGE_TO")))
                query->bindValue(name, pushed.value(name.mid(10).toInt()).range.to);
            else if (name == QLatin1String("ID") && master)
                query->bindValue(name, masterId());
        }
    }

    // Notes the change mark before the rows are read, when the database
    // logs the changes of every table the list shows and the list has an
    // order of its own only in memory (no ORDER BY to keep).
    void noteChangeMark()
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

    // Brings the rows up to date by reading again those the change log
    // names; false (nothing done) when the list must read everything.
    bool refreshChanged()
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
        kept = applyChangedRows(listed, fresh, readBefore);
        return true;
    }

    // The index in `rows` of each of `keys` the list holds (rows of the
    // store below `end`); false when a key is listed twice.
    bool findListed(const QSet<qint64> &keys, int end, QHash<qint64, int> &listed) const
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

    bool placeListed(int at, int r, QHash<qint64, int> &listed) const
    {
        const qint64 key = store.integer(at, keyIndex);
        if (listed.contains(key))
            return false;
        listed.insert(key, r);
        return true;
    }

    // Puts the rows read again (rows of the store from `readAt` on) in
    // place: changed ones where they were, new ones at the end, gone ones
    // out; the current row stays on its key. Returns the rows the store
    // keeps: the rows read for new rows are moved down to follow the others.
    int applyChangedRows(const QHash<qint64, int> &listed, const QHash<qint64, int> &fresh, int readAt)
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
            const auto now = fresh.constFind(it.key());
            if (now == fresh.cend()) {
                gone << r;
                continue;
            }
            store.copyRow(now.value(), rows[r]);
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
        // New rows in the order of their keys, as a plain read of the table
        // mostly has them; their rows of the store follow the list's others.
        QVector<QPair<qint64, int>> added;
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            if (!listed.contains(it.key()))
                added.append({it.key(), it.value()});
        std::sort(added.begin(), added.end(),
                  [](const QPair<qint64, int> &a, const QPair<qint64, int> &b) { return a.second < b.second; });
        int keep = readAt;
        for (auto &[key, at] : added) {
            store.copyRow(at, keep);
            at = keep++;
        }
        std::sort(added.begin(), added.end());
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
        return keep;
    }

    // Keeps `current` on its row when a visible row is added or taken at `pos`.
    void shiftCurrent(int pos, int by)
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

    // Runs the select (with the filter's ranges) and replaces every row.
    void fetchAll()
    {
        QVector<FilterCondition> pushed;
        Query *query = selectForRanges(pushed);
        takeColumns(*query);
        bindSelect(query, pushed);
        boundMasterId = masterId();
        lastSelectSql = query->sql();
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
            query->close();
            throw;
        }
        dropAllRows();
        store = std::move(*fresh);
        fresh.reset();
        rows = std::move(freshRows);
        pushedRanges = pushed;
        if (changeMark >= 0 && store.kind(keyIndex) == RowStore::Kind::Integer)
            keyRows.build(store, keyIndex, store.rowCount());
        rebuildVisible();
    }

    int findKey(const QVariant &key) const
    {
        if (keyIndex < 0 || !key.isValid() || key.isNull())
            return -1;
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

    void setState(State s)
    {
        if (state == s)
            return;
        state = s;
        emit q->stateChanged(s);
    }

    // Re-reads every row; the current row stays on its key when it still
    // exists, else at its position.
    void reread(bool keepByKey)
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
            const bool kept = !(hadRows && rows.isEmpty());
            if (!kept)
                current = -1;
            emit q->reset();
            emit q->currentRowChanged(current);
            try {
                throw;
            } catch (Error &e) {
                e.addHint(kept ? QStringLiteral("Liste yenilenemedi; son okunan kayıtlar gösteriliyor.")
                               : QStringLiteral("Liste yenilenemedi."));
                throw;
            }
        }
        int pos = keepByKey ? findKey(key) : -1;
        if (pos < 0)
            pos = keepByKey ? qMin(qMax(oldCurrent, 0), int(visible.size()) - 1) : (visible.isEmpty() ? -1 : 0);
        current = visible.isEmpty() ? -1 : pos;
        emit q->reset();
        emit q->currentRowChanged(current);
    }

    // Inserts a row into `rows` at `rowIdx`, shown at `visiblePos`.
    void insertRowAt(int rowIdx, int visiblePos, const QVariantList &values)
    {
        rows.insert(rowIdx, store.append(values));
        for (int &v : visible)
            if (v >= rowIdx)
                ++v;
        visible.insert(visiblePos, rowIdx);
    }

    void removeVisibleRow(int visiblePos, bool alsoFromRows)
    {
        const int rowIdx = visible[visiblePos];
        visible.removeAt(visiblePos);
        if (alsoFromRows) {
            keyRows.forget(rows[rowIdx]);
            rows.removeAt(rowIdx);
            for (int &v : visible)
                if (v > rowIdx)
                    --v;
        }
        emit q->rowRemoved(visiblePos);
    }

    // After a post or refresh: a row that no longer passes the filter leaves the list.
    void dropIfFiltered()
    {
        const int r = rowIndex(current);
        if (r < 0 || passes(r))
            return;
        removeVisibleRow(current, false);
        current = visible.isEmpty() ? -1 : qMin(current, int(visible.size()) - 1);
        emit q->currentRowChanged(current);
    }

    // --- guarded writes ---------------------------------------------------

    // A column of the update table that the dataset writes: read from that
    // table under its own name; the key is never written.
    bool writable(int idx) const
    {
        const ColumnInfo &c = columns[idx];
        return !updateTable.isEmpty() && c.relation == updateTable && !c.field.isEmpty() && idx != keyIndex;
    }

    QString columnName(int idx) const { return quoteIdentifier(columns[idx].field); }

    QString keyColumn() const
    {
        return quoteIdentifier(keyIndex >= 0 && !columns[keyIndex].field.isEmpty() ? columns[keyIndex].field
                                                                                  : keyField);
    }

    // A value as it is sent: blobs read, empty text as NULL.
    QVariant sendable(QVariantList &row, int idx) const
    {
        QVariant v = isBlobRef(row[idx]) ? resolve(row[idx], idx) : row[idx];
        return isEmptyText(v) ? QVariant() : v;
    }

    struct Guarded {
        QStringList conditions;
        QVector<QPair<QString, QVariant>> params;
    };

    // The condition that column `idx` still holds `old`, the value read.
    // Times were read to the millisecond, so they match within it.
    void addGuard(Guarded &g, int idx, const QVariant &old, const QString &param) const
    {
        const QString col = columnName(idx);
        if (isNullValue(old)) {
            g.conditions << col + QStringLiteral(" IS NULL");
            return;
        }
        const FieldType type = columns[idx].type;
        if (type == FieldType::DateTime || type == FieldType::Time) {
            QVariant next;
            if (type == FieldType::DateTime)
                next = old.toDateTime().addMSecs(1);
            else if (old.toTime() < QTime(23, 59, 59, 999))
                next = old.toTime().addMSecs(1);
            g.conditions << QStringLiteral("%1 >= :%2").arg(col, param);
            g.params.append({param, old});
            if (next.isValid()) {
                g.conditions << QStringLiteral("%1 < :%2_NEXT").arg(col, param);
                g.params.append({param + QStringLiteral("_NEXT"), next});
            }
            return;
        }
        g.conditions << QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(col, param);
        g.params.append({param, old});
    }

    void addKeyAndExpectations(Guarded &g, const QVariantList &old) const
    {
        // The key is never written, so its name cannot meet a guard's.
        const QString keyParam = QStringLiteral("OLD_") + (keyIndex >= 0 ? columns[keyIndex].name : keyField);
        g.conditions.prepend(QStringLiteral("%1 = :%2").arg(keyColumn(), keyParam));
        g.params.prepend({keyParam, old.value(keyIndex)});
        for (const auto &[name, value] : expectations) {
            const int idx = field(name);
            if (idx < 0 || !writable(idx))
                throw Error(QStringLiteral("%1: '%2' is not a column of %3").arg(q->name(), name, updateTable));
            if (isNullValue(value)) {
                g.conditions << columnName(idx) + QStringLiteral(" IS NULL");
            } else {
                g.conditions << QStringLiteral("%1 = :EXPECT_%2").arg(columnName(idx), columns[idx].name);
                g.params.append({QStringLiteral("EXPECT_") + columns[idx].name, value});
            }
        }
    }

    // The guarded statement, run with the new values and the guards' values.
    Query *runGuarded(const QString &sql, const Guarded &g, const QVector<QPair<QString, QVariant>> &values = {})
    {
        Query *query = guardedStatement(sql);
        query->clearBindings();
        for (const auto &[name, value] : values)
            query->bindValue(name, value);
        for (const auto &[name, value] : g.params)
            query->bindValue(name, value);
        query->exec();
        return query;
    }

    // Writes the columns the edit changed, each guarded by the value it was
    // read with, the edit's expectations added. False when nothing changed.
    bool writeUpdate(int r)
    {
        const QVariantList old = rowValues(r);
        QVariantList wire = wireRow(r);
        QStringList sets;
        QVector<QPair<QString, QVariant>> values;
        Guarded g;
        for (int i = 0; i < columns.size(); ++i) {
            if (!writable(i) || sameCell(old[i], buffer[i]))
                continue;
            const QString name = columns[i].name;
            sets << QStringLiteral("%1 = :%2").arg(columnName(i), name);
            values.append({name, sendable(buffer, i)});
            addGuard(g, i, sendable(wire, i), QStringLiteral("OLD_") + name);
        }
        if (sets.isEmpty())
            return false;
        addKeyAndExpectations(g, wire);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(quoteIdentifier(updateTable), sets.join(QStringLiteral(", ")),
                                     g.conditions.join(QStringLiteral(" AND ")));
        if (runGuarded(sql, g, values)->rowsAffected() != 1)
            refuseChangedRow();
        return true;
    }

    // Whether the row still exists in the state the edit expects; with
    // `lock`, it is also locked in the transaction (a unit of work begins).
    bool rowStillThere(int r, bool lock)
    {
        Guarded g;
        addKeyAndExpectations(g, wireRow(r));
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                .arg(keyColumn(), quoteIdentifier(updateTable),
                                     g.conditions.join(QStringLiteral(" AND ")),
                                     lock ? QStringLiteral(" WITH LOCK") : QString());
        Query *query = runGuarded(sql, g);
        const bool found = query->next();
        query->close();
        return found;
    }

    // Deletes the row while it is as it was read (its columns but pictures
    // and memos compared).
    void writeDelete(int r)
    {
        const QVariantList old = wireRow(r);
        Guarded g;
        for (int i = 0; i < columns.size(); ++i) {
            const FieldType type = columns[i].type;
            if (writable(i) && type != FieldType::Blob && type != FieldType::Memo)
                addGuard(g, i, old[i], QStringLiteral("OLD_") + columns[i].name);
        }
        addKeyAndExpectations(g, old);
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                                .arg(quoteIdentifier(updateTable), g.conditions.join(QStringLiteral(" AND ")));
        if (runGuarded(sql, g)->rowsAffected() != 1)
            refuseChangedRow();
    }

    // The row is not as it was read: nothing was written. The edit is
    // dropped and the row read again, or taken out of the list when it is
    // gone or no longer belongs to it; then the refusal is raised.
    [[noreturn]] void refuseChangedRow()
    {
        const int r = rowIndex(current);
        const QVariant key = keyOf(r);
        if (state == State::Insert) {
            q->cancel();
        } else if (editing()) {
            buffer.clear();
            modified = false;
            setState(State::Browse);
        }
        expectations.clear();
        if (r >= 0) {
            try {
                bool found = false;
                const QVariantList fresh = rereadRow(wireRow(r), &found);
                if (found) {
                    setRowValues(r, fresh);
                    emit q->rowChanged(current);
                    dropIfFiltered();
                } else {
                    const int pos = current;
                    removeVisibleRow(pos, true);
                    current = visible.isEmpty() ? -1 : qMin(pos, int(visible.size()) - 1);
                    emit q->currentRowChanged(current);
                }
            } catch (const Error &) {
                // The refusal is what the operator is told about.
            }
        }
        throw Error::changedElsewhere(updateTable.isEmpty() ? q->name() : updateTable, key);
    }

    // Names the field of a text that is too long, or that holds a character
    // the code page cannot, by its caption.
    void explain(Error &e) const
    {
        const bool aboutText = e.kind() == ErrorKind::TextTooLong || e.kind() == ErrorKind::TextNotInCodePage;
        if (aboutText && !e.field().isEmpty())
            e.setFieldCaption(displayLabels.value(e.field().toUpper()));
    }

    QVariantList rereadRow(const QVariantList &values, bool *found)
    {
        *found = false;
        Query *query = statement(refreshQuery, refreshSql);
        if (!query)
            return values;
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

    // A new row at `visiblePos` (kept at `rowIdx` among all rows), with the
    // update table's declared defaults and the generator's next key.
    void beginInsert(int visiblePos, int rowIdx)
    {
        QVariantList values(columns.size());
        if (!updateTable.isEmpty()) {
            Database *db = tr()->database();
            const auto &defaults = DefaultsCache::of(db)->defaults(tr(), updateTable);
            for (int i = 0; i < columns.size() && !defaults.isEmpty(); ++i) {
                const ColumnInfo &c = columns[i];
                // Joined columns of other tables only share a name by accident.
                if (!c.relation.isEmpty() && c.relation != updateTable)
                    continue;
                auto it = defaults.constFind(c.field.isEmpty() ? c.name : c.field);
                if (it != defaults.constEnd())
                    values[i] = defaultValue(*it, c.type, db->userName());
            }
            if (!generator.isEmpty() && keyIndex >= 0)
                values[keyIndex] = nextGeneratorValue(tr(), generator);
        }
        previousCurrent = current;
        insertRowAt(rowIdx, visiblePos, values);
        buffer = values;
        modified = true;
        current = visiblePos;
        state = State::Insert;
        emit q->rowInserted(visiblePos);
        emit q->currentRowChanged(visiblePos);
        emit q->stateChanged(State::Insert);
    }

    void onMasterMoved()
    {
        if (!active)
            return;
        if (sameValue(masterId(), boundMasterId))
            return;
        q->apply();
        reread(false);
    }

    void onMasterReset()
    {
        if (!active)
            return;
        q->apply();
        reread(sameValue(masterId(), boundMasterId));
    }
};

Dataset::Dataset(const QString &name, Transaction *transaction, QObject *parent)
    : QObject(parent), m_transaction(transaction), d(std::make_unique<Impl>(this))
{
    setObjectName(name);
    if (transaction && transaction->database()) {
        // Prepared statements die with the connection; so do the rows.
        Database *db = transaction->database();
        connect(db, &Database::aboutToClose, this, [this] {
            close();
            d->dropStatements();
        });
        // Made again after a loss: the list is read again (a form's edit in
        // progress is left to its unit of work, which the loss has broken).
        connect(db, &Database::restored, this, [this, db] {
            if (!d->active || isEditing())
                return;
            try {
                d->reread(true);
            } catch (const Error &e) {
                db->noteRestoreFailure(e);
            }
        });
    }
}

Dataset::~Dataset() = default;

void Dataset::setSelectSql(const QString &sql)
{
    d->selectSql = sql;
    d->selects.clear();
}
QString Dataset::selectSql() const { return d->selectSql; }

void Dataset::setRefreshSql(const QString &sql)
{
    d->refreshSql = sql;
    d->refreshQuery.reset();
}
void Dataset::setInsertSql(const QString &sql)
{
    d->insertSql = sql;
    d->insertQuery.reset();
}
void Dataset::setUpdateSql(const QString &sql)
{
    d->updateSql = sql;
    d->updateQuery.reset();
}
void Dataset::setDeleteSql(const QString &sql)
{
    d->deleteSql = sql;
    d->deleteQuery.reset();
}
QString Dataset::refreshSql() const { return d->refreshSql; }
QString Dataset::insertSql() const { return d->insertSql; }
QString Dataset::updateSql() const { return d->updateSql; }
QString Dataset::deleteSql() const { return d->deleteSql; }

void Dataset::setUpdateTable(const QString &table, const QString &keyField, const QString &generator)
{
    d->updateTable = table.toUpper();
    d->keyField = keyField.toUpper();
    d->generator = generator;
    d->keyIndex = d->field(d->keyField);
}
QString Dataset::updateTable() const { return d->updateTable; }
QString Dataset::keyField() const { return d->keyField; }

void Dataset::setMaster(Dataset *master)
{
    for (const auto &c : std::as_const(d->masterConnections))
        disconnect(c);
    d->masterConnections.clear();
    d->master = master;
    if (!master)
        return;
    d->masterConnections << connect(master, &Dataset::currentRowChanged, this, [this] { d->onMasterMoved(); })
                         << connect(master, &Dataset::reset, this, [this] { d->onMasterReset(); })
                         << connect(master, &Dataset::refreshed, this, [this] { d->onMasterReset(); });
}
Dataset *Dataset::master() const { return d->master; }

void Dataset::setDisplayFormat(const QString &field, const QString &format)
{
    d->displayFormats.insert(field.toUpper(), format);
}
QString Dataset::displayFormat(const QString &field) const { return d->displayFormats.value(field.toUpper()); }

// ---------------------------------------------------------------- operations

void Dataset::open()
{
    if (d->active)
        return;
    if (!m_transaction)
        throw Error(QStringLiteral("%1: no transaction").arg(name()));
    if (d->selectSql.trimmed().isEmpty())
        throw Error(QStringLiteral("%1: the select statement is empty").arg(name()));
    Database::reconnectLost();
    emit aboutToReset();
    try {
        d->fetchAll();
    } catch (...) {
        d->dropAllRows();
        d->current = -1;
        emit reset();
        throw;
    }
    d->active = true;
    d->current = d->visible.isEmpty() ? -1 : 0;
    d->state = State::Browse;
    emit reset();
    emit stateChanged(State::Browse);
    emit currentRowChanged(d->current);
}

void Dataset::close()
{
    if (!d->active)
        return;
    emit aboutToReset();
    d->active = false;
    d->dropAllRows();
    d->buffer.clear();
    d->modified = false;
    d->current = -1;
    d->pushedRanges.clear();
    d->state = State::Inactive;
    emit reset();
    emit stateChanged(State::Inactive);
    emit currentRowChanged(-1);
}

bool Dataset::isActive() const { return d->active; }
Dataset::State Dataset::state() const { return d->state; }

void Dataset::edit()
{
    if (!d->active)
        throw notOpen(name());
    if (isEditing())
        return;
    if (d->visible.isEmpty()) {
        insert();
        return;
    }
    d->buffer = d->rowValues(d->rowIndex(d->current));
    d->modified = false;
    d->setState(State::Edit);
}

void Dataset::insert()
{
    if (!d->active)
        throw notOpen(name());
    apply();
    if (d->current < 0)
        d->beginInsert(0, int(d->rows.size()));
    else
        d->beginInsert(d->current + 1, d->rowIndex(d->current) + 1);
}

void Dataset::append()
{
    if (!d->active)
        throw notOpen(name());
    apply();
    d->beginInsert(int(d->visible.size()), int(d->rows.size()));
}

void Dataset::post()
{
    if (!isEditing())
        return;
    const bool inserting = d->state == State::Insert;
    const int r = d->rowIndex(d->current);
    try {
        if (!inserting && !d->updateTable.isEmpty()) {
            // Only what the edit changed is written, and only while the row
            // still holds what was read: another desk's work is never overwritten.
            if (!d->writeUpdate(r)) {
                // Nothing to write; the row must still be in the state the
                // edit expected (and exist).
                if (!d->expectations.isEmpty() && !d->rowStillThere(r, false))
                    d->refuseChangedRow();
                d->buffer.clear();
                d->modified = false;
                d->expectations.clear();
                d->setState(State::Browse);
                emit rowChanged(d->current);
                return;
            }
        } else {
            Query *query = inserting ? d->statement(d->insertQuery, d->insertSql)
                                     : d->statement(d->updateQuery, d->updateSql);
            if (!query)
                throw Error(QStringLiteral("%1: no %2 statement").arg(name(), inserting ? QStringLiteral("insert")
                                                                                       : QStringLiteral("update")));
            const QVariantList old = inserting ? d->buffer : d->wireRow(r);
            // A failed statement leaves the edit as it was, to be corrected or cancelled.
            d->bindRow(query, d->buffer, old, false);
            query->exec();
            if (!inserting && query->rowsAffected() == 0)
                d->refuseChangedRow();
        }
    } catch (Error &e) {
        d->explain(e);
        throw;
    }

    // The statement has run: whatever happens next, the row holds what was sent.
    QVariantList values = d->buffer;
    for (QVariant &v : values)
        if (isEmptyText(v))
            v = QVariant();
    d->setRowValues(r, values);
    d->noteWritten(d->keyOf(r));
    d->buffer.clear();
    d->modified = false;
    d->expectations.clear();
    d->state = State::Browse;
    emit stateChanged(State::Browse);

    bool found = false;
    QVariantList fresh;
    try {
        fresh = d->rereadRow(values, &found);
    } catch (...) {
        emit rowChanged(d->current);
        throw;
    }
    if (found)
        d->setRowValues(r, fresh);
    emit rowChanged(d->current);
    d->dropIfFiltered();
}

void Dataset::apply()
{
    if (isEditing())
        post();
}

void Dataset::cancel()
{
    d->expectations.clear();
    if (d->state == State::Insert) {
        const int pos = d->current;
        d->buffer.clear();
        d->modified = false;
        d->state = State::Browse;
        d->removeVisibleRow(pos, true);
        int back = d->previousCurrent;
        if (back >= pos)
            back = pos - 1;
        d->current = d->visible.isEmpty() ? -1 : qBound(0, back < 0 ? 0 : back, int(d->visible.size()) - 1);
        emit currentRowChanged(d->current);
        emit stateChanged(State::Browse);
    } else if (d->state == State::Edit) {
        d->buffer.clear();
        d->modified = false;
        d->setState(State::Browse);
        emit rowChanged(d->current);
    }
}

void Dataset::deleteRecord()
{
    if (!d->active)
        throw notOpen(name());
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->state == State::Edit)
        cancel();
    const int r = d->rowIndex(d->current);
    if (r < 0)
        throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name()));
    if (!d->updateTable.isEmpty()) {
        d->writeDelete(r);
    } else {
        Query *query = d->statement(d->deleteQuery, d->deleteSql);
        if (!query)
            throw Error(QStringLiteral("%1: no delete statement").arg(name()));
        const QVariantList old = d->wireRow(r);
        d->bindRow(query, old, old, false);
        query->exec();
        if (query->rowsAffected() == 0)
            d->refuseChangedRow();
    }
    const int pos = d->current;
    d->noteWritten(d->keyOf(r));
    d->removeVisibleRow(pos, true);
    d->current = d->visible.isEmpty() ? -1 : qMin(pos, int(d->visible.size()) - 1);
    emit currentRowChanged(d->current);
}

void Dataset::refresh()
{
    if (!d->active)
        throw notOpen(name());
    if (isEditing()) {
        if (d->modified)
            post();
        else
            cancel();
    }
    const int r = d->rowIndex(d->current);
    if (r < 0)
        return;
    bool found = false;
    const QVariantList fresh = d->rereadRow(d->wireRow(r), &found);
    if (!found)
        return;
    d->setRowValues(r, fresh);
    emit rowChanged(d->current);
    d->dropIfFiltered();
}

void Dataset::fullRefresh()
{
    if (!d->active)
        throw notOpen(name());
    Database::reconnectLost();
    apply();
    // The rows other desks or this one changed since they were read, when
    // the database says which; else all of them.
    bool done = false;
    try {
        done = d->refreshChanged();
    } catch (Error &e) {
        e.addHint(QStringLiteral("Liste yenilenemedi; son okunan kayıtlar gösteriliyor."));
        throw;
    }
    if (done)
        emit refreshed();
    else
        d->reread(true);
}

void Dataset::expect(const QString &field, const QVariant &value)
{
    d->requireField(field);
    if (!d->active)
        throw notOpen(name());
    if (!isEditing())
        edit();
    d->expectations.append({field.toUpper(), value});
}

void Dataset::lockCurrentRow()
{
    if (!d->active)
        throw notOpen(name());
    const int r = d->rowIndex(d->current);
    if (r < 0)
        throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name()));
    if (d->updateTable.isEmpty())
        throw Error(QStringLiteral("%1: no update table to lock a row of").arg(name()));
    if (!d->rowStillThere(r, true))
        d->refuseChangedRow();
    // The row as it is now: the form opened on it shows what it will change.
    bool stillListed = false;
    const QVariantList fresh = d->rereadRow(d->wireRow(r), &stillListed);
    if (!stillListed)
        d->refuseChangedRow();
    d->setRowValues(r, fresh);
    emit rowChanged(d->current);
}

void Dataset::discardChanges() noexcept
{
    try {
        cancel();
        if (d->active)
            d->reread(true);
    } catch (...) {
        // The rows stay as they were; the failure that led here is what the
        // operator is told about.
    }
}

void Dataset::setDisplayLabel(const QString &field, const QString &label)
{
    d->displayLabels.insert(field.toUpper(), label);
}

QString Dataset::displayLabel(const QString &field) const
{
    return d->displayLabels.value(field.toUpper(), field.toUpper());
}

int Dataset::fieldLength(const QString &field) const
{
    const int idx = d->field(field);
    return idx < 0 ? 0 : d->columns[idx].charLength;
}

void Dataset::replaceSelect(const QString &sql)
{
    close();
    setSelectSql(sql);
    open();
}

// ---------------------------------------------------------------- rows

int Dataset::recordCount() const { return d->active ? int(d->visible.size()) : 0; }

int Dataset::currentRow() const { return d->active ? d->current : -1; }

void Dataset::setCurrentRow(int row)
{
    if (!d->active || d->visible.isEmpty())
        return;
    row = qBound(0, row, int(d->visible.size()) - 1);
    if (row == d->current)
        return;
    if (isEditing()) {
        const int target = d->visible[row];
        post();
        // The post may have taken the edited row out of the list.
        row = int(d->visible.indexOf(target));
        if (row < 0 || row == d->current)
            return;
    }
    d->current = row;
    emit currentRowChanged(row);
}

void Dataset::first() { setCurrentRow(0); }
void Dataset::last() { setCurrentRow(recordCount() - 1); }
void Dataset::next() { setCurrentRow(d->current + 1); }
void Dataset::prior() { setCurrentRow(d->current - 1); }

bool Dataset::locate(const QString &field, const QVariant &value)
{
    if (!d->active)
        return false;
    const int idx = d->requireField(field);
    const QVariant wanted = coerce(d->columns[idx].type, isEmptyText(value) ? QVariant() : value);
    for (int v = 0; v < d->visible.size(); ++v) {
        if (sameValue(d->cell(d->visible[v], idx), wanted)) {
            const int target = d->visible[v];
            setCurrentRow(v);
            return d->rowIndex(d->current) == target;
        }
    }
    return false;
}

// ---------------------------------------------------------------- fields

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const ColumnInfo &c : d->columns)
        names << c.name;
    return names;
}

int Dataset::fieldIndex(const QString &field) const { return d->field(field); }

FieldType Dataset::fieldType(const QString &field) const
{
    const int idx = d->field(field);
    return idx < 0 ? FieldType::Unknown : d->columns[idx].type;
}

QVariant Dataset::value(const QString &field) const
{
    const int idx = d->requireField(field);
    return d->cell(d->rowIndex(d->current), idx);
}

bool Dataset::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull() || isEmptyText(v);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int idx = d->requireField(field);
    if (!d->active)
        throw notOpen(name());
    if (!isEditing())
        edit();
    QVariant v = isEmptyText(value) ? QVariant() : coerce(d->columns[idx].type, value);
    QVariant &slot = d->buffer[idx];
    if (isBlobRef(slot) || !sameValue(slot, v) || slot.metaType() != v.metaType()) {
        slot = v;
        d->modified = true;
    }
    emit rowChanged(d->current);
}

QVariant Dataset::value(int row, const QString &field) const
{
    return d->cell(d->rowIndex(row), d->requireField(field));
}

QVariant Dataset::value(int row, int fieldIndex) const { return d->cell(d->rowIndex(row), fieldIndex); }

CellView Dataset::cell(int row, int fieldIndex) const
{
    return d->view(d->rowIndex(row), fieldIndex);
}

QString Dataset::displayText(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= d->columns.size())
        return QString();
    const ColumnInfo &c = d->columns[fieldIndex];
    if (c.type == FieldType::Blob)
        return QString();  // pictures are not text; do not read them for a cell
    // What a list shows most, made from the value as it is kept.
    if (c.type == FieldType::Text || c.type == FieldType::DateTime) {
        const CellView kept = cell(row, fieldIndex);
        if (kept.kind == CellView::Kind::Null)
            return QString();
        if (kept.kind == CellView::Kind::Text)
            return kept.toVariant().toString();
        if (kept.kind == CellView::Kind::Moment && d->displayFormats.value(c.name).isEmpty())
            return formatMoment(kept.integer);
    }
    const QVariant v = value(row, fieldIndex);
    if (!v.isValid() || v.isNull())
        return QString();
    const QString format = d->displayFormats.value(c.name);
    switch (c.type) {
    case FieldType::DateTime:
        return format.isEmpty() ? formatDateTime(v.toDateTime()) : v.toDateTime().toString(format);
    case FieldType::Date:
        return format.isEmpty() ? formatDate(v.toDate()) : v.toDate().toString(format);
    case FieldType::Time:
        return format.isEmpty() ? formatListTime(v.toTime()) : v.toTime().toString(format);
    case FieldType::Integer:
        if (v.metaType().id() != QMetaType::LongLong && v.metaType().id() != QMetaType::Int)
            return v.toString();
        return format.isEmpty() ? QString::number(v.toLongLong()) : formatNumber(v.toDouble(), format);
    case FieldType::Numeric: {
        bool ok = false;
        const double n = v.toDouble(&ok);
        if (!ok)
            return v.toString();
        return formatNumber(n, format);
    }
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString Dataset::displayText(const QString &field) const
{
    return displayText(d->current, d->requireField(field));
}

// ---------------------------------------------------------------- filter

const Filter &Dataset::filter() const { return d->filter; }

void Dataset::setFilter(const Filter &filter)
{
    if (filter == d->filter)
        return;
    apply();
    d->filter = filter;
    d->prepareFilter();
    if (d->active) {
        // Read again only when the database would now be asked for other
        // ranges; anything else is answered from the rows in memory.
        QVector<FilterCondition> planned;
        const Query *query = nullptr;
        try {
            query = d->selectForRanges(planned);
        } catch (...) {
            emit filterChanged();
            throw;
        }
        bool changed = query->sql() != d->lastSelectSql || planned.size() != d->pushedRanges.size();
        for (int i = 0; !changed && i < planned.size(); ++i)
            changed = !(planned[i].range.from == d->pushedRanges[i].range.from) ||
                      !(planned[i].range.to == d->pushedRanges[i].range.to);
        if (changed) {
            try {
                Database::reconnectLost();
                d->reread(true);
            } catch (...) {
                emit filterChanged();
                throw;
            }
        } else {
            const QVariant key = d->keyOf(d->rowIndex(d->current));
            const int oldCurrent = d->current;
            emit aboutToReset();
            d->rebuildVisible();
            int pos = d->findKey(key);
            if (pos < 0)
                pos = qMin(qMax(oldCurrent, 0), int(d->visible.size()) - 1);
            d->current = d->visible.isEmpty() ? -1 : pos;
            emit reset();
            emit currentRowChanged(d->current);
        }
    }
    emit filterChanged();
}

QString Dataset::effectiveSelectSql() const { return d->lastSelectSql; }

void Dataset::clearFilter()
{
    Filter f = d->filter;
    f.clear();
    setFilter(f);
}

}  // namespace db
