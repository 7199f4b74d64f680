#pragma once
// The inside of a Dataset, shared by the files that do its jobs:
//  - DatasetReading.cpp: statements, running the select, blobs, reading rows again;
//  - DatasetRows.cpp: the rows kept, the filter and the rows it lets through;
//  - DatasetRefresh.cpp: bringing the rows up to date by what changed;
//  - DatasetWrites.cpp: inserts, guarded updates and deletes, refusals;
//  - Dataset.cpp: what the windows call.

#include "data/dataset/Dataset.h"
#include "data/dataset/DatasetValues.h"
#include "data/dataset/KeyIndex.h"
#include "data/dataset/RowStore.h"
#include "data/dataset/SqlShape.h"

#include <QPointer>
#include <QSet>
#include <map>
#include <memory>
#include <optional>

namespace db {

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
    QSet<QString> loggedTables;
    int loggedGeneration = -1;

    explicit Impl(Dataset *owner) : q(owner) {}

    Transaction *tr() const { return q->m_transaction; }
    bool editing() const { return state == State::Edit || state == State::Insert; }
    void setState(State s);

    // --- reading ----------------------------------------------------------

    void dropStatements();
    // Statements prepared on an attachment that has since been made again
    // are gone with it.
    void dropStaleStatements();
    Query *statement(std::unique_ptr<Query> &slot, const QString &sql);
    // A statement kept by its text in `cache`, prepared on first use.
    Query *cached(std::map<QString, std::unique_ptr<Query>> &cache, const QString &sql);
    // The guarded update, delete and lock statements.
    Query *guardedStatement(const QString &sql) { return cached(guarded, sql); }
    Query *select(const QString &sql) { return cached(selects, sql); }

    // A blob's content from its id, as the column holds it (memo text or bytes).
    QVariant readBlobContent(int fieldIndex, const QByteArray &id) const;
    // Blob contents of a row being edited or bound are read when needed.
    QVariant resolve(QVariant &slot, int fieldIndex) const;
    // A kept value; blob contents are read the first time they are asked for.
    QVariant storedValue(int rowIdx, int fieldIndex) const;

    QVariant masterId() const;
    // Reads the current row of `query` into a row of this dataset's fields,
    // matched by name; fields the query lacks keep `base`'s values.
    QVariantList readRow(const Query &query, const QVariantList &base) const;
    // The select statement for the filter's date ranges: those the database
    // can answer are added as a condition, the rest stay with the in-memory filter.
    Query *selectForRanges(QVector<FilterCondition> &pushed);
    void takeColumns(const Query &query);
    // The select's parameters: the filter's ranges and the master's id.
    void bindSelect(Query *query, const QVector<FilterCondition> &pushed);
    // Runs the select (with the filter's ranges) and replaces every row.
    void fetchAll();
    // Re-reads every row; the current row stays on its key when it still
    // exists, else at its position.
    void reread(bool keepByKey);
    // One row as the refresh statement reads it now; `found` false (and the
    // values as given) when it is gone or no longer belongs to the list.
    QVariantList rereadRow(const QVariantList &values, bool *found);
    void onMasterMoved();
    void onMasterReset();

    // --- rows and filter -------------------------------------------------

    int field(const QString &name) const { return fieldByName.value(name.toUpper(), -1); }
    int requireField(const QString &name) const;
    int rowIndex(int visibleRow) const;
    QVariant cell(int rowIdx, int fieldIndex) const;
    // A value as it is kept, for views and filters that go through many rows.
    CellView view(int rowIdx, int fieldIndex) const;
    // The filter made ready for the present columns; made again whenever
    // the filter or the columns change.
    void prepareFilter();
    bool passes(int rowIdx) const;
    void rebuildVisible();
    QVariant keyOf(int rowIdx) const;
    int findKey(const QVariant &key) const;

    // The rows as they are kept: values of one row, and all rows dropped.
    QVariantList rowValues(int rowIdx) const { return store.row(rows[rowIdx]); }
    // The row for binding its values (old values of guards, keys).
    QVariantList wireRow(int rowIdx) const { return store.wireRow(rows[rowIdx]); }
    void setRowValues(int rowIdx, const QVariantList &values);
    std::optional<qint64> storedKey(int at) const;
    void dropAllRows();
    // Inserts a row into `rows` at `rowIdx`, shown at `visiblePos`.
    void insertRowAt(int rowIdx, int visiblePos, const QVariantList &values);
    void removeVisibleRow(int visiblePos, bool alsoFromRows);
    // After a post or refresh: a row that no longer passes the filter leaves the list.
    void dropIfFiltered();

    // --- bringing the rows up to date -------------------------------------

    void noteWritten(const QVariant &key);
    // Notes the change mark before the rows are read, when the database
    // logs the changes of every table the list shows and the list has an
    // order of its own only in memory (no ORDER BY to keep).
    void noteChangeMark();
    // Brings the rows up to date by reading again those the change log
    // names; false (nothing done) when the list must read everything.
    bool refreshChanged();
    // The index in `rows` of each of `keys` the list holds (rows of the
    // store below `end`); false when a key is listed twice.
    bool findListed(const QSet<qint64> &keys, int end, QHash<qint64, int> &listed) const;
    bool placeListed(int at, int r, QHash<qint64, int> &listed) const;
    // Shows the rows read again: changed ones (`listed` and `fresh`) where
    // they were, `added` ones (key, row of the store) at the end, gone ones
    // (`listed` only) out; the current row stays on its key.
    void applyChangedRows(const QHash<qint64, int> &listed, const QHash<qint64, int> &fresh,
                          const QVector<QPair<qint64, int>> &added);
    // Keeps `current` on its row when a visible row is added or taken at `pos`.
    void shiftCurrent(int pos, int by);

    // --- writes -----------------------------------------------------------

    // Values for a statement's parameters. `row` gives the new values,
    // `old` the row as read from the database (OLD_ names).
    void bindRow(Query *query, const QVariantList &row, const QVariantList &old, bool masterFirst);
    // A column of the update table that the dataset writes: read from that
    // table under its own name; the key is never written.
    bool writable(int idx) const;
    QString columnName(int idx) const { return quoteIdentifier(columns[idx].field); }
    QString keyColumn() const;
    // A value as it is sent: blobs read, empty text as NULL.
    QVariant sendable(QVariantList &row, int idx) const;

    struct Guarded {
        QStringList conditions;
        QVector<QPair<QString, QVariant>> params;
    };
    // The condition that column `idx` still holds `old`, the value read.
    // Times were read to the millisecond, so they match within it.
    void addGuard(Guarded &g, int idx, const QVariant &old, const QString &param) const;
    void addKeyAndExpectations(Guarded &g, const QVariantList &old) const;
    // The guarded statement, run with the new values and the guards' values.
    Query *runGuarded(const QString &sql, const Guarded &g, const QVector<QPair<QString, QVariant>> &values = {});
    // Writes the columns the edit changed, each guarded by the value it was
    // read with, the edit's expectations added. False when nothing changed.
    bool writeUpdate(int r);
    // Whether the row still exists in the state the edit expects; with
    // `lock`, it is also locked in the transaction (a unit of work begins).
    bool rowStillThere(int r, bool lock);
    // Deletes the row while it is as it was read (its columns but pictures
    // and memos compared).
    void writeDelete(int r);
    // The row is not as it was read: nothing was written. The edit is
    // dropped and the row read again, or taken out of the list when it is
    // gone or no longer belongs to it; then the refusal is raised.
    [[noreturn]] void refuseChangedRow();
    // Names the field of a text that is too long, or that holds a character
    // the code page cannot, by its caption.
    void explain(Error &e) const;
    // A new row at `visiblePos` (kept at `rowIdx` among all rows), with the
    // update table's declared defaults and the generator's next key.
    void beginInsert(int visiblePos, int rowIdx);
};

}  // namespace db
