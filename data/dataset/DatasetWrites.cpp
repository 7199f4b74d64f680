/*
 * Writes the current row back to `updateTable` with UPDATE or DELETE, or checks that the row still
 * exists. Each statement carries WHERE guards that compare the written columns with their values
 * as read, so a row changed elsewhere matches zero rows and goes to `refuseChangedRow`. That
 * method rereads or drops the row and then always throws. A new row is filled from the table's
 * declared column defaults, which are read from the system tables and cached in a child object of
 * the Database.
 */
#include "data/dataset/DatasetImpl.h"

#include "data/filter/Clock.h"

namespace db {

namespace {

// Declared column defaults of a table, read once per connection.
class DefaultsCache : public QObject {
public:
    explicit DefaultsCache(Database *db) : QObject(db)
    {
        setObjectName(QLatin1String(kName));
        // The cache is emptied when the database is about to close, so the next connection reads
        // defaults afresh.
        connect(db, &Database::aboutToClose, this, [this] { m_tables.clear(); });
    }

    static DefaultsCache *of(Database *db)
    {
        // The single cache of a Database is found by object name among its children. It is created
        // on first use, owned by the Database.
        for (QObject *child : db->children())
            if (child->objectName() == QLatin1String(kName))
                if (auto *cache = dynamic_cast<DefaultsCache *>(child))
                    return cache;
        return new DefaultsCache(db);
    }

    // Column name -> default text without the DEFAULT keyword.
    const QHash<QString, QString> &defaults(Transaction *tr, const QString &table)
    {
        // The cache key and the bound relation name are upper-cased, so "orders" and "ORDERS"
        // share one entry.
        const QString key = table.toUpper();
        auto it = m_tables.find(key);
        if (it != m_tables.end())
            return *it;
        QHash<QString, QString> cols;
        // COALESCE lets the column's own default take precedence over its domain's default.
        Query q(tr, QStringLiteral(
                        "SELECT RF.RDB$FIELD_NAME, COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
                        "FROM RDB$RELATION_FIELDS RF "
                        "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                        "WHERE RF.RDB$RELATION_NAME = :T"));
        q.bindValue(QStringLiteral("T"), key);
        q.exec();
        while (q.next()) {
            const QVariant src = q.value(1);
            // Columns with no default are left out, so a missing entry means no default.
            if (src.isNull())
                continue;
            QString text = src.toString().trimmed();
            if (text.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
                text = text.mid(7).trimmed();
            // Names are trimmed because the system table pads them.
            cols.insert(q.value(0).toString().trimmed(), text);
        }
        // The result is cached even when empty, so a table with no defaults is queried only once
        // per connection.
        return *m_tables.insert(key, cols);
    }

private:
    static constexpr const char *kName = "db_column_defaults";
    QHash<QString, QHash<QString, QString>> m_tables;
};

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
    // The date is passed as midnight, so a Date field gets the date and a DateTime field gets
    // midnight.
    if (up == QLatin1String("CURRENT_DATE") || up == QLatin1String("'TODAY'"))
        return coerce(type, now.date().startOfDay());
    if (up == QLatin1String("CURRENT_TIME") || up == QLatin1String("LOCALTIME"))
        return coerce(type, now.time());
    // The user name is upper-cased.
    if (up == QLatin1String("USER") || up == QLatin1String("CURRENT_USER"))
        return user.toUpper();
    if (up == QLatin1String("TRUE") || up == QLatin1String("FALSE"))
        return coerce(type, up == QLatin1String("TRUE"));
    if (s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')) && s.size() >= 2) {
        // The quotes are stripped and doubled quotes are undone: 'it''s' gives it's.
        const QString text = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        if (type == FieldType::DateTime || type == FieldType::Date) {
            // Date strings are tried as ISO first, then dd.MM.yyyy HH:mm:ss, then dd.MM.yyyy. A
            // string matching none of them is kept as text.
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
        // Integer fields truncate, so "2.5" gives 2. Text fields keep the source as written, and
        // other types get the double.
        if (type == FieldType::Integer)
            return qlonglong(d);
        if (type == FieldType::Text || type == FieldType::Memo)
            return s;
        return d;
    }
    return QVariant();  // an expression we cannot evaluate here: the database applies it
}

}  // namespace

void Dataset::Impl::bindRow(Query *query, const QVariantList &row, const QVariantList &old, bool masterFirst)
{
    // Bindings are cleared first, so a parameter that matches nothing is bound as an invalid
    // (null) QVariant. Parameters are resolved in order: ID from the master when `masterFirst` is
    // set, then OLD_<field> from `old`, then <field> from `row`. Unread blobs are resolved through
    // their slot, and empty text is sent as NULL.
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

bool Dataset::Impl::writable(int idx) const
{
    const ColumnInfo &c = columns[idx];
    // A column is writable only when it belongs to `updateTable`, has a base field, and is not the
    // key.
    return !updateTable.isEmpty() && c.relation == updateTable && !c.field.isEmpty() && idx != keyIndex;
}

QString Dataset::Impl::keyColumn() const
{
    // Uses the key column's base field, or `keyField` when there is no key column or it has no
    // base field.
    return quoteIdentifier(keyIndex >= 0 && !columns[keyIndex].field.isEmpty() ? columns[keyIndex].field
                                                                              : keyField);
}

QVariant Dataset::Impl::sendable(QVariantList &row, int idx) const
{
    QVariant v = isBlobRef(row[idx]) ? resolve(row[idx], idx) : row[idx];
    // Resolves an unread blob, and sends empty text as NULL to match the NULL guards.
    return isEmptyText(v) ? QVariant() : v;
}

void Dataset::Impl::addGuard(Guarded &g, int idx, const QVariant &old, const QString &param) const
{
    const QString col = columnName(idx);
    // `isNullValue` makes empty text guarded as IS NULL, consistent with `sendable`.
    if (isNullValue(old)) {
        g.conditions << col + QStringLiteral(" IS NULL");
        return;
    }
    const FieldType type = columns[idx].type;
    // Date-times and times are matched as a range one millisecond wide: a read value of
    // 10:00:00.000 guards col >= :OLD_T AND col < :OLD_T_NEXT with 10:00:00.001. At 23:59:59.999
    // no upper bound is added, because the added millisecond would wrap to midnight.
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
    // IS NOT DISTINCT FROM also matches when both sides are NULL.
    g.conditions << QStringLiteral("%1 IS NOT DISTINCT FROM :%2").arg(col, param);
    g.params.append({param, old});
}

void Dataset::Impl::addKeyAndExpectations(Guarded &g, const QVariantList &old) const
{
    // The key is never written, so its name cannot meet a guard's.
    const QString keyParam = QStringLiteral("OLD_") + (keyIndex >= 0 ? columns[keyIndex].name : keyField);
    // The key condition and its parameter are placed first. Each expectation must name a writable
    // column, or an Error is thrown; a null expectation becomes IS NULL.
    g.conditions.prepend(QStringLiteral("%1 = :%2").arg(keyColumn(), keyParam));
    g.params.prepend({keyParam, old.value(keyIndex)});
    for (const auto &[name, value] : expectations) {
        const int idx = field(name);
        if (idx < 0 || !writable(idx))
            throw Error(QStringLiteral("%1: '%2' is not a column of %3").arg(q->name(), name, updateTable));
        if (isNullValue(value)) {
            g.conditions << columnName(idx) + QStringLiteral(" IS NULL");
        } else {
            // The EXPECT_ prefix keeps these parameters apart from the SET values and the OLD_
            // guards.
            g.conditions << QStringLiteral("%1 = :EXPECT_%2").arg(columnName(idx), columns[idx].name);
            g.params.append({QStringLiteral("EXPECT_") + columns[idx].name, value});
        }
    }
}

Query *Dataset::Impl::runGuarded(const QString &sql, const Guarded &g, const QVector<QPair<QString, QVariant>> &values)
{
    Query *query = guardedStatement(sql);
    query->clearBindings();
    // SET values are bound first, then the guard parameters; their names differ by prefix.
    for (const auto &[name, value] : values)
        query->bindValue(name, value);
    for (const auto &[name, value] : g.params)
        query->bindValue(name, value);
    query->exec();
    return query;
}

bool Dataset::Impl::writeUpdate(int r)
{
    // `old` is compared with the buffer to find changed cells, and the guards use the values from
    // `wireRow`. Only changed writable columns are set and guarded. The result is UPDATE T SET
    // <NAME> = :NAME WHERE <key> = :OLD_<key> AND <NAME> IS NOT DISTINCT FROM :OLD_NAME.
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

bool Dataset::Impl::rowStillThere(int r, bool lock)
{
    Guarded g;
    // Only the key and the expectations are checked here, not the column values. WITH LOCK is
    // added when `lock` is set.
    addKeyAndExpectations(g, wireRow(r));
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                            .arg(keyColumn(), quoteIdentifier(updateTable),
                                 g.conditions.join(QStringLiteral(" AND ")),
                                 lock ? QStringLiteral(" WITH LOCK") : QString());
    Query *query = runGuarded(sql, g);
    const bool found = query->next();
    // The query is closed before returning.
    query->close();
    return found;
}

void Dataset::Impl::writeDelete(int r)
{
    const QVariantList old = wireRow(r);
    Guarded g;
    for (int i = 0; i < columns.size(); ++i) {
        const FieldType type = columns[i].type;
        // Every writable column except Blob and Memo is guarded.
        if (writable(i) && type != FieldType::Blob && type != FieldType::Memo)
            addGuard(g, i, old[i], QStringLiteral("OLD_") + columns[i].name);
    }
    addKeyAndExpectations(g, old);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(quoteIdentifier(updateTable), g.conditions.join(QStringLiteral(" AND ")));
    if (runGuarded(sql, g)->rowsAffected() != 1)
        refuseChangedRow();
}

void Dataset::Impl::refuseChangedRow()
{
    const int r = rowIndex(current);
    // The key is taken before any cancel. An insert is cancelled, and an edit drops its buffer and
    // returns to Browse. The expectations are cleared.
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
            // A reread that finds the row stores the fresh values, signals the change, and may
            // hide the row under the filter. A row no longer found leaves both `visible` and
            // `rows`, and the current position moves to the nearest row.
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
    // The method always ends by throwing `changedElsewhere` with the key captured at the start.
    throw Error::changedElsewhere(updateTable.isEmpty() ? q->name() : updateTable, key);
}

void Dataset::Impl::explain(Error &e) const
{
    // Only text-too-long and code-page errors that name a field get a caption, looked up by the
    // upper-cased field name.
    const bool aboutText = e.kind() == ErrorKind::TextTooLong || e.kind() == ErrorKind::TextNotInCodePage;
    if (aboutText && !e.field().isEmpty())
        e.setFieldCaption(displayLabels.value(e.field().toUpper()));
}

void Dataset::Impl::beginInsert(int visiblePos, int rowIdx)
{
    // Every cell starts as an invalid QVariant. The loop is skipped when the table has no
    // defaults.
    QVariantList values(columns.size());
    if (!updateTable.isEmpty()) {
        Database *db = tr()->database();
        const auto &defaults = DefaultsCache::of(db)->defaults(tr(), updateTable);
        for (int i = 0; i < columns.size() && !defaults.isEmpty(); ++i) {
            const ColumnInfo &c = columns[i];
            // Joined columns of other tables only share a name by accident.
            if (!c.relation.isEmpty() && c.relation != updateTable)
                continue;
            // Looks up by base field, or by column name when the column has none.
            auto it = defaults.constFind(c.field.isEmpty() ? c.name : c.field);
            if (it != defaults.constEnd())
                values[i] = defaultValue(*it, c.type, db->userName());
        }
        // A key with a generator gets its next value now, in the open transaction.
        if (!generator.isEmpty() && keyIndex >= 0)
            values[keyIndex] = nextGeneratorValue(tr(), generator);
    }
    previousCurrent = current;
    insertRowAt(rowIdx, visiblePos, values);
    buffer = values;
    modified = true;
    current = visiblePos;
    // The state is set directly rather than through `setState`. The signals then go out in order:
    // row inserted, current row, state.
    state = State::Insert;
    emit q->rowInserted(visiblePos);
    emit q->currentRowChanged(visiblePos);
    emit q->stateChanged(State::Insert);
}

}  // namespace db
