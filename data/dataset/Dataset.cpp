/*
 * Carries out the Dataset operations on top of Impl, which holds the stored rows, the visible
 * positions that pass the filter, the edit buffer and the prepared statements. Each operation
 * checks that the dataset is active, changes Impl and then emits the signals views follow:
 * aboutToReset and reset around whole-set changes, stateChanged and currentRowChanged around
 * edits, and rowChanged for one row. Writes go through writeUpdate or writeDelete when an update
 * table is set, otherwise through the configured statements. Both paths end with noteWritten and a
 * second read of the row. The constructor ties the rows to the database's aboutToClose and
 * restored signals.
 */
#include "data/dataset/DatasetImpl.h"

#include "data/Formats.h"

namespace db {

namespace {

Error notOpen(const QString &name)
{
    return Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name));
}

}  // namespace

Dataset::Dataset(const QString &name, Transaction *transaction, QObject *parent)
    : QObject(parent), m_transaction(transaction), d(std::make_unique<Impl>(this))
{
    setObjectName(name);
    if (transaction && transaction->database()) {
        // Prepared statements die with the connection; so do the rows.
        Database *db = transaction->database();
        // Neither the rows nor the prepared statements can outlive the connection, so both are
        // dropped here.
        connect(db, &Database::aboutToClose, this, [this] {
            close();
            d->dropStatements();
        });
        // Made again after a loss: the list is read again (a form's edit in
        // progress is left to its unit of work, which the loss has broken).
        connect(db, &Database::restored, this, [this, db] {
            // An inactive dataset has nothing to read, and one in Edit or Insert keeps its buffer.
            // A failed read is handed to the database instead of leaving the signal handler.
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
    // The cached selects were built from the old text; clearing them makes the next read use the
    // new one.
    d->selects.clear();
}
QString Dataset::selectSql() const { return d->selectSql; }

void Dataset::setRefreshSql(const QString &sql)
{
    d->refreshSql = sql;
    // Resetting the prepared statement makes the next write prepare the new text; the same holds
    // for the three setters below.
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
    // keyIndex comes from the columns known at the time of this call.
    d->keyIndex = d->field(d->keyField);
}
QString Dataset::updateTable() const { return d->updateTable; }
QString Dataset::keyField() const { return d->keyField; }

void Dataset::setMaster(Dataset *master)
{
    // Links to a previous master are cut first, so only one master drives the rows. Passing
    // nullptr only detaches.
    for (const auto &c : std::as_const(d->masterConnections))
        disconnect(c);
    d->masterConnections.clear();
    d->master = master;
    if (!master)
        return;
    // A moved master row changes :ID. A master reset and a one-by-one master refresh are both
    // handled as a reset, since its current row may differ.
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
    // Opening an open dataset does nothing; it does not read again.
    if (d->active)
        return;
    if (!m_transaction)
        throw Error(QStringLiteral("%1: no transaction").arg(name()));
    if (d->selectSql.trimmed().isEmpty())
        throw Error(QStringLiteral("%1: the select statement is empty").arg(name()));
    // open begins an operator action, so a lost connection is made again before any row is read.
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
    // After a read the first visible row is current; the value is -1 only when no row passed the
    // filter.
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
    // pushedRanges is cleared so that a later setFilter compares its ranges against none.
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
    // Editing an empty dataset becomes an insert, so a form on no rows can still be typed into.
    if (d->visible.isEmpty()) {
        insert();
        return;
    }
    // The buffer starts as a copy of the current row. modified stays false until setValue changes
    // a cell, and refresh uses it to choose between post and cancel.
    d->buffer = d->rowValues(d->rowIndex(d->current));
    d->modified = false;
    d->setState(State::Edit);
}

void Dataset::insert()
{
    if (!d->active)
        throw notOpen(name());
    // A pending edit is posted first. If that post throws, no new row is begun.
    apply();
    // With no current row, the new row goes first among the visible rows and last among the stored
    // rows. Otherwise it goes right after the current row in both.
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
    // The insert state is read here, before the state becomes Browse further down.
    const bool inserting = d->state == State::Insert;
    const int r = d->rowIndex(d->current);
    try {
        // With an update table, edits go through writeUpdate. Inserts always use the insert
        // statement, and without an update table so do updates use the update statement.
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
            // For an insert the old values are the buffer itself. For an update they are the row
            // as stored, which the statement's :OLD_ID parameter is bound from.
            const QVariantList old = inserting ? d->buffer : d->wireRow(r);
            // A failed statement leaves the edit as it was, to be corrected or cancelled.
            d->bindRow(query, d->buffer, old, false);
            query->exec();
            // Zero rows affected means the row no longer matched, and it goes to refuseChangedRow.
            if (!inserting && query->rowsAffected() == 0)
                d->refuseChangedRow();
        }
    } catch (Error &e) {
        // The state stays Edit or Insert with the buffer kept, so the operator can correct or
        // cancel.
        d->explain(e);
        throw;
    }

    // The statement has run: whatever happens next, the row holds what was sent.
    QVariantList values = d->buffer;
    // Empty text becomes NULL in the stored row, as the database keeps it.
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
        // If the second read fails, rowChanged is still sent, since the row already holds the
        // posted values, and then the error goes on.
        fresh = d->rereadRow(values, &found);
    } catch (...) {
        emit rowChanged(d->current);
        throw;
    }
    // When the refresh statement finds no row, the posted values stay.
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
        // The row that was current before the insert is restored; if it sat at or after the
        // removed position, the row before that is used. For example, an insert at 3 with previous
        // current 2 returns to row 2.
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
    // Deleting a row that was never posted only cancels the insert. A pending edit is dropped
    // before the delete.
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
        // The row as stored is bound both as new and as old values.
        const QVariantList old = d->wireRow(r);
        d->bindRow(query, old, old, false);
        query->exec();
        if (query->rowsAffected() == 0)
            d->refuseChangedRow();
    }
    const int pos = d->current;
    d->noteWritten(d->keyOf(r));
    d->removeVisibleRow(pos, true);
    // The row that moved into the deleted position becomes current, or the new last row when the
    // deleted row was last. For example, deleting row 4 of 5 makes row 3 current.
    d->current = d->visible.isEmpty() ? -1 : qMin(pos, int(d->visible.size()) - 1);
    emit currentRowChanged(d->current);
}

void Dataset::refresh()
{
    if (!d->active)
        throw notOpen(name());
    if (isEditing()) {
        // A changed edit is posted and an unchanged one dropped before the row is read again.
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
    // A row the refresh statement no longer returns is left as it is.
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
    // Posting first means the refresh starts from Browse.
    apply();
    // The rows other desks or this one changed since they were read, when
    // the database says which; else all of them.
    bool done = false;
    try {
        // refreshChanged returns false when the change log cannot answer, and then the whole
        // select is read again. The hint is added only when refreshChanged fails.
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
    // Expectations collect for the pending edit and are cleared by post and cancel. Names are
    // upper-cased as in the other field lookups.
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
    // A row the refresh statement no longer returns has left this list, and it is refused as
    // changed elsewhere.
    const QVariantList fresh = d->rereadRow(d->wireRow(r), &stillListed);
    if (!stillListed)
        d->refuseChangedRow();
    d->setRowValues(r, fresh);
    emit rowChanged(d->current);
}

void Dataset::discardChanges() noexcept
{
    try {
        // Any failure, of the cancel or of the second read, is swallowed.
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
    // Without a label, the upper-cased field name is returned.
    return d->displayLabels.value(field.toUpper(), field.toUpper());
}

int Dataset::fieldLength(const QString &field) const
{
    const int idx = d->field(field);
    // An unknown field gives 0.
    return idx < 0 ? 0 : d->columns[idx].charLength;
}

void Dataset::replaceSelect(const QString &sql)
{
    // close emits reset and Inactive, then open emits them again with the new rows.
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
    // A row out of range is clamped. For example, setCurrentRow(99) on 10 rows makes row 9
    // current.
    row = qBound(0, row, int(d->visible.size()) - 1);
    if (row == d->current)
        return;
    if (isEditing()) {
        // The stored row index is kept across the post, since the post may drop the edited row
        // from the visible list and shift positions.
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
// next on the last row and prior on the first clamp to the same row, so nothing is emitted.
void Dataset::next() { setCurrentRow(d->current + 1); }
void Dataset::prior() { setCurrentRow(d->current - 1); }

bool Dataset::locate(const QString &field, const QVariant &value)
{
    if (!d->active)
        return false;
    const int idx = d->requireField(field);
    // The sought value is coerced to the column type, with empty text as NULL, so it compares the
    // way stored values do.
    const QVariant wanted = coerce(d->columns[idx].type, isEmptyText(value) ? QVariant() : value);
    for (int v = 0; v < d->visible.size(); ++v) {
        if (sameValue(d->cell(d->visible[v], idx), wanted)) {
            const int target = d->visible[v];
            setCurrentRow(v);
            // setCurrentRow may post a pending edit that shifts or drops rows, so the result is
            // true only when the found row really became current.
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
    // Empty text counts as null too, like an invalid or null value.
    return !v.isValid() || v.isNull() || isEmptyText(v);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int idx = d->requireField(field);
    if (!d->active)
        throw notOpen(name());
    if (!isEditing())
        edit();
    // Empty text is kept as NULL; other values are coerced to the column's type.
    QVariant v = isEmptyText(value) ? QVariant() : coerce(d->columns[idx].type, value);
    QVariant &slot = d->buffer[idx];
    // The cell is marked modified only when the value or its type changes, or when the cell held a
    // blob reference.
    if (isBlobRef(slot) || !sameValue(slot, v) || slot.metaType() != v.metaType()) {
        slot = v;
        d->modified = true;
    }
    // rowChanged is sent even when nothing changed.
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
        // A moment is formatted straight from its integer only when no display format is set.
        // Otherwise it falls through to the QVariant path below.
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
        // A value that is not an integer in an integer column is shown as it is.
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
    // A pending edit is posted before the filter changes, since the rows may be read again.
    apply();
    d->filter = filter;
    d->prepareFilter();
    if (d->active) {
        // Read again only when the database would now be asked for other
        // ranges; anything else is answered from the rows in memory.
        QVector<FilterCondition> planned;
        const Query *query = nullptr;
        try {
            // filterChanged is still sent when building the select fails, since the new filter is
            // already in place.
            query = d->selectForRanges(planned);
        } catch (...) {
            emit filterChanged();
            throw;
        }
        // A read is needed only when the select text, or the date ranges it would hand to the
        // database, differ from the last read. Otherwise the rows in memory are filtered again.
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
            // The current row is followed by its key through the rebuild. If it no longer passes,
            // the old position clamped to the new row count is used.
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
